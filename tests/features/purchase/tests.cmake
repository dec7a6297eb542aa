# Buying points: the order service, the purchase view model, the payment panel's logic and the
# paywall on screen, over the fake cloud.
set(vq_purchase_rig ${CMAKE_CURRENT_LIST_DIR}/purchase_test_rig.h ${CMAKE_SOURCE_DIR}/tests/features/auth/account_test_rig.h)
foreach(suite tst_order_api tst_purchase_view_model tst_payment_panel)
  vq_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp ${vq_purchase_rig} LIBS fake_cloud vq_auth vq_purchase)
endforeach()
