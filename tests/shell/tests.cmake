vq_add_test(tst_app_router SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_router.cpp LIBS vq_test_account_doubles vq_test_home_services_doubles vq_test_settings_doubles vq_shell)
# The router's pages in its view: a page whose screen cannot be made, a page that has left, the
# shortcuts of the top page.
vq_add_test(tst_router_pages SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_router_pages.cpp LIBS vq_test_account_doubles vq_shell Qt6::Quick)
vq_add_test(tst_app_start SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_start.cpp ${CMAKE_CURRENT_LIST_DIR}/app_start.h LIBS fake_cloud vq_shell)
# The app of this build sends its own version headers to the fake cloud.
target_compile_definitions(tst_app_start INTERFACE VQ_APP_VERSION="${PROJECT_VERSION}" VQ_APP_BUILD_NUMBER="${VQ_BUILD_NUMBER}")

# The build's check that no module uses one above it, over a tree that breaks the rule.
add_test(NAME module_layering_check
  COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_SOURCE_DIR}/cmake/check_layering.cmake
          -DFIXTURE=${CMAKE_CURRENT_LIST_DIR}/layering_fixture -DWORK=${CMAKE_BINARY_DIR}/tests/layering_check
          -P ${CMAKE_CURRENT_LIST_DIR}/check_layering_test.cmake)

# The walk after `scripts/run`: landing, password sign-in, Home, a scripted interview and back,
# the settings and a sign-out, in the application's root view over the local cloud's demo state.
vq_add_test(tst_demo_walk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_demo_walk.cpp ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
  LIBS fake_cloud vq_shell channels Qt6::Quick Qt6::QuickTest)
# The balance on show while a session spends it, behind the exhausted dialog and back on Home.
vq_add_test(tst_points_shown
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_points_shown.cpp ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
  LIBS fake_cloud vq_shell channels Qt6::Quick Qt6::QuickTest)
# Home and the live screen of the same application driven by accessible actions alone.
vq_add_test(tst_app_access
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_access.cpp ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
          ${CMAKE_SOURCE_DIR}/tests/features/mock_interview/scripted_mock_audio_engine.h
  LIBS fake_cloud vq_shell channels velmotin_mock_audio Qt6::Quick Qt6::QuickTest)
target_include_directories(tst_app_access INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/mock_interview)
# The keyboard focus of the same application across windows: another window activated and the
# application's window again, the window hidden to the tray and shown, a dialog window over it. Its
# second entry runs it on an X display of its own (Xvfb) with Qt's xcb platform, where the window
# system's own activation moves the keyboard.
vq_add_test(tst_focus_across_windows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_focus_across_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
  LIBS fake_cloud vq_shell channels Qt6::Quick Qt6::QuickTest)
add_test(NAME tst_focus_across_windows_xcb
  COMMAND ${CMAKE_SOURCE_DIR}/tests/host/run_with_xvfb.sh $<TARGET_FILE:suites_shell> tst_focus_across_windows)
set_tests_properties(tst_focus_across_windows_xcb PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "VQ_WAIT_FACTOR=${VQ_WAIT_FACTOR}")
# Leaving pages in the same application's page stack: back keys, the tabs and the leave guards.
vq_add_test(tst_leaving_pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_leaving_pages.cpp ${CMAKE_CURRENT_LIST_DIR}/page_walk.h ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h
          ${CMAKE_CURRENT_LIST_DIR}/late_answers.h ${CMAKE_CURRENT_LIST_DIR}/route_visits.h ${CMAKE_CURRENT_LIST_DIR}/program_window.h
          ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
          ${CMAKE_SOURCE_DIR}/tests/features/mock_interview/scripted_mock_audio_engine.h
  LIBS fake_cloud vq_shell channels velmotin_host_shell velmotin_mock_audio Qt6::Quick Qt6::QuickTest)
target_include_directories(tst_leaving_pages INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/mock_interview ${CMAKE_SOURCE_DIR}/tests/host)
# The live screens' connection in the same application: an expired login refusing the session's
# socket (the live interview's, the mock interview's), a session the network drops.
vq_add_test(tst_live_session_connection
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_live_session_connection.cpp ${CMAKE_CURRENT_LIST_DIR}/page_walk.h ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h
          ${CMAKE_CURRENT_LIST_DIR}/route_visits.h ${CMAKE_CURRENT_LIST_DIR}/program_window.h ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
          ${CMAKE_SOURCE_DIR}/tests/features/mock_interview/scripted_mock_audio_engine.h
  LIBS fake_cloud vq_shell channels velmotin_mock_audio velmotin_host_shell Qt6::Quick Qt6::QuickTest)
