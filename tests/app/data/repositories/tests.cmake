vq_add_test(tst_interview_mappers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_interview_mappers.cpp)
vq_add_test(tst_interview_language_catalog_repository
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_interview_language_catalog_repository.cpp
          ${CMAKE_CURRENT_LIST_DIR}/fake_interview_api.h)
