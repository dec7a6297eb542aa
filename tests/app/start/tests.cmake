vq_add_test(tst_app_start SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_start.cpp LIBS fake_cloud)
