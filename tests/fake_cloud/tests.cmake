vq_add_test(tst_fake_cloud SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fake_cloud.cpp LIBS fake_cloud)
