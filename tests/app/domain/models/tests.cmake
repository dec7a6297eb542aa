vq_add_test(tst_interview_models SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_interview_models.cpp)
