target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../auth_repository.h
  ${CMAKE_CURRENT_LIST_DIR}/account_logging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_logging.h
  ${CMAKE_CURRENT_LIST_DIR}/auth_repository_impl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/auth_repository_impl.h
  ${CMAKE_CURRENT_LIST_DIR}/country_code_repository.cpp
  ${CMAKE_CURRENT_LIST_DIR}/country_code_repository.h
  ${CMAKE_CURRENT_LIST_DIR}/points_changed_signal.h
  ${CMAKE_CURRENT_LIST_DIR}/user_repository.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_repository.h
)
