vq_add_test(tst_channel_values SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_channel_values.cpp LIBS channels)
vq_add_test(tst_platform_channel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_platform_channel.cpp LIBS channels)
