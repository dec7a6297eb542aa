# Build-time configuration, compiled into the app (app/core/app_info/build_config.h.in). No config file,
# option or environment variable changes these at run time.
#
# Every origin is https; plain http is accepted only on 127.0.0.1, so a build can talk to the fake
# cloud of tools/devcloud (-DVQ_API_ORIGIN=http://127.0.0.1:PORT). WebSockets to the API use wss on
# the same host and port (ws on a loopback http origin).
set(VQ_API_ORIGIN "https://api.vasterquill.example" CACHE STRING
  "Cloud API origin: scheme://host[:port], no path; https, or http on 127.0.0.1")
set(VQ_ANALYTICS_ENDPOINT "https://analytics.vasterquill.example/api/share" CACHE STRING
  "Analytics collector: the whole URL, ending in /api/share")
set(VQ_ANALYTICS_WEBSITE_ID "3f0b6c52-7d1e-4f7a-9a51-2c8e9d4b6a10" CACHE STRING
  "Analytics website id (a UUID)")
set(VQ_VERSION_HOST "https://download.vasterquill.example" CACHE STRING
  "Host of the legacy version document: scheme://host[:port]")
set(VQ_WEB_HOST "https://www.vasterquill.example" CACHE STRING
  "Host of the product's web pages: scheme://host[:port]")
set(VQ_BUILD_NUMBER "1" CACHE STRING "Build number of this build")
set(VQ_APP_STORE_URL "https://apps.apple.com/cn/app/id6739512840" CACHE STRING
  "The phone app's page in the App Store (China storefront): an https URL")

# scheme://host[:port] with https, or http on the loopback address only.
set(_vq_https_origin "https://[A-Za-z0-9.-]+(:[0-9]+)?")
set(_vq_loopback_origin "http://127\\.0\\.0\\.1(:[0-9]+)?")

foreach(_name VQ_API_ORIGIN VQ_VERSION_HOST VQ_WEB_HOST)
  set(_value "${${_name}}")
  if(NOT _value MATCHES "^(${_vq_https_origin}|${_vq_loopback_origin})$")
    message(FATAL_ERROR "${_name} must be https://host[:port] (or http://127.0.0.1[:port]), without a path: ${_value}")
  endif()
endforeach()

if(NOT VQ_ANALYTICS_ENDPOINT MATCHES "^(${_vq_https_origin}|${_vq_loopback_origin})(/[^?#]*)?/api/share$")
  message(FATAL_ERROR "VQ_ANALYTICS_ENDPOINT must be an https (or http://127.0.0.1) URL ending in /api/share: ${VQ_ANALYTICS_ENDPOINT}")
endif()

if(NOT VQ_ANALYTICS_WEBSITE_ID MATCHES "^[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]-[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]-[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]-[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]-[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]$")
  message(FATAL_ERROR "VQ_ANALYTICS_WEBSITE_ID must be a UUID: ${VQ_ANALYTICS_WEBSITE_ID}")
endif()

if(NOT VQ_BUILD_NUMBER MATCHES "^[0-9]+$")
  message(FATAL_ERROR "VQ_BUILD_NUMBER must be a number: ${VQ_BUILD_NUMBER}")
endif()

if(NOT VQ_APP_STORE_URL MATCHES "^${_vq_https_origin}(/[^ ?#]*)?(\\?[^ #]*)?$")
  message(FATAL_ERROR "VQ_APP_STORE_URL must be an https URL: ${VQ_APP_STORE_URL}")
endif()

# The phone relay's audio cipher and screenshot scramble. The PC and the phone must be built with
# the same three values. They only keep casual listeners out: anyone holding a build can read the
# relayed sound and screenshots (see README).
set(VQ_RELAY_AUDIO_KEY "Vq7rElAy2KeY9x4M" CACHE STRING
  "Relay audio key: exactly 16 printable ASCII characters (the AES-128 key)")
set(VQ_RELAY_AUDIO_IV "Iv3rElAy8vQ1n5Zp" CACHE STRING
  "Relay audio IV: exactly 16 printable ASCII characters (the CBC initialisation vector)")
set(VQ_RELAY_SCREENSHOT_SHIFT "7" CACHE STRING
  "Relay screenshot scramble: a shift of 1 to 127")

foreach(_name VQ_RELAY_AUDIO_KEY VQ_RELAY_AUDIO_IV)
  string(LENGTH "${${_name}}" _length)
  if(NOT _length EQUAL 16 OR NOT "${${_name}}" MATCHES "^[ -~]+$" OR "${${_name}}" MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${_name} must be exactly 16 printable ASCII characters (no quote or backslash): ${${_name}}")
  endif()
endforeach()
if(NOT VQ_RELAY_SCREENSHOT_SHIFT MATCHES "^[1-9][0-9]*$" OR VQ_RELAY_SCREENSHOT_SHIFT GREATER 127)
  message(FATAL_ERROR "VQ_RELAY_SCREENSHOT_SHIFT must be a number from 1 to 127: ${VQ_RELAY_SCREENSHOT_SHIFT}")
endif()
