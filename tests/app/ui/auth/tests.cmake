vq_add_test(tst_sms_login_view_model
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sms_login_view_model.cpp
  LIBS fake_cloud)
target_include_directories(tst_sms_login_view_model PRIVATE
  ${CMAKE_SOURCE_DIR}/app/ui/auth/view_models
  ${CMAKE_SOURCE_DIR}/tests/app/data/repositories/account
  ${CMAKE_SOURCE_DIR}/tests/app/data/services/api)

vq_add_test(tst_country_code_view_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_country_code_view_model.cpp)
target_include_directories(tst_country_code_view_model PRIVATE ${CMAKE_SOURCE_DIR}/app/ui/auth/view_models)

vq_add_test(tst_captcha_view_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_captcha_view_model.cpp)
target_include_directories(tst_captcha_view_model PRIVATE ${CMAKE_SOURCE_DIR}/app/ui/auth/view_models)

# What the sign-in screens' harness (login_harness.h) includes.
set(VQ_LOGIN_TEST_INCLUDES
  ${CMAKE_SOURCE_DIR}/app/ui/auth/view_models
  ${CMAKE_SOURCE_DIR}/app/routing
  ${CMAKE_SOURCE_DIR}/app/ui/core
  ${CMAKE_SOURCE_DIR}/app/ui/core/web
  ${CMAKE_SOURCE_DIR}/tests/qml/support
  ${CMAKE_SOURCE_DIR}/tests/app/data/repositories/account
  ${CMAKE_SOURCE_DIR}/tests/app/data/services/api)

# The dialog with a real web view, under Xvfb. The web engine's sandbox is switched off here only:
# the test environment runs without the kernel features it needs.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineQuick)
find_program(VQ_XVFB_RUN xvfb-run)
qt_add_executable(tst_captcha_dialog ${CMAKE_CURRENT_LIST_DIR}/tst_captcha_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/login_harness.h
  ${CMAKE_SOURCE_DIR}/tests/qml/support/fake_auth_repository.h)
set_target_properties(tst_captcha_dialog PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_compile_definitions(tst_captcha_dialog PRIVATE VQ_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data")
target_include_directories(tst_captcha_dialog PRIVATE ${VQ_LOGIN_TEST_INCLUDES})
target_link_libraries(tst_captcha_dialog PRIVATE Qt6::Test Qt6::Quick Qt6::WebEngineQuick vq_test_support fake_cloud app)
if(VQ_XVFB_RUN)
  add_test(NAME tst_captcha_dialog
    COMMAND ${VQ_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:tst_captcha_dialog>)
  set_tests_properties(tst_captcha_dialog PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1")
else()
  add_test(NAME tst_captcha_dialog COMMAND tst_captcha_dialog)
  set_tests_properties(tst_captcha_dialog PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
endif()

# The sign-in screens in a window over the fake cloud.
vq_add_test(tst_login_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_login_screen.cpp ${CMAKE_CURRENT_LIST_DIR}/login_harness.h
          ${CMAKE_SOURCE_DIR}/tests/qml/support/fake_auth_repository.h
  LIBS fake_cloud Qt6::Quick)
target_include_directories(tst_login_screen PRIVATE ${VQ_LOGIN_TEST_INCLUDES})

vq_add_test(tst_captcha_prompt SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_captcha_prompt.cpp)
target_include_directories(tst_captcha_prompt PRIVATE ${CMAKE_SOURCE_DIR}/app/ui/auth/view_models)
