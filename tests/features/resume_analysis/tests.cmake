# Resume analysis: the records and summaries, the wire format with its recorded reports, the
# calls and the pending-create store against the fake cloud, and the view model with its creation,
# recovery and poll on the injected clock.
vq_add_test(tst_resume_analysis_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_analysis_records.cpp LIBS vq_resume_analysis)
vq_add_test(tst_resume_analysis_wire SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_analysis_wire.cpp LIBS vq_resume_analysis)
target_compile_definitions(tst_resume_analysis_wire INTERFACE VQ_RESUME_ANALYSIS_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data/resume_analysis")
foreach(suite tst_resume_analysis_api tst_resume_analysis_view_model tst_resume_analysis_summary_coordinator)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp LIBS fake_cloud vq_resume_analysis vq_account vq_test_account_doubles)
endforeach()

# The screens' text rules by tables, and the analysis tab, its history page and both report views
# on screen over a real view model against the fake cloud and the injected clock.
vq_add_test(tst_resume_analysis_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_analysis_texts.cpp LIBS vq_resume_analysis)
vq_add_test(tst_resume_analysis_screens SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_analysis_screens.cpp
  LIBS fake_cloud vq_resume_analysis vq_account vq_shell Qt6::Quick vq_test_account_doubles)

# The list's analysis badge on screen, alone and over the summary coordinator against the fake cloud.
vq_add_test(tst_resume_analysis_badge SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_analysis_badge.cpp
  LIBS fake_cloud vq_resume_analysis vq_shell Qt6::Quick)
