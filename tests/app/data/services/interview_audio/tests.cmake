vq_add_test(tst_interview_audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_interview_audio.cpp)
