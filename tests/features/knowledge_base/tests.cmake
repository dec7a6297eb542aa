# The knowledge base: its view model (capacity, paging, purchase), the entry list and editor, the
# document import on the injected clock with its flow and review, and write my answer, over the
# fake cloud.
foreach(suite tst_knowledge_base_view_model tst_knowledge_base_entries tst_knowledge_import_view_model tst_write_my_answer
              tst_knowledge_import_flow tst_knowledge_import_review)
  vq_add_test(${suite}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp ${CMAKE_CURRENT_LIST_DIR}/knowledge_base_rig.h
    LIBS vq_test_account_doubles fake_cloud vq_knowledge_base vq_auth)
  target_include_directories(${suite} INTERFACE ${CMAKE_SOURCE_DIR}/tests/features/purchase)
endforeach()

# Write my answer, the entry views and the knowledge-base pages (main screen, capacity purchase,
# import review, materials card) on screen: Home's route (or the views alone) in a window over the
# fake cloud.
foreach(suite tst_write_my_answer_screen tst_knowledge_base_screens tst_knowledge_base_pages)
  vq_add_test(${suite}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp ${CMAKE_CURRENT_LIST_DIR}/knowledge_base_window.h
            ${CMAKE_CURRENT_LIST_DIR}/knowledge_base_rig.h
    LIBS vq_test_account_doubles vq_test_home_services_doubles vq_home vq_shell fake_cloud Qt6::Quick vq_auth)
  target_include_directories(${suite} INTERFACE ${CMAKE_SOURCE_DIR}/tests/qml/support ${CMAKE_SOURCE_DIR}/tests/features/purchase)
endforeach()
