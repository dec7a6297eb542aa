include(${CMAKE_CURRENT_LIST_DIR}/../ui/qml_sources.cmake)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_localizations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_localizations.h
  ${CMAKE_CURRENT_LIST_DIR}/localization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/localization.h
)
vq_app_qml_sources(${CMAKE_CURRENT_LIST_DIR} SINGLETONS L.qml)
