# Checks of the source tree itself.
add_test(NAME platform_code_stays_in_platform
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/platform_code.sh" "${CMAKE_SOURCE_DIR}/app")
# What only the release build would reject, caught in the Debug build that CI runs.
add_test(NAME metatypes_declared_before_use
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/metatype_order.sh" "${CMAKE_SOURCE_DIR}/app" "${CMAKE_SOURCE_DIR}/tests"
          "${CMAKE_SOURCE_DIR}/host" "${CMAKE_SOURCE_DIR}/tools" "${CMAKE_SOURCE_DIR}/bench")

# The leak check itself, in the sanitizer build only (scripts/test --sanitize): a program that leaks
# one of our objects must be reported, so the suppressions cannot hide leaks of our own code.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
  qt_add_executable(planted_leak ${CMAKE_CURRENT_LIST_DIR}/planted_leak.cpp)
  set_target_properties(planted_leak PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(planted_leak PRIVATE vq_core)
  add_test(NAME leak_check_sees_our_leaks
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/leak_check.sh" $<TARGET_FILE:planted_leak>)
endif()

# A page can go while its coroutine waits, and so can a service as the program ends: every wait of
# the application and its tools goes through the one guard (app/core/utils/guarded.h) or says why
# it needs none. The second test keeps the checker itself honest.
add_test(NAME waits_go_through_the_guard
  COMMAND /usr/bin/python3 "${CMAKE_CURRENT_LIST_DIR}/guarded_waits.py" "${CMAKE_SOURCE_DIR}/app" "${CMAKE_SOURCE_DIR}/tools")
add_test(NAME wait_checker_judges_its_samples
  COMMAND /usr/bin/python3 "${CMAKE_CURRENT_LIST_DIR}/guarded_waits_test.py")
