target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/captcha_request.h
  ${CMAKE_CURRENT_LIST_DIR}/country_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/country_code.h
  ${CMAKE_CURRENT_LIST_DIR}/user_profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_profile.h
)
