# The host is tested without the app: these suites link the host's library and Qt Test only. Like
# the app's suites they are compiled together into one program, suites_host (vq_add_test in
# tests/CMakeLists.txt says why), without the shared precompiled header, which is built for suites
# that link the app's libraries. <name> is an interface library for the suite's own libraries,
# include folders and definitions (`target_…(<name> INTERFACE …)`).
# XVFB runs the suite on an X display of its own (run_with_xvfb.sh) instead of offscreen.
function(vq_add_host_test name)
  cmake_parse_arguments(ARG "XVFB" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY VQ_HOST_TEST_SUITES ${name})
  set_property(GLOBAL APPEND PROPERTY VQ_HOST_TEST_SOURCES ${ARG_SOURCES})
  if(ARG_XVFB)
    add_test(NAME ${name} COMMAND "${VQ_HOST_TESTS_DIR}/run_with_xvfb.sh" $<TARGET_FILE:suites_host> ${name})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND suites_host ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

set(VQ_HOST_TESTS_DIR "${CMAKE_CURRENT_LIST_DIR}")

vq_add_host_test(tst_window_channel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_window_channel.cpp)
vq_add_host_test(tst_host_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_host_window.cpp)
vq_add_host_test(tst_screenshot_channel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_screenshot_channel.cpp)
vq_add_host_test(tst_installer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_installer.cpp)
vq_add_host_test(tst_single_instance SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_single_instance.cpp)

# The real program, run as a user would on its own X display, with a stub app beside it: a copy of
# `velmotin` in tests/host_program/ and the stub as data/libapp.so there.
set(VQ_STUBBED_HOST_DIR "${CMAKE_BINARY_DIR}/tests/host_program")
add_library(velmotin_stub_app SHARED ${CMAKE_CURRENT_LIST_DIR}/stub_app/stub_app.cpp)
set_target_properties(velmotin_stub_app PROPERTIES
  OUTPUT_NAME app
  LIBRARY_OUTPUT_DIRECTORY "${VQ_STUBBED_HOST_DIR}/data"
  RUNTIME_OUTPUT_DIRECTORY "${VQ_STUBBED_HOST_DIR}/data")
target_link_libraries(velmotin_stub_app PRIVATE Qt6::Quick channels)
add_custom_command(OUTPUT "${VQ_STUBBED_HOST_DIR}/velmotin"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${VQ_STUBBED_HOST_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:velmotin> "${VQ_STUBBED_HOST_DIR}/velmotin"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:velmotin_desktop_audio_capture> $<TARGET_FILE:velmotin_mock_interview_audio>
    "${VQ_STUBBED_HOST_DIR}/data"
  DEPENDS velmotin velmotin_desktop_audio_capture velmotin_mock_interview_audio
  COMMENT "Copying velmotin beside the stub app")
add_custom_target(velmotin_stubbed DEPENDS "${VQ_STUBBED_HOST_DIR}/velmotin" velmotin_stub_app)

# It reads the display as a window manager would (tests/host/x11_display.h), through libxcb.
pkg_check_modules(VQ_TEST_XCB REQUIRED IMPORTED_TARGET xcb)
vq_add_host_test(tst_host_program XVFB SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_host_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_capture_pulse_server.cpp ${CMAKE_CURRENT_LIST_DIR}/audio_capture_pulse_server.h
  ${CMAKE_CURRENT_LIST_DIR}/status_notifier_fakes.h ${CMAKE_CURRENT_LIST_DIR}/x11_display.h LIBS PkgConfig::VQ_TEST_XCB)
add_dependencies(tst_host_program velmotin_stubbed)
target_compile_definitions(tst_host_program INTERFACE VQ_STUBBED_HOST="${VQ_STUBBED_HOST_DIR}/velmotin")

vq_add_host_test(tst_screen_capture XVFB SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_screen_capture.cpp)

# The mock-interview audio engine: bookkeeping, engine and channel over fakes; voice processing and
# the PulseAudio streams for real.
vq_add_host_test(tst_mock_audio_playback SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_audio_playback.cpp)
vq_add_host_test(tst_mock_audio_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_audio_engine.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_audio_fakes.h)
vq_add_host_test(tst_mock_audio_channel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_audio_channel.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_audio_fakes.h)
vq_add_host_test(tst_mock_audio_voice SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_audio_voice.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_audio_fakes.h)
vq_add_host_test(tst_mock_audio_pulse SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mock_audio_pulse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_audio_pulse_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/mock_audio_pulse_fixture.h
  ${CMAKE_CURRENT_LIST_DIR}/audio_capture_pulse_server.cpp ${CMAKE_CURRENT_LIST_DIR}/audio_capture_pulse_server.h
  LIBS fake_cloud PkgConfig::VQ_MOCK_AUDIO_DEPS)
set_tests_properties(tst_mock_audio_pulse PROPERTIES TIMEOUT 240)

# Desktop audio capture: the shared signal path, the channels over a scripted audio system, and
# real audio through a PulseAudio daemon of the test's own.
vq_add_host_test(tst_audio_capture_dsp SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_audio_capture_dsp.cpp)
vq_add_host_test(tst_audio_capture_channel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_audio_capture_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_capture_fakes.h)
vq_add_host_test(tst_audio_capture_pulse SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_audio_capture_pulse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_capture_pulse_server.cpp ${CMAKE_CURRENT_LIST_DIR}/audio_capture_pulse_server.h
  ${CMAKE_CURRENT_LIST_DIR}/audio_capture_signal_check.h ${CMAKE_CURRENT_LIST_DIR}/audio_capture_fakes.h)

# The tray on Linux desktops, over a session bus of the test's own.
if(NOT WIN32)
  find_package(Qt6 REQUIRED COMPONENTS DBus)
  vq_add_host_test(tst_status_notifier_tray SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_status_notifier_tray.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_notifier_fakes.h LIBS Qt6::DBus)
endif()

get_property(suites GLOBAL PROPERTY VQ_HOST_TEST_SUITES)
get_property(sources GLOBAL PROPERTY VQ_HOST_TEST_SOURCES)
list(REMOVE_DUPLICATES sources)
vq_add_suite_program(suites_host SOURCES ${sources} ${VQ_HOST_TESTS_DIR}/host_fakes.h SUITES ${suites} LIBS velmotin_host)
target_include_directories(suites_host PRIVATE "${VQ_HOST_TESTS_DIR}")
