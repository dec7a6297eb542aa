# The core's suites link the core alone, except where a suite drives the router over it.
foreach(suite
    utils/tst_clock utils/tst_command utils/tst_detached_task utils/tst_guarded utils/tst_json_integer utils/tst_result utils/tst_signal_wait utils/helpers/tst_display_helpers
    services/tst_service_registry
    storage/tst_app_settings_provider storage/tst_shared_preferences_service storage/tst_json_file_preferences_store
    l10n/tst_app_localizations app_info/tst_app_info
    platform/tst_channel_values platform/tst_platform_channel platform/tst_desktop_screenshot_client
    platform/tst_desktop_window_client platform/tst_quit_after_writes platform/tst_windows_legacy_preferences_migrator platform/tst_resident_pages
    qml/tst_app_layout qml/tst_app_theme qml/tst_notifications qml/tst_file_open_dialog qml/tst_app_warnings qml/tst_modal_focus
    qml/tst_accessible_texts qml/tst_steady_rows)
  get_filename_component(name ${suite} NAME)
  vq_add_test(${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp LIBS channels)
endforeach()
# The program end's wait over the desktop window client, drawn in a window of its own.
vq_add_test(tst_quit_wait_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/qml/tst_quit_wait_dialog.cpp LIBS channels Qt6::QuickTest)
foreach(suite api/tst_api_client api/tst_sse api/tst_api_websocket analytics/tst_analytics)
  get_filename_component(name ${suite} NAME)
  vq_add_test(${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp ${CMAKE_CURRENT_LIST_DIR}/api/api_test_rig.h LIBS fake_cloud)
endforeach()

qt_add_executable(prefs_crash_writer ${CMAKE_CURRENT_LIST_DIR}/storage/prefs_crash_writer.cpp)
set_target_properties(prefs_crash_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_link_libraries(prefs_crash_writer PRIVATE vq_core)
add_dependencies(tst_json_file_preferences_store prefs_crash_writer)

# Web pages open through the application's router.
vq_add_test(tst_web_pages SOURCES ${CMAKE_CURRENT_LIST_DIR}/qml/tst_web_pages.cpp LIBS vq_test_account_doubles vq_shell)
# Every dialog of the application, as its QML is built in, keeps the close button's label.
vq_add_test(tst_dialog_close_buttons SOURCES ${CMAKE_CURRENT_LIST_DIR}/qml/tst_dialog_close_buttons.cpp LIBS vq_shell)

# The desktop audio capture client against a scripted host side.
vq_add_test(tst_desktop_audio_capture_client
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform/tst_desktop_audio_capture_client.cpp ${CMAKE_CURRENT_LIST_DIR}/platform/scripted_capture_host.h
  LIBS channels)

# The mock-interview audio engine client against a scripted host side.
vq_add_test(tst_mock_interview_audio_engine
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform/tst_mock_interview_audio_engine.cpp ${CMAKE_CURRENT_LIST_DIR}/platform/channel_test_support.h
  LIBS channels)

# The token store against a Secret Service of the suite's own session (a bus and a keyring daemon
# it starts), and the program that runs the store in a session without one.
find_package(Qt6 REQUIRED COMPONENTS DBus)
vq_add_test(tst_secure_token_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/storage/tst_secure_token_store.cpp LIBS Qt6::DBus)
qt_add_executable(token_store_probe ${CMAKE_CURRENT_LIST_DIR}/storage/token_store_probe.cpp)
set_target_properties(token_store_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_link_libraries(token_store_probe PRIVATE vq_core)
add_dependencies(tst_secure_token_store token_store_probe)
