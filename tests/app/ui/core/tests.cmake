set(VQ_UI_TEST_INCLUDES
  ${CMAKE_CURRENT_LIST_DIR}/../../../qml/support
  ${CMAKE_SOURCE_DIR}/app/routing
  ${CMAKE_SOURCE_DIR}/app/ui/core)
vq_add_test(tst_app_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_layout.cpp)
target_include_directories(tst_app_layout PRIVATE ${VQ_UI_TEST_INCLUDES})
vq_add_test(tst_app_theme SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_theme.cpp)
target_include_directories(tst_app_theme PRIVATE ${VQ_UI_TEST_INCLUDES})
vq_add_test(tst_notifications SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_notifications.cpp)
target_include_directories(tst_notifications PRIVATE ${VQ_UI_TEST_INCLUDES})
vq_add_test(tst_web_pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_web_pages.cpp ${CMAKE_CURRENT_LIST_DIR}/../../../qml/support/fake_auth_repository.h)
target_include_directories(tst_web_pages PRIVATE ${VQ_UI_TEST_INCLUDES})
