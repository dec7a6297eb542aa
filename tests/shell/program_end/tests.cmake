# The program's end: the real host program (its lock, window, tray, audio services, channels and
# loop) with the application over the fake cloud, run as a process of its own, ended as a user ends
# it, with a live session running and with a write of the user's on its way.
set(VQ_PROGRAM_END_DIR "${CMAKE_BINARY_DIR}/tests/program_end")
qt_add_executable(program_end_host ${CMAKE_CURRENT_LIST_DIR}/program_end_host.cpp)
set_target_properties(program_end_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VQ_PROGRAM_END_DIR}")
target_include_directories(program_end_host PRIVATE ${VQ_TEST_HELPER_DIRS})
target_link_libraries(program_end_host PRIVATE Qt6::Test Qt6::Quick Qt6::QuickTest vq_test_support vq_shell channels velmotin_host_shell)
target_precompile_headers(program_end_host REUSE_FROM vq_test_precompiled)
# The audio services in `data` beside it, where the program loads them from.
add_custom_command(TARGET program_end_host POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory "${VQ_PROGRAM_END_DIR}/data"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:velmotin_desktop_audio_capture> $<TARGET_FILE:velmotin_mock_interview_audio>
    "${VQ_PROGRAM_END_DIR}/data")
add_dependencies(program_end_host velmotin_desktop_audio_capture velmotin_mock_interview_audio)

find_package(Qt6 REQUIRED COMPONENTS DBus)
vq_add_test(tst_program_end
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_program_end.cpp
          ${CMAKE_SOURCE_DIR}/tests/host/audio_capture_pulse_server.cpp ${CMAKE_SOURCE_DIR}/tests/host/audio_capture_pulse_server.h
          ${CMAKE_SOURCE_DIR}/tests/host/status_notifier_fakes.h
  LIBS fake_cloud Qt6::DBus)
target_include_directories(tst_program_end INTERFACE ${CMAKE_SOURCE_DIR}/tests/host)
target_compile_definitions(tst_program_end INTERFACE VQ_PROGRAM_END_HOST="${VQ_PROGRAM_END_DIR}/program_end_host"
  VQ_DEMO_APP_VERSION="${PROJECT_VERSION}" VQ_DEMO_BUILD_NUMBER="${VQ_BUILD_NUMBER}")
add_dependencies(tst_program_end program_end_host)
# Runs a live session in the program, as the walks through one do: under AddressSanitizer with the
# quick unwinder and without the leak check (tests/shell/tests.cmake says why).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
  set_property(TEST tst_program_end APPEND PROPERTY ENVIRONMENT ${VQ_QUICK_STACKS_ENVIRONMENT})
endif()
