target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/channel_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channel_values.h
  ${CMAKE_CURRENT_LIST_DIR}/host_messenger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_messenger.h
  ${CMAKE_CURRENT_LIST_DIR}/platform_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_channel.h
  ${CMAKE_CURRENT_LIST_DIR}/platform_exception.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_exception.h
)
