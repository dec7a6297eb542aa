target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/windows_legacy_preferences_migrator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows_legacy_preferences_migrator.h
  ${CMAKE_CURRENT_LIST_DIR}/windows_logging.h
)
