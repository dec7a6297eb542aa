vq_add_test(tst_display_helpers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_display_helpers.cpp)
