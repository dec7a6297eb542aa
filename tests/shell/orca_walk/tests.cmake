# What a screen reader speaks: Orca over the whole application of the bus walk (bus_walk_host,
# built with the captcha program it starts), in the bus walk's session, driven by real keys and
# judged by a table of what it must say (orca_walk.py, orca_table.py).
add_test(NAME orca_walk
  COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/bus_walk/bus_session /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/orca_walk.py $<TARGET_FILE:bus_walk_host>)
# A walk of one to two minutes; each wait bounded, and the walk's own bound is four minutes.
set_tests_properties(orca_walk PROPERTIES TIMEOUT 300 LABELS accessibility)
