# Each feature's suites link that feature (and the features its test rigs build on).
vq_add_test(tst_landing_view_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/landing/tst_landing_view_model.cpp LIBS vq_landing vq_test_account_doubles vq_shell)
vq_add_test(tst_landing_pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/landing/tst_landing_pictures.cpp LIBS vq_landing)

foreach(suite tst_auth_api tst_auth_repository tst_sms_login_view_model)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/auth/${suite}.cpp ${CMAKE_CURRENT_LIST_DIR}/auth/account_test_rig.h LIBS vq_test_account_doubles fake_cloud vq_auth vq_account)
endforeach()
# The sign-in redirects run through the application's router.
target_link_libraries(tst_auth_repository INTERFACE vq_shell)
foreach(suite tst_country_code_view_model tst_captcha_view_model tst_captcha_prompt)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/auth/${suite}.cpp LIBS vq_auth)
endforeach()

# The sign-in screens in a window over the fake cloud, as the application shows them.
vq_add_test(tst_login_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/auth/tst_login_screen.cpp ${CMAKE_CURRENT_LIST_DIR}/auth/login_harness.h
  LIBS vq_test_account_doubles vq_test_home_services_doubles vq_test_settings_doubles fake_cloud vq_shell Qt6::Quick Qt6::QuickTest)
# The same screens by keyboard alone and through their accessibility tree.
vq_add_test(tst_screen_access
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/auth/tst_screen_access.cpp ${CMAKE_CURRENT_LIST_DIR}/auth/login_harness.h
  LIBS vq_test_account_doubles vq_test_home_services_doubles vq_test_settings_doubles fake_cloud vq_shell Qt6::Quick Qt6::QuickTest)

