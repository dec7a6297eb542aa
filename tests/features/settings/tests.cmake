# Settings: the view model over the fake cloud, and the three pages in the application's root view.
vq_add_test(tst_setting_view_model
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_setting_view_model.cpp ${CMAKE_SOURCE_DIR}/tests/features/auth/account_test_rig.h
          ${CMAKE_SOURCE_DIR}/tests/qml/support/settings_route_services.h
  LIBS vq_test_account_doubles vq_test_settings_doubles fake_cloud vq_auth vq_account vq_settings)
vq_add_test(tst_settings_screens
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settings_screens.cpp ${CMAKE_CURRENT_LIST_DIR}/settings_harness.h
          ${CMAKE_SOURCE_DIR}/tests/features/auth/account_test_rig.h ${CMAKE_SOURCE_DIR}/tests/qml/support/settings_route_services.h
  LIBS vq_test_account_doubles vq_test_home_services_doubles vq_test_settings_doubles fake_cloud vq_shell Qt6::Quick Qt6::QuickTest)
