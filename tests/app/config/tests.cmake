vq_add_test(tst_app_settings_provider SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_settings_provider.cpp)
vq_add_test(tst_service_registry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_service_registry.cpp)
