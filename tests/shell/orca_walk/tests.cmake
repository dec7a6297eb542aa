# What a screen reader speaks: Orca over the whole application of the bus walk (bus_walk_host,
# built with the captcha program it starts), in the bus walk's session, driven by real keys and
# judged by a table of what it must say (orca_walk.py, orca_table.py). Skipped (exit 77) only on a
# machine without Orca, with a line that says so.
add_test(NAME orca_walk
  COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/bus_walk/bus_session /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/orca_walk.py $<TARGET_FILE:bus_walk_host>)
# A walk of three minutes when its rows hold on an idle machine, nine or ten on one loaded four
# times over (each key waits until Orca has said all it says of it); each wait bounded, and the
# walk's own bound (fifteen minutes) comes before this one.
# Both stretch by the build's factor, and under AddressSanitizer the host runs as in the bus walk
# (bus_walk/tests.cmake says why).
math(EXPR vq_orca_walk_timeout "960 * ${VQ_WAIT_FACTOR}")
set(vq_orca_walk_environment "VQ_WAIT_FACTOR=${VQ_WAIT_FACTOR}")
list(APPEND vq_orca_walk_environment ${VQ_QUICK_STACKS_ENVIRONMENT})
# One screen-reader session at a time: the bus walk's and this one share the user's accessibility
# and speech settings.
set_tests_properties(orca_walk PROPERTIES TIMEOUT ${vq_orca_walk_timeout} SKIP_RETURN_CODE 77 LABELS accessibility
  ENVIRONMENT "${vq_orca_walk_environment}" RESOURCE_LOCK screen_reader_session)
