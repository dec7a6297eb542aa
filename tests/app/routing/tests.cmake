vq_add_test(tst_app_router
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_router.cpp ${CMAKE_CURRENT_LIST_DIR}/../../qml/support/fake_auth_repository.h)
target_include_directories(tst_app_router PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../../qml/support
  ${CMAKE_SOURCE_DIR}/app/routing
  ${CMAKE_SOURCE_DIR}/app/ui/core)
