# What a screen reader speaks: Orca over the whole application of the bus walk (bus_walk_host,
# built with the captcha program it starts), in the bus walk's session, driven by real keys and
# judged by a table of what it must say (orca_walk.py, orca_table.py). Skipped (exit 77) only on a
# machine without Orca, with a line that says so.
add_test(NAME orca_walk
  COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/bus_walk/bus_session /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/orca_walk.py $<TARGET_FILE:bus_walk_host>)
# A walk of two to three minutes when its rows hold; each wait bounded, and the walk's own bound
# (seven minutes) comes before this one.
set_tests_properties(orca_walk PROPERTIES TIMEOUT 480 SKIP_RETURN_CODE 77 LABELS accessibility)
