vq_add_test(tst_app_router SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_router.cpp ${CMAKE_SOURCE_DIR}/tests/qml/support/fake_auth_repository.h LIBS vq_shell)
vq_add_test(tst_app_start SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_start.cpp LIBS fake_cloud vq_shell)
