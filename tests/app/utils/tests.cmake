vq_add_test(tst_command SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_command.cpp)
vq_add_test(tst_result SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_result.cpp)
