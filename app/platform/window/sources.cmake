target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/desktop_window_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_window_client.h
)
