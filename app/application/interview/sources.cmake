target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/interview_message_reducer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_message_reducer.h
)