target_include_directories(tst_live_session_connection INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/mock_interview ${CMAKE_SOURCE_DIR}/tests/host)
# Every route of the table opened the way the application opens it, and every file picker's dialog.
vq_add_test(tst_every_route
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_every_route.cpp ${CMAKE_CURRENT_LIST_DIR}/route_visits.h ${CMAKE_CURRENT_LIST_DIR}/program_window.h ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
          ${CMAKE_SOURCE_DIR}/tests/features/mock_interview/scripted_mock_audio_engine.h
  LIBS fake_cloud vq_shell channels velmotin_mock_audio velmotin_host_shell Qt6::Quick Qt6::QuickTest)
target_include_directories(tst_every_route INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/mock_interview ${CMAKE_SOURCE_DIR}/tests/host)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
  # Under AddressSanitizer the walks through a live session run with the quick unwinder and
  # without the leak check, as the bus walk does. With whole stacks read at every allocation,
  # beside the other suites of the run, the session (acknowledged at once by the local cloud on the
  # same thread) ended after 5 s with the acknowledgement still unread ("The server did not
  # acknowledge the session lifecycle") or never connected, and the walks waited out their bounds
  # (tst_live_session_connection: 787 s, tst_app_access's live session: "live session did not
  # come"); with the quick unwinder each takes seconds. The leaks of the same pages, the live
  # screen among them, are read with whole stacks by tst_leaving_pages and tst_every_route.
  set_property(TEST tst_demo_walk tst_live_session_connection tst_app_access tst_focus_across_windows tst_focus_across_windows_xcb APPEND PROPERTY ENVIRONMENT
    ${VQ_QUICK_STACKS_ENVIRONMENT})
endif()
# The app of this build sends its own version headers, as the app that devcloud serves does.
foreach(suite tst_demo_walk tst_points_shown tst_app_access tst_focus_across_windows tst_leaving_pages tst_live_session_connection tst_every_route)
  target_compile_definitions(${suite} INTERFACE VQ_DEMO_APP_VERSION="${PROJECT_VERSION}" VQ_DEMO_BUILD_NUMBER="${VQ_BUILD_NUMBER}")
endforeach()

# A signed-in start opening the first-run flow over Home.
vq_add_test(tst_onboarding_start SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_onboarding_start.cpp ${CMAKE_CURRENT_LIST_DIR}/app_start.h LIBS fake_cloud vq_shell)
target_compile_definitions(tst_onboarding_start INTERFACE VQ_APP_VERSION="${PROJECT_VERSION}" VQ_APP_BUILD_NUMBER="${VQ_BUILD_NUMBER}")

# Every route of the same table drawn whole at the window sizes and breakpoints, with its menus and
# dialogs open, at the default and the largest font scale, in English, in its empty, error, loading and setback
# states, with what each of its controls opens, and in the states its screens show of their own (a
# failed analysis or import, an expired order, an empty report): one entry per walk.
vq_add_test(tst_route_layout
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_route_layout.cpp ${CMAKE_CURRENT_LIST_DIR}/layout_check.h ${CMAKE_CURRENT_LIST_DIR}/route_visits.h ${CMAKE_CURRENT_LIST_DIR}/program_window.h
          ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
          ${CMAKE_SOURCE_DIR}/tests/features/mock_interview/scripted_mock_audio_engine.h
  LIBS fake_cloud vq_shell channels velmotin_mock_audio velmotin_host_shell Qt6::Quick Qt6::QuickTest
  SPLIT wideWindow narrowWindow wideWindowLargestFont narrowWindowLargestFont wideWindowInEnglish narrowWindowInEnglish emptyState failingState waitingState setbackState
        pressesInAWideWindow pressesInANarrowWindow pressesWhenRefusedInAWideWindow pressesWhenRefusedInANarrowWindow
        pressesWithSetbacksInAWideWindow pressesWithSetbacksInANarrowWindow ownStatesLaidOut)
