# Checks of the source tree itself.
add_test(NAME platform_code_stays_in_platform
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/platform_code.sh" "${CMAKE_SOURCE_DIR}/app")
