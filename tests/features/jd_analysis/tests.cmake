# Job-description analysis: the wire records and report schemas, the calls and the direct upload
# against the fake cloud, the view model on the injected clock, and the screenshot intake.
vq_add_test(tst_jd_analysis_api_models SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_jd_analysis_api_models.cpp LIBS vq_jd_analysis)
foreach(suite tst_jd_analysis_api tst_jd_analysis_view_model)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp LIBS fake_cloud vq_jd_analysis vq_test_account_doubles)
endforeach()
vq_add_test(tst_jd_image_intake SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_jd_image_intake.cpp LIBS vq_jd_analysis)
# The rules the job-description screens draw by (quotes, numbers, the cost line, labels, dates).
vq_add_test(tst_jd_report_format SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_jd_report_format.cpp LIBS vq_jd_analysis)
# The screens on screen, built by their routes over the fake cloud.
vq_add_test(tst_jd_analysis_screens
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_jd_analysis_screens.cpp
  LIBS vq_shell fake_cloud vq_jd_analysis Qt6::Quick vq_test_account_doubles)
target_include_directories(tst_jd_analysis_screens INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/knowledge_base ${CMAKE_SOURCE_DIR}/tests/support)
