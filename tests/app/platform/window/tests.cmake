vq_add_test(tst_desktop_window_client SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_desktop_window_client.cpp LIBS channels)
