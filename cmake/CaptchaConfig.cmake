# Build-time configuration of the captcha page (app/features/auth/qml/assets/captcha.html): the captcha service's
# browser client and the application's identifier at that service. Compiled into the page; nothing
# at run time changes them.
include_guard(GLOBAL)

set(VQ_CAPTCHA_SCRIPT_URL "https://turing.captcha.qcloud.com/TCaptcha.js" CACHE STRING
  "Address of the captcha service's browser client: https (or http://127.0.0.1[:port]), no query")
set(VQ_CAPTCHA_APP_ID "" CACHE STRING
  "The application's identifier at the captcha service (letters, digits, '-' and '_'); empty: the page reports that the captcha is not configured")

# Both values are written into the page's script, so only characters that cannot leave a
# JavaScript string or an HTML attribute are accepted.
if(NOT VQ_CAPTCHA_SCRIPT_URL MATCHES "^(https://[A-Za-z0-9.-]+(:[0-9]+)?|http://127\\.0\\.0\\.1(:[0-9]+)?)/[A-Za-z0-9._~/-]*$")
  message(FATAL_ERROR "VQ_CAPTCHA_SCRIPT_URL must be an https URL (or http://127.0.0.1) with a path of letters, digits and ._~/- only: ${VQ_CAPTCHA_SCRIPT_URL}")
endif()
if(NOT VQ_CAPTCHA_APP_ID MATCHES "^[A-Za-z0-9_-]*$")
  message(FATAL_ERROR "VQ_CAPTCHA_APP_ID may hold letters, digits, '-' and '_' only: ${VQ_CAPTCHA_APP_ID}")
endif()
if(VQ_CAPTCHA_APP_ID STREQUAL "")
  message(STATUS "VQ_CAPTCHA_APP_ID is not set: the captcha page will report that it is not configured")
endif()
