vq_add_test(tst_app_localizations SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_localizations.cpp)
target_include_directories(tst_app_localizations PRIVATE ${CMAKE_SOURCE_DIR}/app/l10n)
