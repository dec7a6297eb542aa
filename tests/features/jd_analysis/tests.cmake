# Job-description analysis: the wire records and report schemas, the calls and the direct upload
# against the fake cloud, the view model on the injected clock, and the screenshot intake.
vq_add_test(tst_jd_analysis_api_models SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_jd_analysis_api_models.cpp LIBS vq_jd_analysis)
foreach(suite tst_jd_analysis_api tst_jd_analysis_view_model)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp LIBS fake_cloud vq_jd_analysis)
endforeach()
vq_add_test(tst_jd_image_intake SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_jd_image_intake.cpp LIBS vq_jd_analysis)