# The dialog with a real web view, under Xvfb. The web engine's sandbox is switched off here only:
# the test environment runs without the kernel features it needs.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineQuick)
find_program(VQ_XVFB_RUN xvfb-run)
# Under AddressSanitizer (scripts/test --sanitize): the web engine's own allocator frees some of its
# objects with another size than it allocated them, and its GPU libraries leave allocations whose
# library is unloaded before the leak check can name it (inside Qt WebEngine, not our code).
set(VQ_WEBENGINE_ASAN_OPTIONS "ASAN_OPTIONS=new_delete_type_mismatch=0:abort_on_error=1:detect_leaks=0")
qt_add_executable(tst_captcha_dialog ${CMAKE_CURRENT_LIST_DIR}/auth/tst_captcha_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/auth/login_harness.h)
set_target_properties(tst_captcha_dialog PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_compile_definitions(tst_captcha_dialog PRIVATE VQ_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/auth/data"
  VQ_CAPTCHA_PAGE_TEMPLATE="${CMAKE_SOURCE_DIR}/app/features/auth/qml/assets/captcha.html")
target_include_directories(tst_captcha_dialog PRIVATE ${VQ_TEST_HELPER_DIRS})
target_link_libraries(tst_captcha_dialog PRIVATE Qt6::Test Qt6::Quick Qt6::QuickTest Qt6::WebEngineQuick vq_test_support fake_cloud vq_shell vq_test_account_doubles vq_test_home_services_doubles vq_test_settings_doubles)
target_precompile_headers(tst_captcha_dialog REUSE_FROM vq_test_precompiled)
if(VQ_XVFB_RUN)
  add_test(NAME tst_captcha_dialog
    COMMAND ${VQ_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:tst_captcha_dialog>)
  set_tests_properties(tst_captcha_dialog PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;${VQ_WEBENGINE_ASAN_OPTIONS}")
else()
  add_test(NAME tst_captcha_dialog COMMAND tst_captcha_dialog)
  set_tests_properties(tst_captcha_dialog PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;${VQ_WEBENGINE_ASAN_OPTIONS}")
endif()

vq_add_test(tst_user_repository
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/account/tst_user_repository.cpp ${CMAKE_CURRENT_LIST_DIR}/auth/account_test_rig.h
  LIBS vq_test_account_doubles fake_cloud vq_auth vq_account)

foreach(suite
    tst_interview_message_reducer tst_interview_mappers tst_interview_models tst_interview_api_models
    tst_interview_audio tst_interview_server_frame_parser tst_interview_session_transport
    tst_interview_shared_preferences_repository tst_interview_default_jd_store)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/${suite}.cpp LIBS vq_interview)
endforeach()
vq_add_test(tst_interview_language_catalog_repository
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_interview_language_catalog_repository.cpp
  LIBS vq_test_interview_doubles vq_interview)
foreach(suite tst_interview_api tst_interview_repository)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/${suite}.cpp ${CMAKE_CURRENT_LIST_DIR}/interview/interview_call.h LIBS fake_cloud vq_interview)
endforeach()

# The edge latency probe against a local HTTP server, and the points runway.
vq_add_test(tst_interview_edge_latency_probe SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_interview_edge_latency_probe.cpp LIBS vq_interview)
vq_add_test(tst_interview_balance_runway SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_interview_balance_runway.cpp LIBS vq_interview)
# The knowledge-base endpoints and the written-test answer stream against the fake cloud.
foreach(suite tst_interview_knowledge_base tst_interview_written_test)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/${suite}.cpp ${CMAKE_CURRENT_LIST_DIR}/interview/interview_call.h LIBS fake_cloud vq_interview)
endforeach()

vq_add_test(tst_interview_session_coordinator
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_interview_session_coordinator.cpp
  LIBS vq_test_interview_doubles fake_cloud vq_interview)

# The interview audio sources: the desktop source over a scripted host, the phone microphone over a
# scripted recorder.
vq_add_test(tst_mac_desktop_audio_source
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_mac_desktop_audio_source.cpp ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
  LIBS vq_interview channels)
vq_add_test(tst_mobile_microphone_audio_source
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_mobile_microphone_audio_source.cpp
  LIBS vq_test_interview_doubles vq_interview)
# The session coordinator over those two real sources and the fake cloud.
vq_add_test(tst_interview_session_audio_sources
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_interview_session_audio_sources.cpp
          ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
  LIBS vq_test_interview_doubles fake_cloud vq_interview channels)
# The desktop source against the host's real capture controller and a PulseAudio daemon of its own.
if(NOT WIN32)
  vq_add_test(tst_desktop_audio_capture_pulse
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_desktop_audio_capture_pulse.cpp
            ${CMAKE_SOURCE_DIR}/tests/host/audio_capture_pulse_server.cpp ${CMAKE_SOURCE_DIR}/tests/host/audio_capture_pulse_server.h
    LIBS vq_interview velmotin_audio_capture)
  target_include_directories(tst_desktop_audio_capture_pulse INTERFACE ${CMAKE_SOURCE_DIR}/tests/host)
  set_tests_properties(tst_desktop_audio_capture_pulse PROPERTIES TIMEOUT 120)
endif()

# The fake edge latency probe of the copilot, Home and QML suites, compiled once for all of them.
add_library(vq_fake_latency_probe STATIC ${CMAKE_CURRENT_LIST_DIR}/copilot/fake_latency_probe.cpp ${CMAKE_CURRENT_LIST_DIR}/copilot/fake_latency_probe.h)
target_include_directories(vq_fake_latency_probe PUBLIC ${CMAKE_CURRENT_LIST_DIR}/copilot)
target_link_libraries(vq_fake_latency_probe PUBLIC vq_interview vq_test_support)

# The copilot view model over fakes of the session coordinator, the repository, the capture client
# and the latency probe; its rules and list models alone.
foreach(suite tst_copilot_session tst_copilot_settings tst_copilot_rules tst_copilot_screens)
  vq_add_test(${suite}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/copilot/${suite}.cpp ${CMAKE_CURRENT_LIST_DIR}/copilot/copilot_test_rig.h
            ${CMAKE_CURRENT_LIST_DIR}/copilot/interview_screen_rig.h
    LIBS vq_test_copilot_doubles vq_test_interview_doubles vq_copilot vq_fake_latency_probe)
endforeach()

# The local cloud's scripted interviewer against the real session coordinator.
vq_add_test(tst_scripted_interviewer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_scripted_interviewer.cpp
  LIBS vq_test_interview_doubles fake_cloud vq_interview)

# The captcha in its own program's window (the real program), under Xvfb like the dialog's test.
qt_add_executable(tst_captcha_window ${CMAKE_CURRENT_LIST_DIR}/auth/tst_captcha_window.cpp ${CMAKE_CURRENT_LIST_DIR}/auth/login_harness.h)
set_target_properties(tst_captcha_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_compile_definitions(tst_captcha_window PRIVATE VQ_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/auth/data"
  VQ_CAPTCHA_PROGRAM="$<TARGET_FILE:captcha>")
target_include_directories(tst_captcha_window PRIVATE ${VQ_TEST_HELPER_DIRS})
target_link_libraries(tst_captcha_window PRIVATE Qt6::Test Qt6::Quick Qt6::QuickTest vq_test_support fake_cloud vq_shell vq_test_account_doubles vq_test_home_services_doubles vq_test_settings_doubles)
target_precompile_headers(tst_captcha_window REUSE_FROM vq_test_precompiled)
add_dependencies(tst_captcha_window captcha)
# Under AddressSanitizer the window's suite runs with the leak check like every other (it loads no
# web engine itself; the captcha program it starts does, and a leak there fails its exit status),
# reading full stacks as the suppressions need: each of its windows starts the web engine anew, so
# it gets the time that costs.
# The captcha program it starts runs with the web engine's options instead (the suite hands them on).
set(VQ_CAPTCHA_WINDOW_ASAN_OPTIONS "${VQ_WEBENGINE_ASAN_OPTIONS}")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
  set(VQ_CAPTCHA_WINDOW_ASAN_OPTIONS "ASAN_OPTIONS=new_delete_type_mismatch=0:abort_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0")
  target_compile_definitions(tst_captcha_window PRIVATE
    VQ_CAPTCHA_PROGRAM_ASAN_OPTIONS="new_delete_type_mismatch=0:abort_on_error=1:detect_leaks=0")
endif()
if(VQ_XVFB_RUN)
  add_test(NAME tst_captcha_window
    COMMAND ${VQ_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:tst_captcha_window>)
  set_tests_properties(tst_captcha_window PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;${VQ_CAPTCHA_WINDOW_ASAN_OPTIONS}")
else()
  add_test(NAME tst_captcha_window COMMAND tst_captcha_window)
  set_tests_properties(tst_captcha_window PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;${VQ_CAPTCHA_WINDOW_ASAN_OPTIONS}")
endif()
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
  set_tests_properties(tst_captcha_window PROPERTIES TIMEOUT 1800)
endif()

# Home: its controller and start flow, likely questions and the tab shell's navigation, over fakes
# and the fake cloud.
foreach(suite tst_home_start tst_home_controller tst_home_session_settings tst_likely_questions tst_home_navigation tst_rating_prompt)
  vq_add_test(${suite}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/${suite}.cpp ${CMAKE_CURRENT_LIST_DIR}/home/home_test_rig.h
            ${CMAKE_CURRENT_LIST_DIR}/copilot/copilot_test_rig.h
            ${CMAKE_CURRENT_LIST_DIR}/copilot/gated_home_relay.h
    LIBS vq_test_copilot_doubles vq_test_home_doubles vq_test_home_services_doubles vq_test_interview_doubles vq_test_jd_doubles vq_home fake_cloud vq_fake_latency_probe)
  target_include_directories(${suite} INTERFACE ${CMAKE_SOURCE_DIR}/tests/qml/support)
endforeach()

# The account scope every per-account record is keyed by, over the real sign-in and profile.
vq_add_test(tst_account_scope_provider
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_account_scope_provider.cpp ${CMAKE_CURRENT_LIST_DIR}/auth/account_test_rig.h
  LIBS vq_test_account_doubles fake_cloud vq_auth vq_account vq_home)

# The rules of the copilot settings screens: hotword terms, region names, rates, readiness, tones.
vq_add_test(tst_copilot_settings_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/copilot/tst_copilot_settings_rules.cpp LIBS vq_copilot)

# The job-description picker's loading of every page and its rows.
vq_add_test(tst_interview_jd_selector
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/copilot/tst_interview_jd_selector.cpp
  LIBS vq_test_jd_doubles vq_copilot)

# The guard that stops Home's relay to a phone before a local interview or the written-test relay.
vq_add_test(tst_home_relay_guard
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/copilot/tst_home_relay_guard.cpp ${CMAKE_CURRENT_LIST_DIR}/copilot/gated_home_relay.h
  LIBS vq_test_copilot_doubles vq_copilot)


# Home's pickers opened from the home screen in a window over the fake cloud.
vq_add_test(tst_home_pickers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_home_pickers.cpp ${CMAKE_CURRENT_LIST_DIR}/home/home_test_rig.h
          ${CMAKE_CURRENT_LIST_DIR}/copilot/copilot_test_rig.h
  LIBS vq_test_copilot_doubles vq_test_home_doubles vq_test_home_services_doubles vq_test_interview_doubles vq_test_pc_relay_doubles
       vq_home vq_shell fake_cloud Qt6::Quick Qt6::QuickTest vq_fake_latency_probe)
target_include_directories(tst_home_pickers INTERFACE ${CMAKE_SOURCE_DIR}/tests/qml/support)

# The phone-app download popover's placement and its QR codes with a logo, read back with zxing-cpp.
if(NOT TARGET ZXing::ZXing)
  find_package(ZXing REQUIRED)
endif()
vq_add_test(tst_relay_app_download SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_relay_app_download.cpp LIBS vq_home ZXing::ZXing)
target_compile_definitions(tst_relay_app_download INTERFACE VQ_TEST_WEB_HOST="${VQ_WEB_HOST}")
# The copilot's entry actions: the written-test start around the home relay guard.
vq_add_test(tst_copilot_entry_actions
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/copilot/tst_copilot_entry_actions.cpp ${CMAKE_CURRENT_LIST_DIR}/copilot/gated_home_relay.h
  LIBS vq_test_copilot_doubles vq_copilot)
# Home's update notices over the fake cloud's update check and installer host.
vq_add_test(tst_home_version_notices
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_home_version_notices.cpp
  LIBS vq_test_account_doubles vq_test_home_doubles vq_home fake_cloud)
vq_add_test(tst_home_notice_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_home_notice_screen.cpp
          ${CMAKE_CURRENT_LIST_DIR}/home/home_test_rig.h
          ${CMAKE_CURRENT_LIST_DIR}/copilot/copilot_test_rig.h
  LIBS vq_test_account_doubles vq_test_copilot_doubles vq_test_home_doubles vq_test_home_services_doubles vq_test_interview_doubles vq_home vq_shell fake_cloud Qt6::Quick vq_fake_latency_probe)
# The phone sound check: its microphone probe and level meter over scripted recorders, and Home's
# start flow on a phone (permission, check page, outcomes).
vq_add_test(tst_mic_level_probe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_mic_level_probe.cpp
  LIBS vq_test_interview_doubles vq_home Qt6::Quick)
vq_add_test(tst_home_phone_start
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_home_phone_start.cpp ${CMAKE_CURRENT_LIST_DIR}/home/home_test_rig.h
          ${CMAKE_CURRENT_LIST_DIR}/copilot/copilot_test_rig.h
  LIBS vq_test_copilot_doubles vq_test_home_doubles vq_test_interview_doubles vq_home fake_cloud vq_fake_latency_probe)
target_include_directories(tst_home_phone_start INTERFACE ${CMAKE_SOURCE_DIR}/tests/qml/support)
# Home's phone paths to a PC (scan entries, connect failure, download sheet) over a scripted connect flow.
vq_add_test(tst_home_phone_scan
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_home_phone_scan.cpp ${CMAKE_CURRENT_LIST_DIR}/home/home_test_rig.h
          ${CMAKE_CURRENT_LIST_DIR}/home/scripted_pc_connect.h ${CMAKE_CURRENT_LIST_DIR}/copilot/copilot_test_rig.h
  LIBS vq_test_copilot_doubles vq_test_home_doubles vq_test_interview_doubles vq_home fake_cloud vq_fake_latency_probe)
target_include_directories(tst_home_phone_scan INTERFACE ${CMAKE_SOURCE_DIR}/tests/qml/support)
# The same paths against a real PC relay on a network of the suite's own (unshare, a veth pair).
vq_add_test(tst_home_phone_relay
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_home_phone_relay.cpp ${CMAKE_CURRENT_LIST_DIR}/home/home_test_rig.h
          ${CMAKE_CURRENT_LIST_DIR}/home/scripted_pc_connect.h ${CMAKE_CURRENT_LIST_DIR}/copilot/copilot_test_rig.h
          ${CMAKE_CURRENT_LIST_DIR}/pc_relay/relay_test_network.h ${CMAKE_CURRENT_LIST_DIR}/pc_relay/relay_test_pc.h
  LIBS vq_test_copilot_doubles vq_test_home_doubles vq_test_interview_doubles vq_home vq_pc_relay fake_cloud vq_fake_latency_probe
  OWN_PROGRAM)
target_include_directories(tst_home_phone_relay PRIVATE ${CMAKE_SOURCE_DIR}/tests/qml/support)

# Onboarding: the server's state, the progress record and the entry decision, over fakes and the
# fake cloud.
vq_add_test(tst_onboarding_entry
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/onboarding/tst_onboarding_entry.cpp ${CMAKE_CURRENT_LIST_DIR}/interview/unused_interview_repository.h
  LIBS vq_test_interview_doubles vq_onboarding fake_cloud)
# The onboarding pages' visual kit: the marker's layout and bands, the layout rule, the button,
# the free line and the title, in a window.
vq_add_test(tst_onboarding_kit SOURCES ${CMAKE_CURRENT_LIST_DIR}/onboarding/tst_onboarding_kit.cpp LIBS vq_shell Qt6::Quick)
# Files dropped on the onboarding pages: resumes and job-description screenshots, over temporary files.
vq_add_test(tst_onboarding_drops SOURCES ${CMAKE_CURRENT_LIST_DIR}/onboarding/tst_onboarding_drops.cpp LIBS vq_onboarding)
# The first-run flow's view model with its background tasks and trial, and the job-description
# presets, over the fake cloud and the fake clock.
vq_add_test(tst_onboarding_flow
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/onboarding/tst_onboarding_flow.cpp ${CMAKE_CURRENT_LIST_DIR}/onboarding/onboarding_flow_rig.h
  LIBS vq_onboarding fake_cloud)
target_include_directories(tst_onboarding_flow INTERFACE ${CMAKE_SOURCE_DIR}/tests/core/api)
# The onboarding analysis step's state (bar, tabs, contents, reading) over the flow on the fake
# cloud, and its page on screen in both layouts.
vq_add_test(tst_onboarding_analysis_page
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/onboarding/tst_onboarding_analysis_page.cpp ${CMAKE_CURRENT_LIST_DIR}/onboarding/onboarding_flow_rig.h
  LIBS vq_onboarding fake_cloud)
target_include_directories(tst_onboarding_analysis_page INTERFACE ${CMAKE_SOURCE_DIR}/tests/core/api)
vq_add_test(tst_onboarding_analysis_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/onboarding/tst_onboarding_analysis_screen.cpp ${CMAKE_CURRENT_LIST_DIR}/onboarding/onboarding_flow_rig.h
  LIBS vq_shell vq_onboarding fake_cloud Qt6::Quick)
target_include_directories(tst_onboarding_analysis_screen INTERFACE ${CMAKE_SOURCE_DIR}/tests/core/api)
# The onboarding ready page in a window over a flow on the fake cloud: the topics card, the
# microphone check on a scripted engine client, the trial through the live route, the end dialogs.
vq_add_test(tst_onboarding_ready_page
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/onboarding/tst_onboarding_ready_page.cpp ${CMAKE_CURRENT_LIST_DIR}/onboarding/onboarding_flow_rig.h
          ${CMAKE_CURRENT_LIST_DIR}/onboarding/onboarding_ready_rig.h
  LIBS vq_onboarding vq_shell fake_cloud Qt6::Quick)
target_include_directories(tst_onboarding_ready_page INTERFACE ${CMAKE_SOURCE_DIR}/tests/core/api)
# The target-job page on its own over a flow on the fake cloud, with scripted screenshot sources.
vq_add_test(tst_onboarding_target_job_page
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/onboarding/tst_onboarding_target_job_page.cpp ${CMAKE_CURRENT_LIST_DIR}/onboarding/onboarding_flow_rig.h
  LIBS vq_shell vq_onboarding fake_cloud Qt6::Quick)
target_include_directories(tst_onboarding_target_job_page INTERFACE ${CMAKE_SOURCE_DIR}/tests/core/api)

# Home opening the first-run flow after its first frame, over fakes and the fake cloud.
vq_add_test(tst_home_onboarding
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_home_onboarding.cpp ${CMAKE_CURRENT_LIST_DIR}/home/home_test_rig.h
          ${CMAKE_CURRENT_LIST_DIR}/copilot/copilot_test_rig.h
  LIBS vq_test_copilot_doubles vq_test_home_doubles vq_test_home_services_doubles vq_test_interview_doubles vq_home fake_cloud vq_fake_latency_probe)
target_include_directories(tst_home_onboarding INTERFACE ${CMAKE_SOURCE_DIR}/tests/qml/support)
# The index of saved knowledge-base questions: its keys and its paged reload over a scripted repository.
vq_add_test(tst_knowledge_base_question_index
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_knowledge_base_question_index.cpp ${CMAKE_CURRENT_LIST_DIR}/interview/unused_interview_repository.h
  LIBS vq_test_interview_doubles vq_interview)

# The phone relay: its wire and pairing texts, the PC's relay server on loopback (phones written
# from the socket up) and the desktop relay service.
vq_add_test(tst_pc_relay_protocol SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_pc_relay_protocol.cpp LIBS vq_interview)
vq_add_test(tst_pc_relay_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_pc_relay_server.cpp
  LIBS vq_test_pc_relay_doubles vq_pc_relay)
vq_add_test(tst_desktop_pc_relay_service
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_desktop_pc_relay_service.cpp
  LIBS vq_test_pc_relay_doubles vq_pc_relay)
# The relay's view model over the real server on loopback and a scripted host capture.
vq_add_test(tst_pc_relay_view_model
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_pc_relay_view_model.cpp
  LIBS vq_test_pc_relay_doubles vq_pc_relay)
# A phone's session on the audio of a PC relay.
vq_add_test(tst_interview_session_relay
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interview/tst_interview_session_relay.cpp
  LIBS vq_test_interview_doubles fake_cloud vq_interview vq_pc_relay)
vq_add_test(tst_pc_relay_client SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_pc_relay_client.cpp LIBS vq_interview)
# The phone's connect sheets and QR scanner: what a scanned or typed text is, the sheets' texts, the
# camera's lifecycle over a camera of our own fed with rendered codes, and the pages on screen.
vq_add_test(tst_pc_connect_sheets SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_pc_connect_sheets.cpp LIBS vq_pc_relay)
target_compile_definitions(tst_pc_connect_sheets INTERFACE VQ_TEST_WEB_HOST="${VQ_WEB_HOST}")
vq_add_test(tst_pc_connect_scanner SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_pc_connect_scanner.cpp LIBS vq_pc_relay)
vq_add_test(tst_pc_connect_screens
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_pc_connect_screens.cpp ${CMAKE_CURRENT_LIST_DIR}/pc_relay/pc_connect_screen_rig.h
  LIBS vq_test_account_doubles vq_shell Qt6::Quick)
# The written-test relay page as the sidebar opens it, through the app's route table in the root
# view: drawn whole at every width, idle and running.
vq_add_test(tst_pc_relay_page
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_pc_relay_page.cpp
  LIBS vq_test_pc_relay_doubles vq_test_account_doubles vq_test_settings_doubles vq_test_home_services_doubles vq_shell
       Qt6::Quick Qt6::QuickTest)
# The connect pages rendered to PNGs for scripts/screenshots.
qt_add_executable(pc_connect_preview ${CMAKE_CURRENT_LIST_DIR}/pc_relay/pc_connect_preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pc_relay/pc_connect_screen_rig.h)
set_target_properties(pc_connect_preview PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_include_directories(pc_connect_preview PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(pc_connect_preview PRIVATE vq_shell Qt6::Quick vq_test_support)
target_precompile_headers(pc_connect_preview REUSE_FROM vq_test_precompiled)
# The overlay card in a window, the test as its native side.
vq_add_test(tst_overlay_content
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_overlay_content.cpp ${CMAKE_SOURCE_DIR}/tests/core/platform/channel_test_support.h
  LIBS vq_shell Qt6::Quick channels)
target_include_directories(tst_overlay_content INTERFACE ${CMAKE_SOURCE_DIR}/tests/core/platform)
# The relay end to end in a network namespace the suite makes for itself (unshare, a veth pair).
vq_add_test(tst_pc_relay_end_to_end
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pc_relay/tst_pc_relay_end_to_end.cpp
          ${CMAKE_CURRENT_LIST_DIR}/pc_relay/relay_test_network.h ${CMAKE_CURRENT_LIST_DIR}/pc_relay/relay_test_pc.h
  LIBS vq_test_pc_relay_doubles vq_test_interview_doubles fake_cloud vq_interview vq_pc_relay Qt6::Gui
  OWN_PROGRAM)
# The overlay card rendered to PNGs for scripts/screenshots.
qt_add_executable(overlay_preview ${CMAKE_CURRENT_LIST_DIR}/pc_relay/overlay_preview.cpp)
set_target_properties(overlay_preview PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_include_directories(overlay_preview PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/platform ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(overlay_preview PRIVATE vq_shell Qt6::Quick channels vq_test_support)
target_precompile_headers(overlay_preview REUSE_FROM vq_test_precompiled)

# Home's relay controller (what the relay guards read, stopping during a start) over the relay's doubles.
vq_add_test(tst_home_relay_controller
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/home/tst_home_relay_controller.cpp
  LIBS vq_test_pc_relay_doubles vq_home)
target_include_directories(tst_home_relay_controller INTERFACE ${CMAKE_CURRENT_LIST_DIR}/pc_relay)

# The mock interview: the turn reducer and question cards, and the wire protocol over the fake
# cloud's session socket.
vq_add_test(tst_mock_interview_turn SOURCES ${CMAKE_CURRENT_LIST_DIR}/mock_interview/tst_mock_interview_turn.cpp LIBS vq_mock_interview)
vq_add_test(tst_mock_interview_protocol
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mock_interview/tst_mock_interview_protocol.cpp ${CMAKE_SOURCE_DIR}/tests/core/api/api_test_rig.h
  LIBS vq_mock_interview fake_cloud)
# The session coordinator over the fake cloud's session socket and a scripted engine behind the
# host's own channel handler.
vq_add_test(tst_mock_interview_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mock_interview/tst_mock_interview_session.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_interview/scripted_mock_audio_engine.h
          ${CMAKE_SOURCE_DIR}/tests/core/api/api_test_rig.h ${CMAKE_SOURCE_DIR}/tests/core/platform/channel_test_support.h
  LIBS vq_mock_interview fake_cloud velmotin_host)
target_include_directories(tst_mock_interview_session INTERFACE ${CMAKE_CURRENT_LIST_DIR}/mock_interview)
# The same with the host's real engine on a PulseAudio daemon of the test's own.
if(NOT WIN32)
  vq_add_test(tst_mock_interview_pulse
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mock_interview/tst_mock_interview_pulse.cpp
            ${CMAKE_SOURCE_DIR}/tests/host/mock_audio_pulse_fixture.cpp ${CMAKE_SOURCE_DIR}/tests/host/mock_audio_pulse_fixture.h
            ${CMAKE_SOURCE_DIR}/tests/host/audio_capture_pulse_server.cpp ${CMAKE_SOURCE_DIR}/tests/host/audio_capture_pulse_server.h
            ${CMAKE_SOURCE_DIR}/tests/core/api/api_test_rig.h ${CMAKE_SOURCE_DIR}/tests/core/platform/channel_test_support.h
    LIBS vq_mock_interview fake_cloud velmotin_host)
  target_include_directories(tst_mock_interview_pulse INTERFACE ${CMAKE_SOURCE_DIR}/tests/host)
  set_tests_properties(tst_mock_interview_pulse PROPERTIES TIMEOUT 120)
endif()

# What the live mock-interview screen shows of a session: rows, turns, tags and level bars.
vq_add_test(tst_mock_session_presenter SOURCES ${CMAKE_CURRENT_LIST_DIR}/mock_interview/tst_mock_session_presenter.cpp LIBS vq_mock_interview)
# The live mock-interview screen's state over the real coordinator, the fake cloud's session
# socket, the scripted engine and the host's window channel on the in-process messenger.
vq_add_test(tst_mock_interview_live
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mock_interview/tst_mock_interview_live.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mock_interview/mock_live_screen_rig.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_interview/mock_live_screen_rig.h
          ${CMAKE_CURRENT_LIST_DIR}/mock_interview/scripted_mock_audio_engine.h
  LIBS vq_mock_interview fake_cloud velmotin_host)
target_include_directories(tst_mock_interview_live INTERFACE ${CMAKE_CURRENT_LIST_DIR}/mock_interview)
# The live mock-interview screen and its four layouts as Qt Quick tests over the same rig, and the
# workbench with its create form, dialog and page over the fake cloud (a test module
# Velmotin.MockTest holds their fixtures).
qt_add_executable(tst_mock_interview_live_qml
  ${CMAKE_CURRENT_LIST_DIR}/mock_interview/tst_mock_interview_live_qml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_interview/mock_live_screen_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_interview/mock_live_screen_fixture.h
  ${CMAKE_CURRENT_LIST_DIR}/mock_interview/mock_live_screen_rig.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_interview/mock_live_screen_rig.h
  ${CMAKE_CURRENT_LIST_DIR}/mock_interview/scripted_mock_audio_engine.h
  ${CMAKE_CURRENT_LIST_DIR}/mock_interview/mock_workbench_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_interview/mock_workbench_fixture.h
  ${CMAKE_CURRENT_LIST_DIR}/mock_interview/mock_workbench_rig.h ${CMAKE_SOURCE_DIR}/tests/core/api/api_test_rig.h)
set_target_properties(tst_mock_interview_live_qml PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_include_directories(tst_mock_interview_live_qml PRIVATE ${VQ_TEST_HELPER_DIRS} ${CMAKE_CURRENT_LIST_DIR}/mock_interview)
target_link_libraries(tst_mock_interview_live_qml PRIVATE Qt6::QuickTest Qt6::Quick Qt6::Test vq_test_support vq_shell vq_mock_interview
  fake_cloud velmotin_host)
target_precompile_headers(tst_mock_interview_live_qml REUSE_FROM vq_test_precompiled)
qt_add_qml_module(tst_mock_interview_live_qml
  URI Velmotin.MockTest
  VERSION 1.0
  RESOURCE_PREFIX /
  OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/qml_module/Velmotin/MockTest")
add_test(NAME tst_mock_interview_live_qml COMMAND tst_mock_interview_live_qml -input ${CMAKE_CURRENT_LIST_DIR}/mock_interview/qml)
set_tests_properties(tst_mock_interview_live_qml PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
# The first-run flow's screen and its import page in a window over the fake cloud: the top bar,
# skipping and leaving through the paywall, the back key, picks and drops.
vq_add_test(tst_onboarding_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/onboarding/tst_onboarding_screen.cpp ${CMAKE_CURRENT_LIST_DIR}/onboarding/onboarding_flow_rig.h
  LIBS vq_shell vq_onboarding fake_cloud Qt6::Quick)
target_include_directories(tst_onboarding_screen INTERFACE ${CMAKE_SOURCE_DIR}/tests/core/api)
