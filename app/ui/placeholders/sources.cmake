include(${CMAKE_CURRENT_LIST_DIR}/../qml_sources.cmake)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/view_models)
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/view_models/placeholder_view_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/placeholder_view_model.h
)
vq_app_qml_sources(${CMAKE_CURRENT_LIST_DIR} QML_FILES
  CopilotUnavailableScreen.qml
  HomeScaffoldPlaceholder.qml
  PlaceholderScreen.qml
  RouterErrorScreen.qml
)