target_include_directories(tst_route_layout INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/mock_interview ${CMAKE_SOURCE_DIR}/tests/host)
target_compile_definitions(tst_route_layout INTERFACE VQ_DEMO_APP_VERSION="${PROJECT_VERSION}" VQ_DEMO_BUILD_NUMBER="${VQ_BUILD_NUMBER}")
# The layout check itself over small scenes, one for each fault it names and for what it leaves be.
vq_add_test(tst_layout_check SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_layout_check.cpp ${CMAKE_CURRENT_LIST_DIR}/layout_check.h LIBS Qt6::Quick Qt6::QuickTest)
# Every route of the same table left while what its page asked of the cloud is held (a go
# elsewhere, back, an expired login, 退出登录, the tray's 退出砺言), then answered, and the dialogs
# and sheets with requests of their own: nothing crashes, asks more or is logged.
vq_add_test(tst_late_answers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_late_answers.cpp ${CMAKE_CURRENT_LIST_DIR}/late_answers.h ${CMAKE_CURRENT_LIST_DIR}/route_visits.h ${CMAKE_CURRENT_LIST_DIR}/program_window.h
          ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h
          ${CMAKE_SOURCE_DIR}/tests/features/mock_interview/scripted_mock_audio_engine.h
  LIBS fake_cloud vq_shell channels velmotin_mock_audio velmotin_host_shell Qt6::Quick Qt6::QuickTest
  SPLIT everyVisitIsListed everyRouteIsListed pagesThatAskNothing whatEachPageReads eachReadHeldAloneAsItOpens eachReadHeldAloneOnItsPress
        leftByAGoElsewhere leftByBack leftByAnExpiredLogin leftBySigningOut leftByTheTraysQuit aMockInterviewUnderWayWhenTheProgramEnds
        sheetsClosedMidRequest sheetsLeftByAGoElsewhere sheetsLeftByAnExpiredLogin sheetsLeftByTheTraysQuit sheetsPressedTwice
        sheetsClosedMidRequestInACompactWindow sheetsLeftByAGoElsewhereInACompactWindow sheetsLeftByAnExpiredLoginInACompactWindow
        sheetsLeftByTheTraysQuitInACompactWindow sheetsPressedTwiceInACompactWindow
        leftByAGoElsewhereInACompactWindow leftByBackInACompactWindow leftByAnExpiredLoginInACompactWindow)
target_include_directories(tst_late_answers INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/mock_interview ${CMAKE_SOURCE_DIR}/tests/host)
target_compile_definitions(tst_late_answers INTERFACE VQ_DEMO_APP_VERSION="${PROJECT_VERSION}" VQ_DEMO_BUILD_NUMBER="${VQ_BUILD_NUMBER}")
# The same application left while what comes from elsewhere than the cloud is on its way: the
# host's replies (the tray's 退出砺言 and the window's close among them), the timers of the pages
# that went, and another account signed in on the same home folder.
vq_add_test(tst_late_answers_elsewhere
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_late_answers_elsewhere.cpp ${CMAKE_CURRENT_LIST_DIR}/late_answers.h ${CMAKE_CURRENT_LIST_DIR}/route_visits.h
          ${CMAKE_CURRENT_LIST_DIR}/program_window.h ${CMAKE_CURRENT_LIST_DIR}/host_end.h ${CMAKE_CURRENT_LIST_DIR}/demo_walk.h
          ${CMAKE_SOURCE_DIR}/tests/core/platform/scripted_capture_host.h ${CMAKE_SOURCE_DIR}/tests/features/mock_interview/scripted_mock_audio_engine.h
  LIBS fake_cloud vq_shell channels velmotin_mock_audio velmotin_host_shell Qt6::Quick Qt6::QuickTest
  SPLIT hostCallsOut timersOfAPageThatWent anotherAccountSignsInOnTheSameFolder)
target_include_directories(tst_late_answers_elsewhere INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/mock_interview ${CMAKE_SOURCE_DIR}/tests/host)
target_compile_definitions(tst_late_answers_elsewhere INTERFACE VQ_DEMO_APP_VERSION="${PROJECT_VERSION}" VQ_DEMO_BUILD_NUMBER="${VQ_BUILD_NUMBER}")
