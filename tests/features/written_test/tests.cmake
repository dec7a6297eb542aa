# The phone's written-test aid: its records, its view model against the PC's relay on loopback and
# the fake cloud, and its page in a window.
vq_add_test(tst_written_test_models SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_written_test_models.cpp LIBS vq_interview)
vq_add_test(tst_written_test_view_model
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_written_test_view_model.cpp ${CMAKE_CURRENT_LIST_DIR}/written_test_rig.h
  LIBS vq_test_interview_doubles vq_written_test vq_pc_relay vq_account fake_cloud)
vq_add_test(tst_written_test_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_written_test_screen.cpp ${CMAKE_CURRENT_LIST_DIR}/written_test_rig.h
  LIBS vq_test_interview_doubles vq_written_test vq_pc_relay vq_account vq_shell fake_cloud Qt6::Quick)
target_include_directories(tst_written_test_screen INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/knowledge_base)
