target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/interview_language_catalog_repository.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_language_catalog_repository.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_mappers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_mappers.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_repositories_logging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_repositories_logging.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_repository.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_repository_impl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_repository_impl.h
  ${CMAKE_CURRENT_LIST_DIR}/resume_import_account_scope_provider.h
)
