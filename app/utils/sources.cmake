target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock.h
  ${CMAKE_CURRENT_LIST_DIR}/command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command.h
  ${CMAKE_CURRENT_LIST_DIR}/err.cpp
  ${CMAKE_CURRENT_LIST_DIR}/err.h
  ${CMAKE_CURRENT_LIST_DIR}/exceptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exceptions.h
  ${CMAKE_CURRENT_LIST_DIR}/result.h
  ${CMAKE_CURRENT_LIST_DIR}/type_name.h
  ${CMAKE_CURRENT_LIST_DIR}/signal_wait.h
)
