set(VQ_QML_TEST_INCLUDES ${VQ_TEST_HELPER_DIRS})

# A tool that renders one location of the application into a PNG (scripts/screenshots uses it).
qt_add_executable(vq_ui_preview ${CMAKE_CURRENT_LIST_DIR}/preview/ui_preview.cpp)
set_target_properties(vq_ui_preview PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_include_directories(vq_ui_preview PRIVATE ${VQ_QML_TEST_INCLUDES})
target_link_libraries(vq_ui_preview PRIVATE vq_shell Qt6::Quick fake_cloud vq_test_support vq_test_account_doubles)
target_precompile_headers(vq_ui_preview REUSE_FROM vq_test_precompiled)
# The copilot's dialogs and sheets over the copilot view model's fakes (--copilot NAME).
target_sources(vq_ui_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/copilot_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/support/copilot_fixture.h)
target_link_libraries(vq_ui_preview PRIVATE vq_copilot vq_fake_latency_probe Qt6::Test
  vq_test_account_doubles vq_test_copilot_doubles vq_test_home_services_doubles vq_test_interview_doubles vq_test_jd_doubles vq_test_settings_doubles)

# The Qt Quick tests: one runner over the tst_*.qml files here, with a test-only QML module
# (Velmotin.Test) of C++ fixtures and the copilot screens' shared test case.
qt_add_executable(tst_qml
  ${CMAKE_CURRENT_LIST_DIR}/tst_qml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/route_test_services.h
  ${CMAKE_CURRENT_LIST_DIR}/support/qml_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/qml_fixtures.h
  ${CMAKE_CURRENT_LIST_DIR}/support/copilot_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/copilot_fixture.h)
set_target_properties(tst_qml PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_include_directories(tst_qml PRIVATE ${VQ_QML_TEST_INCLUDES})
# The copilot settings screens run over the copilot view model's own fakes (the latency probe's
# library brings their folder onto the include path).
target_link_libraries(tst_qml PRIVATE vq_copilot vq_fake_latency_probe Qt6::Test)
target_link_libraries(tst_qml PRIVATE Qt6::QuickTest Qt6::Quick vq_test_support vq_shell
  vq_test_account_doubles vq_test_copilot_doubles vq_test_home_services_doubles vq_test_interview_doubles vq_test_jd_doubles vq_test_settings_doubles)
target_compile_definitions(tst_qml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}")
target_precompile_headers(tst_qml REUSE_FROM vq_test_precompiled)
# The module lists it at its root (the file sits outside this directory's source folder).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/support/CopilotTestCase.qml PROPERTIES QT_RESOURCE_ALIAS CopilotTestCase.qml)
qt_add_qml_module(tst_qml
  URI Velmotin.Test
  VERSION 1.0
  RESOURCE_PREFIX /
  QML_FILES ${CMAKE_CURRENT_LIST_DIR}/support/CopilotTestCase.qml
  OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/qml_module/Velmotin/Test")
add_test(NAME tst_qml COMMAND tst_qml -input ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(tst_qml PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The live-interview screen over a copilot view model with a scripted session (also rendered by the
# preview tool).
set(VQ_INTERVIEW_SCREEN_FIXTURE
  ${CMAKE_CURRENT_LIST_DIR}/support/interview_screen_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/interview_screen_fixture.h)
target_sources(tst_qml PRIVATE ${VQ_INTERVIEW_SCREEN_FIXTURE})
target_include_directories(tst_qml PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)
target_sources(vq_ui_preview PRIVATE ${VQ_INTERVIEW_SCREEN_FIXTURE})
target_include_directories(vq_ui_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)

# The copilot's entry actions (main screen, download panel, written-test start) over recording fakes.
target_sources(tst_qml PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/copilot_entry_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/copilot_entry_fixture.h)
# The phone sound check's page over scripted microphone recorders.
target_sources(tst_qml PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/phone_sound_check_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/phone_sound_check_fixture.h)
# The desktop sound check's dialog over a copilot view model with the scripted host capture.
target_sources(tst_qml PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/sound_check_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/sound_check_fixture.h)
# The permission guide's dialog over a copilot view model with the scripted host capture.
target_sources(tst_qml PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/permission_guide_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/permission_guide_fixture.h)

# The preview tool's resume analysis tab and history page over their own fake cloud.
target_sources(vq_ui_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/resume_analysis_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/resume_analysis_fixture.h)
# The preview tool's onboarding analysis step over a flow on its own fake cloud.
target_sources(vq_ui_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/onboarding_analysis_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/onboarding_analysis_fixture.h)
target_include_directories(vq_ui_preview PRIVATE ${CMAKE_SOURCE_DIR}/tests/features/onboarding ${CMAKE_SOURCE_DIR}/tests/core/api)
target_link_libraries(vq_ui_preview PRIVATE vq_onboarding)
# The preview tool's resume detail (page, dialog, menus) and the list's analysis badges.
target_sources(vq_ui_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/resume_detail_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/resume_detail_fixture.h)
# The relay page and Home's relay card over a relay view model on loopback with scripted networks.
target_sources(tst_qml PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/pc_relay_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/support/pc_relay_fixture.h)
target_include_directories(tst_qml PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../features/pc_relay)
target_link_libraries(tst_qml PRIVATE vq_test_pc_relay_doubles)
target_sources(vq_ui_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/pc_relay_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/support/pc_relay_fixture.h)
target_include_directories(vq_ui_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../features/pc_relay)
target_link_libraries(vq_ui_preview PRIVATE vq_test_pc_relay_doubles)
# The preview tool's onboarding ready page over a flow on its own fake cloud.
target_sources(vq_ui_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/onboarding_ready_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/onboarding_ready_fixture.h ${CMAKE_CURRENT_LIST_DIR}/../features/onboarding/onboarding_ready_rig.h)
target_include_directories(vq_ui_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../features/onboarding ${CMAKE_CURRENT_LIST_DIR}/../features/resumes)
target_link_libraries(vq_ui_preview PRIVATE vq_onboarding)

# The runner's and the preview tool's own sources read the same rigs and fakes: each target compiles
# them as one unity file (the generated QML sources stay apart).
foreach(target tst_qml vq_ui_preview)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$" AND source MATCHES "^${CMAKE_CURRENT_LIST_DIR}/")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP own_sources)
    endif()
  endforeach()
  vq_unity_build(${target} GROUP)
endforeach()
