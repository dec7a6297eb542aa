target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/api_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/api_client.h
  ${CMAKE_CURRENT_LIST_DIR}/api_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/api_errors.h
  ${CMAKE_CURRENT_LIST_DIR}/api_origin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/api_origin.h
  ${CMAKE_CURRENT_LIST_DIR}/http_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_request.h
  ${CMAKE_CURRENT_LIST_DIR}/sse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sse.h
  ${CMAKE_CURRENT_LIST_DIR}/sse_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sse_client.h
  ${CMAKE_CURRENT_LIST_DIR}/stream_response.h
  ${CMAKE_CURRENT_LIST_DIR}/web_socket_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_socket_channel.h
)
