target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/interview_edge_nodes_api_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_edge_nodes_api_model.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_hotwords_api_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_hotwords_api_model.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_json.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_languages_api_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_languages_api_model.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_model_tiers_api_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_model_tiers_api_model.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_session_settings_api_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_session_settings_api_model.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_thread_api_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_thread_api_model.h
)
