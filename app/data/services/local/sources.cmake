target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/local_logging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_logging.h
  ${CMAKE_CURRENT_LIST_DIR}/preferences_store.h
  ${CMAKE_CURRENT_LIST_DIR}/json_file_preferences_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_file_preferences_store.h
)
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/shared_preferences_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_preferences_service.h
)
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/interview_default_jd_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_default_jd_store.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_local_logging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_local_logging.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_shared_preferences_repository.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_shared_preferences_repository.h
)
