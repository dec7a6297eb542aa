# The resume records, the resume view model with its save queue and gate against the fake cloud,
# and the gate's dialog in a window.
vq_add_test(tst_resume_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_records.cpp LIBS vq_interview)
vq_add_test(tst_resume_view_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_view_model.cpp LIBS fake_cloud vq_resumes)
vq_add_test(tst_resume_save_gate_dialog
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_save_gate_dialog.cpp
  LIBS vq_shell Qt6::Quick)
