include(${CMAKE_CURRENT_LIST_DIR}/../ui/qml_sources.cmake)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../data/repositories/auth_repository.h
  ${CMAKE_CURRENT_LIST_DIR}/app_router.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_router.h
  ${CMAKE_CURRENT_LIST_DIR}/app_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_routes.h
  ${CMAKE_CURRENT_LIST_DIR}/page_stack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_stack.h
  ${CMAKE_CURRENT_LIST_DIR}/route_extras.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_extras.h
  ${CMAKE_CURRENT_LIST_DIR}/route_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_page.h
  ${CMAKE_CURRENT_LIST_DIR}/route_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_screens.h
  ${CMAKE_CURRENT_LIST_DIR}/route_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_state.h
  ${CMAKE_CURRENT_LIST_DIR}/routing_logging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/routing_logging.h
)
vq_app_qml_sources(${CMAKE_CURRENT_LIST_DIR} QML_FILES RouterView.qml)
