# The materials page: its job-description section over a scripted repository and the injected
# clock, and the resume import entry (free or paid, top-up, refusals) over scripted services.
vq_add_test(tst_materials_jd_attempts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_materials_jd_attempts.cpp
  LIBS vq_test_jd_doubles vq_materials)
vq_add_test(tst_resume_import_entry
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_import_entry.cpp
  LIBS vq_materials)
vq_add_test(tst_resume_import_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_import_screen.cpp ${CMAKE_SOURCE_DIR}/tests/features/resumes/resume_import_rig.h
  LIBS fake_cloud vq_materials)
target_include_directories(tst_resume_import_screen INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/resumes)
# The page on screen over the fake cloud.
vq_add_test(tst_materials_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_materials_screen.cpp
  LIBS vq_test_account_doubles vq_test_jd_doubles vq_materials vq_shell fake_cloud Qt6::Quick Qt6::QuickTest)
target_include_directories(tst_materials_screen INTERFACE ${CMAKE_SOURCE_DIR}/tests/qml/support ${CMAKE_SOURCE_DIR}/tests/features/purchase
  ${CMAKE_SOURCE_DIR}/tests/features/knowledge_base ${CMAKE_SOURCE_DIR}/tests/features/resumes)
