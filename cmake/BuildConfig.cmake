# Build-time configuration, compiled into the app. No config file, option or environment variable
# changes these at run time.
set(VQ_API_ORIGIN "https://api.vasterquill.example" CACHE STRING "Cloud API origin (scheme://host[:port]); http only on 127.0.0.1")
set(VQ_ANALYTICS_ENDPOINT "https://analytics.vasterquill.example/api/share" CACHE STRING "Analytics collector URL, ending in /api/share")
set(VQ_ANALYTICS_WEBSITE_ID "3f0b6c52-7d1e-4f7a-9a51-2c8e9d4b6a10" CACHE STRING "Analytics website id (UUID)")
set(VQ_VERSION_HOST "https://download.vasterquill.example" CACHE STRING "Host of the legacy version document")
set(VQ_WEB_HOST "https://www.vasterquill.example" CACHE STRING "Host of the product's web pages")
set(VQ_BUILD_NUMBER "1" CACHE STRING "Build number of this build")

foreach(_origin VQ_API_ORIGIN VQ_ANALYTICS_ENDPOINT VQ_VERSION_HOST VQ_WEB_HOST)
  set(_value "${${_origin}}")
  if(NOT _value MATCHES "^https://" AND NOT _value MATCHES "^http://127\\.0\\.0\\.1(:[0-9]+)?(/|$)")
    message(FATAL_ERROR "${_origin} must be https (or http on 127.0.0.1): ${_value}")
  endif()
endforeach()
