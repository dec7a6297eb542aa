# Runs the module layering check over a small tree in which a module reaches up or sideways, and
# over the same tree without those files: the first must fail, naming each offence; the second pass.
#   cmake -DCHECK=<check_layering.cmake> -DFIXTURE=<folder> -DWORK=<folder> -P check_layering_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/manifest.txt"
  "core|${FIXTURE}/core|Velmotin.Core|\n"
  "landing|${FIXTURE}/landing|Velmotin.Landing|core\n"
  "auth|${FIXTURE}/auth|Velmotin.Auth|core\n"
  "shell|${FIXTURE}/shell|Velmotin.Shell|core,landing,auth\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${WORK}/manifest.txt -P "${CHECK}"
  RESULT_VARIABLE result ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree whose modules reach up and sideways")
endif()
foreach(expected
    "core_uses_auth.h: module 'core' uses module 'auth'"
    "landing_uses_auth.cpp: module 'landing' uses module 'auth'"
    "AuthImportsShell.qml: module 'auth' uses module 'shell'")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check did not name \"${expected}\":\n${output}")
  endif()
endforeach()
foreach(allowed "shell_uses_all.cpp" "landing_view_model.h")
  string(FIND "${output}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The check refused an allowed use (${allowed}):\n${output}")
  endif()
endforeach()

# Only the downward uses left: the check passes.
file(COPY "${FIXTURE}/shell" DESTINATION "${WORK}/clean")
file(MAKE_DIRECTORY "${WORK}/clean/core" "${WORK}/clean/landing" "${WORK}/clean/auth")
file(WRITE "${WORK}/clean/manifest.txt"
  "core|${WORK}/clean/core|Velmotin.Core|\n"
  "landing|${WORK}/clean/landing|Velmotin.Landing|core\n"
  "auth|${WORK}/clean/auth|Velmotin.Auth|core\n"
  "shell|${WORK}/clean/shell|Velmotin.Shell|core,landing,auth\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${WORK}/clean/manifest.txt -P "${CHECK}"
  RESULT_VARIABLE result ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The check refused a tree whose modules only reach down:\n${output}")
endif()
