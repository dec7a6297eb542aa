target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/secure_token_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secure_token_store.h
)
