# The walk over the accessibility bus: the whole application in a window of its own X display
# (bus_walk_host), driven and read by a screen reader's client library (bus_walk.py) in a session
# with its own D-Bus and accessibility bus (bus_session), as a screen reader and voice control meet
# the program.
qt_add_executable(bus_walk_host ${CMAKE_CURRENT_LIST_DIR}/bus_walk_host.cpp ${CMAKE_CURRENT_LIST_DIR}/../demo_walk.h
  ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h ${CMAKE_SOURCE_DIR}/tests/features/mock_interview/scripted_mock_audio_engine.h)
set_target_properties(bus_walk_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_include_directories(bus_walk_host PRIVATE ${VQ_TEST_HELPER_DIRS} ${CMAKE_CURRENT_LIST_DIR}/.. ${CMAKE_SOURCE_DIR}/tests/features/mock_interview)
target_link_libraries(bus_walk_host PRIVATE Qt6::Test Qt6::Quick Qt6::QuickTest vq_test_support fake_cloud vq_shell channels velmotin_mock_audio)
target_compile_definitions(bus_walk_host PRIVATE VQ_DEMO_APP_VERSION="${PROJECT_VERSION}" VQ_DEMO_BUILD_NUMBER="${VQ_BUILD_NUMBER}"
  VQ_CAPTCHA_PROGRAM="$<TARGET_FILE:captcha>"
  VQ_CAPTCHA_PAGE_SOURCE="${CMAKE_SOURCE_DIR}/app/features/auth/qml/assets/captcha.html")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
  target_compile_definitions(bus_walk_host PRIVATE
    VQ_CAPTCHA_PROGRAM_ASAN_OPTIONS="new_delete_type_mismatch=0:abort_on_error=1:detect_leaks=0")
endif()
target_precompile_headers(bus_walk_host REUSE_FROM vq_test_precompiled)
add_dependencies(bus_walk_host captcha)

add_test(NAME bus_walk
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/bus_session /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/bus_walk.py $<TARGET_FILE:bus_walk_host>)
# One walk of every screen, each wait bounded, on a loaded machine: the web engine of the captcha
# starts once, the live session plays its questions in real time. The bounds, the walk's and this,
# stretch by the build's factor (tests/CMakeLists.txt).
math(EXPR vq_bus_walk_timeout "900 * ${VQ_WAIT_FACTOR}")
set(vq_bus_walk_environment "VQ_WAIT_FACTOR=${VQ_WAIT_FACTOR}")
# Under AddressSanitizer the host runs with the quick unwinder and without the leak check. Read
# whole at every allocation (what the leak check's suppressions need), the stacks made the
# application with the accessibility bridge so slow that it missed its own deadlines: the live
# session, acknowledged at once by the local cloud on the same thread, ended after 5 s without
# the acknowledgement read. Its leaks are read with whole stacks by the in-process walks over the
# same pages (tst_leaving_pages, tst_every_route).
list(APPEND vq_bus_walk_environment ${VQ_QUICK_STACKS_ENVIRONMENT})
set_tests_properties(bus_walk PROPERTIES TIMEOUT ${vq_bus_walk_timeout} LABELS accessibility ENVIRONMENT "${vq_bus_walk_environment}"
  RESOURCE_LOCK screen_reader_session)
