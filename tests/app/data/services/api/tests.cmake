vq_add_test(tst_api_client SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_api_client.cpp ${CMAKE_CURRENT_LIST_DIR}/api_test_rig.h LIBS fake_cloud)
vq_add_test(tst_sse SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sse.cpp ${CMAKE_CURRENT_LIST_DIR}/api_test_rig.h LIBS fake_cloud)
vq_add_test(tst_api_websocket SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_api_websocket.cpp ${CMAKE_CURRENT_LIST_DIR}/api_test_rig.h LIBS fake_cloud)
