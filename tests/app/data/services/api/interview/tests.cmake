vq_add_test(tst_interview_api
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_interview_api.cpp ${CMAKE_CURRENT_LIST_DIR}/interview_call.h
  LIBS fake_cloud)
target_include_directories(tst_interview_api PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/data/services/api
  ${CMAKE_CURRENT_LIST_DIR})
