# Resume detail: the page and the expanded dialog on screen over real view models against the fake
# cloud (tabs and their status, the save gate before leaving, closing, switching and starting an
# interview, the switcher, the history), and Home's way in.
vq_add_test(tst_resume_detail SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume_detail.cpp
  LIBS fake_cloud vq_resume_detail vq_account vq_shell Qt6::Quick vq_test_account_doubles)
