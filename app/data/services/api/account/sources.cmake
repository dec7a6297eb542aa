# The account endpoints (sign-in, user, account) and their wire records in ../model.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/account_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_api.h
  ${CMAKE_CURRENT_LIST_DIR}/auth_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/auth_api.h
  ${CMAKE_CURRENT_LIST_DIR}/auth_phone_auth_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/auth_phone_auth_client.h
  ${CMAKE_CURRENT_LIST_DIR}/user_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_api.h
  ${CMAKE_CURRENT_LIST_DIR}/../model/auth_captcha_request_api_model.h
  ${CMAKE_CURRENT_LIST_DIR}/../model/auth_login_response.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../model/auth_login_response.h
  ${CMAKE_CURRENT_LIST_DIR}/../model/user_profile_api_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../model/user_profile_api_model.h
)
