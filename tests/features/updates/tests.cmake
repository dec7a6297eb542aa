# Updates: the update check, the Windows updater over the fake cloud's installer host and the
# host's own installer channel, the prompts, the version notice and the rating bookkeeping.
vq_add_test(tst_windows_app_updater
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_windows_app_updater.cpp ${CMAKE_CURRENT_LIST_DIR}/updater_test_rig.h
  LIBS fake_cloud vq_updates velmotin_host)
vq_add_test(tst_app_update_repository SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_update_repository.cpp LIBS fake_cloud vq_updates)
# The update dialog in the application's root view, over the installer host and the host's channel.
vq_add_test(tst_update_prompts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_update_prompts.cpp ${CMAKE_CURRENT_LIST_DIR}/updater_test_rig.h
  LIBS vq_test_account_doubles vq_test_home_services_doubles vq_test_settings_doubles fake_cloud vq_shell vq_updates velmotin_host Qt6::Quick)
vq_add_test(tst_version_repository SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_version_repository.cpp LIBS fake_cloud vq_updates)
vq_add_test(tst_user_rating SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_user_rating.cpp ${CMAKE_SOURCE_DIR}/tests/features/auth/account_test_rig.h
  LIBS vq_test_account_doubles fake_cloud vq_updates vq_auth)
