pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Home

// The rating prompt: how is it going (three faces), then a comment. Neither closes by a tap outside.
Item {
    id: root

    // None when the build has no rating service.
    property RatingPrompt prompt
    property int score: 1

    anchors.fill: parent

    Connections {
        target: root.prompt
        function onRatingRequested() { rating.get().open() }
    }

    // Both dialogs are made when first asked for.
    DialogOnDemand {
        id: rating
        owner: root
        component: AdaptiveAppDialog {
            id: ratingDialog
            objectName: "rating-dialog"
            title: L.t("您的体验如何？", "How's your experience?")
            maxWidth: 420
            barrierDismissible: false
            showCloseButton: false
            Column {
                width: parent.width
                spacing: 0
                Text {
                    width: parent.width
                    text: L.t("您的评价对我们非常重要，它能帮助我们改进产品，为您提供更好的服务。",
                              "Your rating is important to us. It helps us improve our product and provide better service.")
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: "#46403A"
                }
                Item { width: 1; height: 24 }
                Row {
                    width: parent.width
                    Repeater {
                        model: [
                            { score: 0, zh: "差", en: "Poor", color: "#DC2626", icon: "thumb_down" },
                            { score: 1, zh: "一般", en: "Average", color: "#F59E0B", icon: "thumb_up_outline" },
                            { score: 2, zh: "好", en: "Good", color: "#18A957", icon: "thumb_up" }
                        ]
                        delegate: T.AbstractButton {
                            id: face
                            required property var modelData
                            objectName: "rating-" + modelData.score
                            width: parent.width / 3
                            height: 64
                            Accessible.name: L.t(modelData.zh, modelData.en)
                            onClicked: {
                                root.score = modelData.score
                                ratingDialog.close()
                                feedback.get().open()
                            }
                            background: Rectangle { radius: 8; color: face.hovered ? "#F5F1EB" : "transparent" }
                            contentItem: Column {
                                spacing: 4
                                AppIcon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: face.modelData.icon
                                    size: 28
                                    color: face.modelData.color
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: L.t(face.modelData.zh, face.modelData.en)
                                    font.pixelSize: 12
                                    color: "#46403A"
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    DialogOnDemand {
        id: feedback
        owner: root
        component: AdaptiveAppDialog {
            id: feedbackDialog
            objectName: "feedback-dialog"
            title: L.t("告诉我们更多", "Tell us more")
            maxWidth: 460
            barrierDismissible: false
            showCloseButton: false
            // Empty each time it opens.
            onAboutToShow: feedbackField.text = ""
            actions: [
                AppButton {
                    objectName: "feedback-close"
                    compact: true
                    variant: AppButton.Variant.Text
                    label: L.t("关闭", "Close")
                    onClicked: {
                        feedbackDialog.close()
                        root.prompt?.close(root.score)
                    }
                },
                AppButton {
                    objectName: "feedback-send"
                    compact: true
                    label: L.t("发送", "Send")
                    onClicked: {
                        feedbackDialog.close()
                        root.prompt?.send(root.score, feedbackField.text)
                    }
                }
            ]
            Column {
                width: parent.width
                spacing: 16
                Text {
                    width: parent.width
                    text: L.t("请告诉我们您的建议，我们将努力改进。", "Please tell us your suggestions, we will work hard to improve.")
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    color: "#46403A"
                }
                Rectangle {
                    width: parent.width
                    height: 5 * 20 + 16
                    radius: 8
                    border.color: feedbackField.activeFocus ? "#17120E" : "#ECE7E1"
                    TextEdit {
                        id: feedbackField
                        objectName: "feedback-field"
                        anchors.fill: parent
                        anchors.margins: 8
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 14
                        color: "#17120E"
                        clip: true
                        Text {
                            visible: feedbackField.text === ""
                            text: L.t("在此输入您的反馈...", "Enter your feedback...")
                            font.pixelSize: 14
                            color: "#9A928A"
                        }
                    }
                }
            }
        }
    }
}
