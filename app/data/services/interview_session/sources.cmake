target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/interview_server_frame_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_server_frame_parser.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_session_logging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_session_logging.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_session_socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_session_socket.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_session_transport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_session_transport.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_session_transport_event.h
)
