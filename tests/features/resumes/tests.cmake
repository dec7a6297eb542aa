# The resume records, the resume view model with its save queue and gate against the fake cloud,
# and the gate's dialog in a window.
vq_add_test(tst_resume_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_records.cpp LIBS vq_interview)
vq_add_test(tst_resume_view_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_view_model.cpp LIBS fake_cloud vq_resumes)
vq_add_test(tst_resume_save_gate_dialog
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_save_gate_dialog.cpp
  LIBS vq_shell Qt6::Quick)
# The import machinery: the pending record and its store, the preview state and parser (with its
# fuzz test).
vq_add_test(tst_resume_import_pending SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_import_pending.cpp LIBS vq_resumes)
vq_add_test(tst_resume_import_preview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_import_preview.cpp ${CMAKE_CURRENT_LIST_DIR}/resume_import_preview_fixture.h
  LIBS vq_resumes)
# The import coordinator against the fake cloud and the fake clock.
vq_add_test(tst_resume_import_coordinator
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_import_coordinator.cpp ${CMAKE_CURRENT_LIST_DIR}/resume_import_rig.h
  LIBS fake_cloud vq_resumes)
vq_add_test(tst_resume_import_api
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_import_api.cpp ${CMAKE_CURRENT_LIST_DIR}/resume_import_rig.h
  LIBS fake_cloud vq_resumes)
# The resume view's state and merges, the section list editor, and the portrait's initial and
# address check.
vq_add_test(tst_resume_view_state SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_view_state.cpp LIBS vq_resumes fake_cloud)
