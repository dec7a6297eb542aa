# Updates: the update check, the Windows updater over the fake cloud's installer host and the
# host's own installer channel, the prompts, the version notice and the rating bookkeeping.
vq_add_test(tst_windows_app_updater
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_windows_app_updater.cpp ${CMAKE_CURRENT_LIST_DIR}/updater_test_rig.h
  LIBS fake_cloud vq_updates velmotin_host)
vq_add_test(tst_app_update_repository SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_update_repository.cpp LIBS fake_cloud vq_updates)
