vq_add_test(tst_analytics SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_analytics.cpp LIBS fake_cloud)
