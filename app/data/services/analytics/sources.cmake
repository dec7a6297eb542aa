target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/analytics_context_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics_context_provider.h
  ${CMAKE_CURRENT_LIST_DIR}/analytics_identity_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics_identity_service.h
  ${CMAKE_CURRENT_LIST_DIR}/analytics_logging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics_logging.h
  ${CMAKE_CURRENT_LIST_DIR}/app_analytics_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_analytics_service.h
)
