# The Windows program file's resource script (velmotin.rc.in: manifest, icon 101, version), filled
# in for a build: file and product version are the application's version and build number.
# Included by host/CMakeLists.txt and host/cross/CMakeLists.txt, which compiles it into a test.
function(vq_program_resource_script out version build_number)
  if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$" OR NOT build_number MATCHES "^[0-9]+$")
    message(FATAL_ERROR "The program's version must be major.minor.patch and its build a number: ${version} ${build_number}")
  endif()
  set(VQ_RC_VERSION "${version}.${build_number}")
  string(REPLACE "." "," VQ_RC_VERSION_COMMAS "${VQ_RC_VERSION}")
  set(VQ_RC_MANIFEST "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/velmotin.manifest")
  set(VQ_RC_ICON "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/icons/program_icon.ico")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/velmotin.rc.in" "${out}" @ONLY)
endfunction()
