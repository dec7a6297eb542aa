# Checks of the source tree itself.
add_test(NAME platform_code_stays_in_platform
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/platform_code.sh" "${CMAKE_SOURCE_DIR}/app")
# What only the release build would reject, caught in the Debug build that CI runs.
add_test(NAME metatypes_declared_before_use
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/metatype_order.sh" "${CMAKE_SOURCE_DIR}/app" "${CMAKE_SOURCE_DIR}/tests"
          "${CMAKE_SOURCE_DIR}/host" "${CMAKE_SOURCE_DIR}/tools" "${CMAKE_SOURCE_DIR}/bench")
