include(${CMAKE_CURRENT_LIST_DIR}/../qml_sources.cmake)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/view_models)
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/view_models/landing_view_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_models/landing_view_model.h
)
vq_app_qml_sources(${CMAKE_CURRENT_LIST_DIR} QML_FILES
  widgets/LandingTexts.qml
  LandingScreen.qml
  widgets/AgreementLine.qml
  widgets/AgreementModal.qml
  widgets/BottomActionBar.qml
  widgets/CompactLandingView.qml
  widgets/ExpandedAgreementRow.qml
  widgets/ExpandedLandingView.qml
  widgets/ExpandedSection.qml
  widgets/FeatureRow.qml
  widgets/PlatformLogo.qml
  widgets/StatisticsRow.qml
  widgets/VoiceCard.qml
)
# The images the landing screen names, under their fixed asset names.
vq_app_qml_sources(${CMAKE_CURRENT_LIST_DIR}/../../assets RESOURCES
  vasterquill_app_logo.jpg
  platforms/dingtalk.png
  platforms/tencent-meeting.png
  platforms/feishu.png
  platforms/zoom.png
  platforms/teams.png
  platforms/google-meet.png
  avatars/frontend.svg
  avatars/java.svg
  avatars/pm.svg
)
