include(${CMAKE_CURRENT_LIST_DIR}/../qml_sources.cmake)
# QML-exposed headers are included by bare file name from the generated registrations.
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/view_models)
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/view_models/captcha_prompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/captcha_prompt.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/captcha_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/captcha_message.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/captcha_view_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/captcha_view_model.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/country_code_view_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/country_code_view_model.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/login_code_screen_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/login_code_screen_state.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/login_page_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/login_page_services.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/login_screen_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/login_screen_state.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/login_validation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/login_validation.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/resend_countdown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/resend_countdown.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/sign_in_screen_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/sign_in_screen_state.h
  ${CMAKE_CURRENT_LIST_DIR}/view_models/sms_login_view_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/sms_login_view_model.h
)
# The dialog loads Qt WebEngine's QML module at run time; the app does not link it (the host
# initialises Qt WebEngine before it creates its application object).
vq_app_qml_sources(${CMAKE_CURRENT_LIST_DIR}
  QML_FILES
    CaptchaDialog.qml
    LoginScreen.qml
    LoginCodeScreen.qml
    widgets/AgreementInline.qml
    widgets/AuthPanel.qml
    widgets/AuthTextField.qml
    widgets/CaptchaGate.qml
    widgets/CountryCodeButton.qml
    widgets/CountryCodePicker.qml
    widgets/ExpandedAuthShell.qml
    widgets/LoginModeSwitch.qml
    widgets/SmsCodeInputBoxes.qml
    widgets/SignInNotices.qml
    widgets/SmsCodeLoginForm.qml
    widgets/TextLink.qml
  RESOURCES captcha_bridge.js widgets/digit_filter.js)
