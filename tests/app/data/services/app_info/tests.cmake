vq_add_test(tst_app_info SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_info.cpp)
