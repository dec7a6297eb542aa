target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_settings_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_settings_provider.h
)
target_sources(app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/service_registry.h)
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_services.h
)
