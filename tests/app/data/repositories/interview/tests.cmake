vq_add_test(tst_interview_repository
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_interview_repository.cpp
  LIBS fake_cloud)
target_include_directories(tst_interview_repository PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/data/services/api
  ${CMAKE_SOURCE_DIR}/tests/app/data/services/api/interview)
