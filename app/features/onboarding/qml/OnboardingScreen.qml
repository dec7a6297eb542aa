import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Onboarding

// The page of "/onboarding": the top bar (three progress segments, back on the ready step, "跳过"),
// under it the current step's page, cross-faded when the step changes. The back key never pops it:
// it asks to skip, or goes back from the ready step. Chinese whatever the language setting.
Rectangle {
    id: root
    objectName: "onboarding-screen"

    required property OnboardingScreenState screenState
    readonly property OnboardingFlowViewModel flow: root.screenState.flow
    // The route is the one on top (a pushed page or the paywall's dialog page covers it otherwise).
    readonly property bool routeCurrent: root.StackView.view === null || root.StackView.status === StackView.Active
    readonly property real windowWidth: root.Window.width > 0 ? root.Window.width : root.width
    readonly property real windowHeight: root.Window.height > 0 ? root.Window.height : root.height
    readonly property bool twoColumns: OnboardingKit.twoColumns(root.windowWidth, root.windowHeight)
    // Steps, as the flow numbers them.
    readonly property int stepImport: 0
    readonly property int stepTargetJob: 1
    readonly property int stepAnalysis: 2
    readonly property int stepReady: 3
    readonly property int stepFinished: 4

    color: OnboardingKit.paper
    focus: true
    Keys.onBackPressed: event => {
        event.accepted = true
        root.screenState.systemBack()
    }
    Keys.onEscapePressed: event => {
        event.accepted = true
        root.screenState.systemBack()
    }

    Connections {
        target: root.screenState
        function onSkipConfirmationRequested() { skipDialog.open() }
    }

    // Where the flow is, as the progress shows it (read from the state: a step that changes tells
    // it before its bindings follow).
    function progressText(): string {
        return "第 " + root.screenState.filledSegments + " 步，共 3 步"
    }

    // The first stop of the Tab order inside `scope`, or null while it has none.
    function firstStopIn(scope: Item): Item {
        let at = scope
        for (let guard = 0; guard < 1000; ++guard) {
            at = at.nextItemInFocusChain(true)
            if (!at || at === scope)
                return null
            for (let up = at.parent; up; up = up.parent) {
                if (up === scope)
                    return at
            }
        }
        return null
    }
    // Whether the keyboard focus is on `item` or inside it.
    function focusWithin(item: Item): bool {
        for (let at = root.Window.activeFocusItem; at; at = at.parent) {
            if (at === item)
                return true
        }
        return false
    }
    // Asked by the navigator as the screen comes: the focus goes onto its step's first control, not
    // onto the top bar's 跳过. False while no step is made yet (the step takes it as it comes).
    function takeFocus(): bool {
        const page = stepHost.current
        const first = page ? root.firstStopIn(page) : null
        if (!first)
            return false
        first.forceActiveFocus(Qt.OtherFocusReason)
        return true
    }

    // The screen that becomes the page on top (its push over) puts the focus into its step,
    // unless the focus is there already. The call comes after the change, when the screen may
    // have gone with its page (a sign-out that replaces the whole stack).
    onRouteCurrentChanged: {
        const page = stepHost.current
        if (root.routeCurrent && page && !root.focusWithin(page))
            Qt.callLater(() => {
                if (stepHost && page)
                    stepHost.focusStep(page)
            })
    }

    // ---- Top bar ----
    Item {
        id: topBar
        objectName: "onboarding-top-bar"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: content.width
        height: 56

        AppIconButton {
            objectName: "onboarding-back"
            visible: root.screenState.backShown
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            iconColor: OnboardingKit.ink
            toolTip: "上一步"
            onClicked: root.screenState.goBack()
        }

        Row {
            id: progress
            objectName: "onboarding-progress"
            anchors.centerIn: parent
            spacing: 6
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.progressText()

            Repeater {
                model: 3
                Rectangle {
                    required property int index
                    readonly property bool filled: index < root.screenState.filledSegments
                    objectName: "onboarding-progress-segment-" + index
                    width: 28
                    height: 4
                    radius: 2
                    color: filled ? OnboardingKit.ink : OnboardingKit.border
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
            }
        }

        // Where the flow is, told to a screen reader as each step comes (it shows the step by its
        // progress and its title, which no control reads as the focus goes into the step): the
        // step that waits to be told (stepHost.awaitArrival), what it tells, and the control that
        // tells it, described by it (before its own description) while it keeps the focus.
        QtObject {
            id: arrival
            property Item page: null
            property string notice: ""
            property Item carrier: null
            property string own: ""
            // The control that told it, once the focus left it.
            property Item teller: null
        }
        Binding {
            target: arrival.carrier ? arrival.carrier.Accessible : null
            property: "description"
            value: arrival.own.length > 0 ? arrival.notice + "，" + arrival.own : arrival.notice
            when: arrival.carrier !== null
        }

        T.AbstractButton {
            id: skipButton
            objectName: "onboarding-skip"
            visible: root.screenState.skipShown
            enabled: root.screenState.skipEnabled
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: skipLabel.implicitWidth + 24
            implicitHeight: 36
            focusPolicy: Qt.TabFocus
            text: "跳过"
            Accessible.name: "跳过"
            opacity: enabled ? 1 : 0.45
            onClicked: root.screenState.requestSkip()

            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 8
                color: skipButton.down ? OnboardingKit.hairline : "transparent"
                FocusRing { control: skipButton; shown: skipButton.visualFocus }
            }
            contentItem: Text {
                id: skipLabel
                text: "跳过"
                color: OnboardingKit.muted
                font.family: AppTheme.sansFamily
                font.pixelSize: 15 * AppTheme.fontScale
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Accessible.ignored: true
            }
        }
    }

    // ---- Body ----
    Item {
        id: content
        objectName: "onboarding-content"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.twoColumns ? Math.min(1040, root.width - 160)
                               : Math.min(root.screenState.step === root.stepAnalysis ? 760 : 560, root.width)

        Item {
            id: body
            anchors.fill: parent
            anchors.topMargin: topBar.height

            Spinner {
                objectName: "onboarding-busy"
                anchors.centerIn: parent
                visible: root.screenState.busy
                color: OnboardingKit.markerAccent
                size: 28
            }

            Column {
                objectName: "onboarding-load-error"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 360)
                spacing: 16
                visible: !root.screenState.busy && root.flow.loadError.length > 0

                Text {
                    width: parent.width
                    text: root.flow.loadError
                    color: OnboardingKit.body
                    font.family: AppTheme.sansFamily
                    font.pixelSize: 15 * AppTheme.fontScale
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                AppButton {
                    objectName: "onboarding-retry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "重试"
                    variant: AppButton.Variant.Secondary
                    onClicked: root.screenState.retry()
                }
            }

            // The page of the step; a change of step cross-fades the two pages over 200 ms.
            Item {
                id: stepHost
                objectName: "onboarding-step"
                anchors.fill: parent

                property Item current: null
                property int currentStep: -1
                // The step whose page shows; -1 while busy, after a start failure and once finished.
                readonly property int wantedStep: !root.screenState.busy && root.flow.loadError.length === 0
                                                  && root.screenState.step !== root.stepFinished ? root.screenState.step : -1

                onWantedStepChanged: stepHost.swap()
                Component.onCompleted: stepHost.swap()

                function componentFor(step: int): Component {
                    switch (step) {
                    case root.stepImport: return importPage
                    case root.stepTargetJob: return targetJobPage
                    case root.stepAnalysis: return analysisPage
                    case root.stepReady: return readyPage
                    }
                    return null
                }

                function swap() {
                    if (stepHost.wantedStep === stepHost.currentStep)
                        return
                    if (fadeOut.running)
                        fadeOut.complete()
                    const old = stepHost.current
                    const component = stepHost.componentFor(stepHost.wantedStep)
                    stepHost.current = component ? component.createObject(stepHost, {width: stepHost.width, height: stepHost.height,
                                                                                   opacity: old ? 0 : 1}) : null
                    if (stepHost.current) {
                        stepHost.current.width = Qt.binding(() => stepHost.width)
                        stepHost.current.height = Qt.binding(() => stepHost.height)
                    }
                    stepHost.currentStep = stepHost.wantedStep
                    const page = stepHost.current
                    if (page) {
                        stepHost.awaitArrival(page)
                        Qt.callLater(() => stepHost.focusStep(page))
                    }
                    if (old) {
                        // The step on its way out is no longer read: the page is named by the
                        // step that came.
                        old.Accessible.ignored = true
                        // The focus goes into the step that came before the one that went is out
                        // of use, so that it never rests on nothing meanwhile (a reader told of
                        // the step as the focus moves twice would drop what it was told).
                        if (page)
                            stepHost.focusStep(page)
                        old.enabled = false
                        fadeOut.target = old
                        fadeOut.start()
                        if (stepHost.current) {
                            fadeIn.target = stepHost.current
                            fadeIn.restart()
                        }
                    }
                }

                // The page of a step that comes takes the keyboard focus on its first control, so
                // that a screen reader's user is in the step, told its name (the page's, a panel
                // named by its title) and that control; not while another page covers the screen,
                // which gives the focus back as it goes.
                function focusStep(page: Item) {
                    if (page !== stepHost.current || !root.routeCurrent)
                        return
                    const first = root.firstStopIn(page)
                    if (first)
                        first.forceActiveFocus(Qt.OtherFocusReason)
                }

                // The step shown, told once: where the flow is and the step's title. It is told
                // with the first control the focus comes to in the step, as that control's
                // description while it keeps the focus: a reader that falls behind on a slow
                // machine drops a notification that shows as the focus moves into a step (Orca
                // drops what shows while more than fifty events wait, as a step's page of many
                // nodes sends them), but never the focus and what it reads of the focused control.
                function awaitArrival(page: Item) {
                    arrival.carrier = null
                    arrival.teller = null
                    arrival.page = page
                    arrival.notice = root.progressText() + "，" + page.Accessible.name
                }
                // The control the focus comes to in the step that waits tells it, until the focus
                // leaves it (its own description is back then). The step is told once: the focus
                // that comes to another control of the step later tells nothing, unless the one
                // that told it went meanwhile (a layout made it again before a reader may have
                // heard it), and the control the focus comes to then tells it.
                function carryArrival() {
                    const focus = root.Window.activeFocusItem
                    if (arrival.carrier && focus === arrival.carrier)
                        return
                    if (arrival.carrier) {
                        arrival.teller = arrival.carrier
                        arrival.carrier = null
                    }
                    // On its way to a control (a scope that holds it for a moment) it tells nothing.
                    // (The step that waits is the one shown: the next replaces it as it comes, and
                    // the last is out of use once the flow ends, so no control in it has the focus.)
                    const page = arrival.page
                    if (!page || !focus || !focus.activeFocusOnTab || !root.focusWithin(page))
                        return
                    const teller = arrival.teller
                    if (teller && teller.visible && teller.enabled) {
                        arrival.page = null
                        return
                    }
                    arrival.teller = null
                    arrival.own = focus.Accessible.description
                    arrival.carrier = focus
                }

                Connections {
                    target: root.Window.window
                    function onActiveFocusItemChanged() { stepHost.carryArrival() }
                }

                NumberAnimation {
                    id: fadeIn
                    property: "opacity"
                    to: 1
                    duration: 200
                }
                NumberAnimation {
                    id: fadeOut
                    property: "opacity"
                    to: 0
                    duration: 200
                    onFinished: {
                        if (fadeOut.target)
                            fadeOut.target.destroy()
                        fadeOut.target = null
                    }
                }
            }
        }
    }

    Component {
        id: importPage
        OnboardingImportPage {
            flow: root.flow
            pageState: root.screenState.importPage
            routeCurrent: root.routeCurrent
        }
    }
    Component {
        id: targetJobPage
        OnboardingTargetJobPage {
            flow: root.flow
            routeCurrent: root.routeCurrent
        }
    }
    Component {
        id: analysisPage
        OnboardingAnalysisPage {
            flow: root.flow
            routeCurrent: root.routeCurrent
        }
    }
    Component {
        id: readyPage
        OnboardingReadyPage {
            flow: root.flow
            pageState: root.screenState.readyPage
            routeCurrent: root.routeCurrent
            onSkipRequested: reason => root.screenState.endWithSkip(reason)
        }
    }

    // ---- Skip confirmation ----
    AdaptiveAppDialog {
        id: skipDialog
        objectName: "onboarding-skip-dialog"
        title: "跳过新手引导？"
        maxWidth: OnboardingKit.dialogMaxWidth
        scrollable: false
        showCloseButton: false
        actions: [
            AppButton {
                objectName: "onboarding-skip-continue"
                label: "继续引导"
                variant: AppButton.Variant.Secondary
                compact: true
                onClicked: skipDialog.close()
            },
            AppButton {
                objectName: "onboarding-skip-confirm"
                label: "跳过"
                variant: AppButton.Variant.Primary
                compact: true
                onClicked: {
                    skipDialog.close()
                    root.screenState.endWithSkip("user")
                }
            }
        ]

        Text {
            width: parent ? parent.width : 0
            text: "跳过后不会再显示这个引导。之后随时可以在首页导入简历、开始面试。"
            color: OnboardingKit.body
            font.family: AppTheme.sansFamily
            font.pixelSize: 14 * AppTheme.fontScale
            lineHeight: 1.4
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
