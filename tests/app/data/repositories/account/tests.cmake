vq_add_test(tst_auth_repository
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_auth_repository.cpp ${CMAKE_CURRENT_LIST_DIR}/account_test_rig.h
  LIBS fake_cloud)
target_include_directories(tst_auth_repository PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_SOURCE_DIR}/tests/app/data/services/api
  ${CMAKE_SOURCE_DIR}/app/routing)
vq_add_test(tst_user_repository
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_user_repository.cpp ${CMAKE_CURRENT_LIST_DIR}/account_test_rig.h
  LIBS fake_cloud)
target_include_directories(tst_user_repository PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_SOURCE_DIR}/tests/app/data/services/api)
