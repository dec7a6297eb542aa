# The channels are Qt-free and tested without the app: these suites link only `channels` and Qt Test.
function(vq_add_channels_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  qt_add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE Qt6::Test channels)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

vq_add_channels_test(tst_standard_codec SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_standard_codec.cpp)
vq_add_channels_test(tst_method_channel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_method_channel.cpp)
vq_add_channels_test(tst_event_channel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_event_channel.cpp)
