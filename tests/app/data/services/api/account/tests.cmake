vq_add_test(tst_auth_api SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_auth_api.cpp LIBS fake_cloud)
target_include_directories(tst_auth_api PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/data/services/api)
