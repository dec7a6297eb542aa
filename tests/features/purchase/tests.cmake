# Buying points: the order service, the purchase view model, the payment panel's logic and the
# paywall on screen, over the fake cloud.
set(vq_purchase_rig ${CMAKE_CURRENT_LIST_DIR}/purchase_test_rig.h ${CMAKE_SOURCE_DIR}/tests/features/auth/account_test_rig.h)
foreach(suite tst_order_api tst_purchase_view_model tst_payment_panel tst_paywall_state)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp ${vq_purchase_rig} LIBS vq_test_account_doubles fake_cloud vq_auth vq_purchase)
endforeach()

# The paywall in the application's root view; the QR code on screen is read back with zxing-cpp.
find_package(ZXing REQUIRED)
vq_add_test(tst_paywall_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_paywall_screen.cpp ${CMAKE_CURRENT_LIST_DIR}/paywall_harness.h ${vq_purchase_rig}
  LIBS vq_test_account_doubles vq_test_home_services_doubles vq_test_settings_doubles fake_cloud vq_shell vq_purchase ZXing::ZXing Qt6::Quick)
vq_add_test(tst_qr_code SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_qr_code.cpp LIBS vq_purchase ZXing::ZXing)
