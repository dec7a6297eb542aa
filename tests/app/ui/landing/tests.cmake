vq_add_test(tst_landing_view_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_landing_view_model.cpp)
target_include_directories(tst_landing_view_model PRIVATE ${CMAKE_SOURCE_DIR}/app/ui/landing/view_models)
