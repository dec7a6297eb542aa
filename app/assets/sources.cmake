# The captcha page, with the captcha service's settings of this build written into it, at the
# asset path the page loader reads (:/Velmotin/App/assets/captcha.html).
include(${CMAKE_SOURCE_DIR}/cmake/CaptchaConfig.cmake)
set(_vq_captcha_page "${CMAKE_CURRENT_BINARY_DIR}/assets/captcha.html")
configure_file(${CMAKE_CURRENT_LIST_DIR}/captcha.html "${_vq_captcha_page}" @ONLY)
qt_add_resources(app "captcha_page"
  PREFIX "/Velmotin/App/assets"
  BASE "${CMAKE_CURRENT_BINARY_DIR}/assets"
  FILES "${_vq_captcha_page}")
