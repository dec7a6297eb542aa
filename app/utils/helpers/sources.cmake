target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/display_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_format.h
  ${CMAKE_CURRENT_LIST_DIR}/paged_total.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paged_total.h
)
