# Mock-interview plans: the reply readers, the API against the fake cloud, the pending record's
# store, the workbench view model with its plan creation on the injected clock, and the
# workbench's screen states and route owner.
vq_add_test(tst_mock_interview_plan_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_interview_plan_records.cpp LIBS vq_mock_interview)
vq_add_test(tst_mock_interview_api
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_interview_api.cpp ${CMAKE_SOURCE_DIR}/tests/core/api/api_test_rig.h
  LIBS vq_mock_interview fake_cloud)
vq_add_test(tst_mock_interview_prep_pending SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_interview_prep_pending.cpp LIBS vq_mock_interview)
vq_add_test(tst_mock_interview_workbench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_interview_workbench.cpp ${CMAKE_SOURCE_DIR}/tests/core/api/api_test_rig.h
  LIBS vq_mock_interview fake_cloud)
vq_add_test(tst_mock_interview_workbench_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_interview_workbench_screen.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_workbench_rig.h
          ${CMAKE_SOURCE_DIR}/tests/core/api/api_test_rig.h
  LIBS vq_mock_interview fake_cloud)
# The mock-interview routes themselves, over a registry of the fake cloud's services.
vq_add_test(tst_mock_interview_routes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_interview_routes.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_workbench_rig.h
          ${CMAKE_SOURCE_DIR}/tests/core/api/api_test_rig.h ${CMAKE_SOURCE_DIR}/tests/core/platform/channel_test_support.h
  LIBS vq_mock_interview fake_cloud)
