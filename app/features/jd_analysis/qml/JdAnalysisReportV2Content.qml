pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.JdAnalysis

// A schema-2 report on its own page: the summary card (role, conclusion, the questions most likely
// to come first, the stated requirements, the action), the interview topics, the fundamentals that
// may come up, the questions to ask the employer, the submitted job description, the disclaimer and
// the AI-generated notice. A first question scrolls its topic card into view (320 ms, at once with
// reduced motion); the initial topic is brought into view once, after the first frames.
// Laid out in parts (`partKeys` given, as onboarding shows it), each part stands under the owner's
// key, the topics are large and without a heading, and the job description and disclaimer are left
// out; the owner then follows a first question's link itself (`topicRequested`).
// Screen readers going by Tab read the report: the summary, each topic, the fundamentals and the
// questions to ask are stops of the Tab order, each a section named by its title and described by
// what it says; the submitted description is read with its disclosure while open, and the
// disclaimer is a stop of its own.
Column {
    id: root

    // jdReportV2ToVariant of the report.
    required property var report
    property bool showDisclaimer: true
    property bool showAction: false
    property var initialTopicIndex
    property Flickable flickable
    // "ReportPart(ReportPartKind.topic, 2)" → object name of that part's wrapper; the part layout
    // when set.
    property var partKeys: null
    // When set, following a link to a topic is handed to topicRequested() instead of scrolling.
    property bool hasTopicCallback: false

    signal useForInterview()
    signal topicRequested(int index)
    // The initial topic has been brought into view.
    signal initialTopicShown()

    readonly property bool wide: root.width >= 640
    readonly property bool partLayout: root.partKeys !== null && root.partKeys !== undefined
    readonly property int topicCount: root.report.topics.length
    property bool originalExpanded: false

    spacing: 0

    function partKey(kind: string, index: int): string {
        if (!root.partLayout)
            return ""
        return root.partKeys["ReportPart(ReportPartKind." + kind + ", " + index + ")"] ?? ""
    }

    // Scrolls topic `index`'s card to the start of the visible area, or hands the index to the owner.
    function openTopic(index: int) {
        if (root.hasTopicCallback) {
            root.topicRequested(index)
            return
        }
        const card = topicRepeater.itemAt(index)
        if (!card || !root.flickable)
            return
        const target = card.mapToItem(root.flickable.contentItem, 0, 0).y
        const limit = Math.max(0, root.flickable.contentHeight - root.flickable.height)
        const y = Math.max(0, Math.min(target, limit))
        scroll.stop()
        if (AppTheme.reducedMotion) {
            root.flickable.contentY = y
        } else {
            scroll.to = y
            scroll.start()
        }
    }

    NumberAnimation {
        id: scroll
        target: root.flickable
        property: "contentY"
        duration: 320
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
    }

    // The initial topic: after the end of the next frame, and once more, so the content is laid out.
    property int framesToWait: 2
    Connections {
        id: frames
        target: root.hostWindow
        enabled: root.framesToWait > 0 && root.initialTopicIndex !== undefined && root.initialTopicIndex !== null
                 && root.initialTopicIndex >= 0 && root.initialTopicIndex < root.topicCount
        function onAfterAnimating() {
            root.framesToWait -= 1
            if (root.framesToWait > 0) {
                root.hostWindow.requestUpdate()
            } else if (root.visible) {
                root.openTopic(root.initialTopicIndex)
                root.initialTopicShown()
            }
        }
    }
    // The window the report is shown in (a QQuickView is no QML Window, hence var).
    readonly property var hostWindow: root.Window.window
    onInitialTopicIndexChanged: if (frames.enabled && root.hostWindow) root.hostWindow.requestUpdate()
    onHostWindowChanged: if (frames.enabled && root.hostWindow) root.hostWindow.requestUpdate()
    Component.onCompleted: if (frames.enabled && root.hostWindow) root.hostWindow.requestUpdate()

    // The summary card.
    Item {
        objectName: root.partKey("summary", 0)
        width: root.width
        height: summaryCard.height
        AppCard {
            id: summaryCard
            objectName: "jd-analysis-v2-summary"
            width: root.width
            padding: root.wide ? 28 : 20
            activeFocusOnTab: true
            Accessible.role: Accessible.Section
            Accessible.name: L.t("岗位情报", "Role brief")
            Accessible.description: [root.report.roleName, root.report.conclusion,
                                     root.report.requiredItems.length > 0 || root.report.bonusItems.length > 0 ? L.t("JD 写的硬性条件", "Requirements stated in the JD") : "",
                                     root.report.requiredItems.length > 0 ? L.t("必需：", "Required: ") + root.report.requiredItems.join(L.t("、", ", ")) : "",
                                     root.report.bonusItems.length > 0 ? L.t("加分：", "Bonus: ") + root.report.bonusItems.join(L.t("、", ", ")) : ""]
                                    .filter(part => part !== "").join("\n")
            Accessible.focusable: true
            FocusRing {
                // On the card, around it (its content lies inside the padding).
                parent: summaryCard
                control: summaryCard
                controlRadius: summaryCard.radius
                shown: summaryCard.activeFocus
            }
            Column {
                width: root.width - 2 * (root.wide ? 28 : 20)
                spacing: 16

                Flow {
                    width: parent.width
                    spacing: 10
                    Text {
                        text: L.t("岗位情报", "Role brief")
                        font: AppTheme.fixedFont(12, 600)
                        color: AppTheme.mutedText
                        height: roleChip.visible ? roleChip.height : implicitHeight
                        verticalAlignment: Text.AlignVCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Rectangle {
                        id: roleChip
                        objectName: "jd-analysis-v2-role"
                        visible: root.report.roleName !== ""
                        width: Math.min(roleText.implicitWidth + 16, parent.width)
                        height: roleText.implicitHeight + 6
                        radius: height / 2
                        color: "#F1ECE4"
                        Text {
                            id: roleText
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 16)
                            text: root.report.roleName
                            font: AppTheme.fixedFont(12, 600)
                            color: AppTheme.ink
                            elide: Text.ElideRight
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
                Text {
                    objectName: "jd-analysis-v2-conclusion"
                    visible: root.report.conclusion !== ""
                    width: parent.width
                    text: root.report.conclusion
                    font: AppTheme.fixedFont(root.wide ? 24 : 20, 600, true)
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                    lineHeight: 1.25
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Column {
                    visible: root.report.firstQuestions.length > 0
                    width: parent.width
                    spacing: 8
                    // The hint beside the title, or under it where the two do not fit on one line
                    // (the longer English title).
                    Flow {
                        width: parent.width
                        spacing: 8
                        Text {
                            id: firstQuestionsTitle
                            objectName: "jd-analysis-v2-first-questions-title"
                            width: Math.min(implicitWidth, parent.width)
                            text: JdAnalysisFormat.firstQuestionsTitle(root.report.firstQuestions.length, L.zh)
                            font: AppTheme.fixedFont(14, 700)
                            color: AppTheme.ink
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            // On the title's baseline: the hint's font is smaller.
                            topPadding: Math.max(0, firstQuestionsTitle.baselineOffset - hintMetrics.ascent)
                            width: Math.min(implicitWidth, parent.width)
                            wrapMode: Text.Wrap
                            text: L.t("点开看怎么准备", "Tap to see how to prepare")
                            font: AppTheme.fixedFont(12)
                            color: AppTheme.mutedText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            FontMetrics {
                                id: hintMetrics
                                font: AppTheme.fixedFont(12)
                            }
                        }
                    }
                    Repeater {
                        model: root.report.firstQuestions
                        delegate: T.AbstractButton {
                            id: first
                            required property var modelData
                            required property int index
                            objectName: "jd-analysis-v2-first-question-" + first.index
                            width: root.width - 2 * (root.wide ? 28 : 20)
                            implicitHeight: firstRow.implicitHeight + 20
                            focusPolicy: Qt.TabFocus
                            text: first.modelData.text
                            Accessible.name: (first.index + 1) + ". " + first.modelData.text
                            // The type tag it shows.
                            Accessible.description: firstTag.visible ? firstTag.label : ""
                            onClicked: root.openTopic(first.modelData.topicIndex)
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            background: Item {
                                Rectangle {
                                    visible: first.index > 0
                                    width: parent.width
                                    height: 1
                                    color: AppTheme.border
                                }
                                FocusRing { control: first; controlRadius: 6; shown: first.visualFocus }
                            }
                            contentItem: Item {}
                            Row {
                                id: firstRow
                                y: 10
                                width: parent.width
                                spacing: 10
                                Text {
                                    text: String(first.index + 1)
                                    font: AppTheme.fixedFont(16, 600, true)
                                    color: AppTheme.accent
                                }
                                Flow {
                                    width: parent.width - 40
                                    spacing: 6
                                    JdQuestionTypeTag {
                                        id: firstTag
                                        visible: first.modelData.type !== ""
                                        type: first.modelData.type
                                    }
                                    Text {
                                        width: Math.min(implicitWidth, parent.width)
                                        text: first.modelData.text
                                        font: AppTheme.fixedFont(14)
                                        color: AppTheme.ink
                                        wrapMode: Text.Wrap
                                    }
                                }
                            }
                        }
                    }
                }

                // The stated requirements: "必需" and "加分" rows (only those with items).
                Column {
                    id: requirements
                    objectName: "jd-analysis-v2-requirements"
                    visible: root.report.requiredItems.length > 0 || root.report.bonusItems.length > 0
                    width: parent.width
                    spacing: 10
                    readonly property real labelWidth: Math.max(requiredLabel.implicitWidth, bonusLabel.implicitWidth)
                    Text {
                        text: L.t("JD 写的硬性条件", "Requirements stated in the JD")
                        font: AppTheme.fixedFont(14, 700)
                        color: AppTheme.ink
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Row {
                        visible: root.report.requiredItems.length > 0
                        width: parent.width
                        spacing: 12
                        Text {
                            id: requiredLabel
                            width: requirements.labelWidth
                            text: L.t("必需", "Required")
                            font: AppTheme.fixedFont(13, 600)
                            color: AppTheme.ink
                            topPadding: 4
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Flow {
                            objectName: "jd-analysis-v2-requirements-required"
                            width: parent.width - requirements.labelWidth - 12
                            spacing: 6
                            Repeater {
                                model: root.report.requiredItems
                                delegate: Rectangle {
                                    id: requiredChip
                                    required property string modelData
                                    width: Math.min(requiredText.implicitWidth + 16, parent.width)
                                    height: requiredText.implicitHeight + 8
                                    radius: 6
                                    color: "#F1ECE4"
                                    Text {
                                        id: requiredText
                                        x: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - 16
                                        text: requiredChip.modelData
                                        font: AppTheme.fixedFont(13)
                                        color: AppTheme.ink
                                        wrapMode: Text.Wrap
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                    }
                                }
                            }
                        }
                    }
                    Row {
                        visible: root.report.bonusItems.length > 0
                        width: parent.width
                        spacing: 12
                        Text {
                            id: bonusLabel
                            width: requirements.labelWidth
                            text: L.t("加分", "Bonus")
                            font: AppTheme.fixedFont(13, 600)
                            color: AppTheme.secondaryText
                            topPadding: 4
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Flow {
                            objectName: "jd-analysis-v2-requirements-bonus"
                            width: parent.width - requirements.labelWidth - 12
                            spacing: 6
                            Repeater {
                                model: root.report.bonusItems
                                delegate: Rectangle {
                                    id: bonusChip
                                    required property string modelData
                                    width: Math.min(bonusText.implicitWidth + 16, parent.width)
                                    height: bonusText.implicitHeight + 8
                                    radius: 6
                                    color: AppTheme.white
                                    border.width: 1
                                    border.color: AppTheme.border
                                    Text {
                                        id: bonusText
                                        x: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - 16
                                        text: bonusChip.modelData
                                        font: AppTheme.fixedFont(13)
                                        color: AppTheme.secondaryText
                                        wrapMode: Text.Wrap
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                    }
                                }
                            }
                        }
                    }
                }

                AppButton {
                    objectName: "jd-analysis-v2-use-for-interview"
                    visible: root.showAction
                    label: L.t("带这份 JD 去面试", "Interview with this JD")
                    icon.name: "play"
                    onClicked: root.useForInterview()
                }
            }
        }
    }

    // Topics.
    Item { visible: !root.partLayout; width: 1; height: root.topicCount === 0 ? 14 : 36 }
    Item { visible: root.partLayout && root.topicCount > 0; width: 1; height: 56 }
    AppCard {
        objectName: "jd-analysis-v2-no-topics"
        visible: root.topicCount === 0 && !root.partLayout
        width: root.width
        padding: 20
        Text {
            width: root.width - 40
            text: L.t("这份 JD 信息太少，暂时看不出面试重点。补充完整的职责和任职要求后再分析一次。",
                      "This JD has too little detail to show what the interview will focus on. Add the full responsibilities and requirements, then analyze again.")
            font: AppTheme.fixedFont(14)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    JdSectionHeading {
        visible: root.topicCount > 0 && !root.partLayout
        width: root.width
        title: L.t("面试重点", "Interview focus")
        subtitle: L.t("按面试官花的时间排序 · " + root.topicCount + " 个", "By interviewer time spent · " + root.topicCount)
    }
    Column {
        visible: root.topicCount > 0
        width: root.width
        spacing: root.partLayout ? 56 : 14
        Repeater {
            id: topicRepeater
            model: root.report.topics
            delegate: Item {
                id: topicPart
                required property var modelData
                required property int index
                objectName: root.partKey("topic", topicPart.index)
                width: root.width
                height: topicCard.height
                JdTopicCard {
                    id: topicCard
                    index: topicPart.index
                    width: root.width
                    topic: topicPart.modelData
                    wide: root.wide
                    large: root.partLayout
                }
            }
        }
    }

    // Fundamentals.
    Item { visible: root.report.knowledgeChecklist.length > 0; width: 1; height: root.partLayout ? 56 : 36 }
    Column {
        objectName: root.partKey("checklist", 0)
        width: root.width
        JdSectionHeading {
            visible: root.report.knowledgeChecklist.length > 0
            width: root.width
            large: root.partLayout
            title: L.t("可能顺带问到的基础题", "Fundamentals that may come up")
            subtitle: L.t("按 JD 里的技术和名词 · " + root.report.knowledgeChecklist.length + " 题",
                          "From the tools and terms in the JD · " + root.report.knowledgeChecklist.length)
        }
        AppCard {
            id: checklist
            objectName: "jd-analysis-v2-checklist"
            visible: root.report.knowledgeChecklist.length > 0
            width: root.width
            padding: 0
            activeFocusOnTab: true
            Accessible.role: Accessible.Section
            Accessible.name: L.t("可能顺带问到的基础题", "Fundamentals that may come up")
            Accessible.description: root.report.knowledgeChecklist.map(item => item.number + " " + item.text).join("\n")
            Accessible.focusable: true
            FocusRing { parent: checklist; control: checklist; controlRadius: checklist.radius; shown: checklist.activeFocus }
            Column {
                width: root.width
                Repeater {
                    model: root.report.knowledgeChecklist
                    delegate: Item {
                        id: checkItem
                        required property var modelData
                        required property int index
                        width: root.width
                        height: checkText.implicitHeight + 24
                        Rectangle { visible: checkItem.index > 0; width: parent.width; height: 1; color: AppTheme.border }
                        Text {
                            id: checkNumber
                            objectName: "jd-analysis-v2-checklist-number"
                            x: 18
                            y: 12
                            text: checkItem.modelData.number
                            font: AppTheme.fixedFont(13, 600)
                            color: AppTheme.mutedText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            id: checkText
                            x: 18 + 36
                            y: 12
                            width: parent.width - 36 - 36
                            text: checkItem.modelData.text
                            font: AppTheme.fixedFont(14)
                            color: AppTheme.ink
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }
    }

    // Questions for the employer.
    Item { visible: root.report.askEmployer.length > 0; width: 1; height: root.partLayout ? 56 : 36 }
    Column {
        objectName: root.partKey("askEmployer", 0)
        width: root.width
        JdSectionHeading {
            visible: root.report.askEmployer.length > 0
            width: root.width
            large: root.partLayout
            title: L.t("面试前可以问清楚的", "Worth asking before the interview")
            subtitle: L.t("JD 没写，可以直接问 HR 或面试官", "Not in the JD; ask HR or the interviewer")
        }
        AppCard {
            id: askEmployer
            objectName: "jd-analysis-v2-ask-employer"
            visible: root.report.askEmployer.length > 0
            width: root.width
            padding: 0
            activeFocusOnTab: true
            Accessible.role: Accessible.Section
            Accessible.name: L.t("面试前可以问清楚的", "Worth asking before the interview")
            Accessible.description: root.report.askEmployer.map((question, index) => (index + 1) + " " + question).join("\n")
            Accessible.focusable: true
            FocusRing { parent: askEmployer; control: askEmployer; controlRadius: askEmployer.radius; shown: askEmployer.activeFocus }
            Column {
                width: root.width
                Repeater {
                    model: root.report.askEmployer
                    delegate: Item {
                        id: askItem
                        required property string modelData
                        required property int index
                        width: root.width
                        height: askText.implicitHeight + 24
                        Rectangle { visible: askItem.index > 0; width: parent.width; height: 1; color: AppTheme.border }
                        Text {
                            x: 18
                            y: 10
                            text: String(askItem.index + 1)
                            font: AppTheme.fixedFont(16, 600, true)
                            color: AppTheme.accent
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            id: askText
                            x: 18 + 30
                            y: 12
                            width: parent.width - 30 - 36
                            text: askItem.modelData
                            font: AppTheme.fixedFont(14)
                            color: AppTheme.ink
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }
    }

    // The submitted job description.
    Item { visible: root.report.jdText !== "" && !root.partLayout; width: 1; height: 14 }
    AppCard {
        objectName: "jd-analysis-v2-original-jd"
        visible: root.report.jdText !== "" && !root.partLayout
        width: root.width
        padding: 18
        Column {
            width: root.width - 36
            spacing: 10
            JdDisclosureToggle {
                objectName: "jd-analysis-v2-original-jd-toggle"
                width: parent.width
                open: root.originalExpanded
                label: L.t("原始 JD", "Original JD")
                trailingText: root.originalExpanded ? L.t("收起", "Hide") : L.t("展开", "Show")
                shownText: root.report.jdText
                onClicked: root.originalExpanded = !root.originalExpanded
                Rectangle {
                    objectName: "jd-analysis-v2-source-tag"
                    visible: root.report.fromScreenshots
                    width: sourceText.implicitWidth + 12
                    height: sourceText.implicitHeight + 4
                    radius: 4
                    color: "#F1ECE4"
                    Text {
                        id: sourceText
                        anchors.centerIn: parent
                        text: L.t("从截图识别", "Read from screenshots")
                        font: AppTheme.fixedFont(11, 500)
                        color: AppTheme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            Item {
                width: parent.width
                clip: true
                height: root.originalExpanded ? jdText.implicitHeight : 0
                visible: height > 0
                Behavior on height {
                    enabled: !AppTheme.reducedMotion
                    NumberAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 1, 0.36, 1, 1, 1] }
                }
                Text {
                    id: jdText
                    objectName: "jd-analysis-v2-original-jd-text"
                    width: parent.width
                    text: root.report.jdText
                    font: AppTheme.fixedFont(13)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Item { visible: root.showDisclaimer && !root.partLayout; width: 1; height: 24 }
    Text {
        id: disclaimer
        objectName: "jd-analysis-v2-disclaimer"
        visible: root.showDisclaimer && !root.partLayout
        width: root.width
        activeFocusOnTab: true
        Accessible.focusable: true
        text: L.t("以上根据 JD 和行业常识推测，实际面试不一定都会问到；分析只看 JD，没有结合你的简历。",
                  "This is inferred from the JD and common industry practice, and a real interview may not cover all of it. The analysis reads only the JD, not your resume.")
        font: AppTheme.fixedFont(12)
        color: AppTheme.mutedText
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        FocusRing { control: disclaimer; controlRadius: 4; shown: disclaimer.activeFocus }
    }
    Item { width: 1; height: 24 }
    AiGeneratedNotice {
        width: root.width
    }
}
