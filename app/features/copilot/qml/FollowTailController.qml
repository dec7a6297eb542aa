pragma ComponentBehavior: Bound
import QtQuick

// Keeps a vertical list pinned to its end while the user is at (or within 100 of) its end, stops
// following as soon as the user scrolls away, and then only records that content arrived below
// (`pending`: the owner shows the pill). The owner calls markContentChanged() when its content
// changed in a way that should move the list.
QtObject {
    id: root

    required property Flickable list
    // The tail threshold: content below the view of at most this much counts as the end.
    readonly property real tailThreshold: 100
    property bool following: true
    property bool pending: false
    property bool programmatic: false
    property bool disposed: false
    // A follow scroll is under way (its jumps and its animation).
    readonly property bool scrolling: frameTimer.running || rejumpTimer.running || animateTimer.running || animation.running

    readonly property real maxContentY: root.list ? Math.max(root.list.originY, root.list.originY + root.list.contentHeight
                                                              + root.list.topMargin + root.list.bottomMargin - root.list.height
                                                              - root.list.topMargin) : 0
    readonly property real distanceToTail: root.list ? Math.max(0, root.maxContentY - root.list.contentY) : 0

    function markContentChanged(): void {
        if (root.disposed) {
            return
        }
        if (root.following) {
            root.pending = false
            root.scheduleFollowScroll()
        } else {
            root.pending = true
        }
    }

    function restoreFollowAndScroll(): void {
        root.following = true
        root.pending = false
        root.scheduleFollowScroll()
    }

    function dispose(): void {
        root.disposed = true
        frameTimer.stop()
        rejumpTimer.stop()
        animateTimer.stop()
        animation.stop()
    }

    function scheduleFollowScroll(): void {
        if (root.disposed || frameTimer.running) {
            return
        }
        frameTimer.start()
    }

    function jumpToTail(): void {
        if (root.disposed || !root.list || root.list.height <= 0) {
            return
        }
        root.programmatic = true
        const view = root.list
        if (typeof view.positionViewAtEnd === "function") {
            view.positionViewAtEnd()
        }
        root.list.contentY = root.maxContentY
        Qt.callLater(root.clearProgrammatic)
        root.recheckTail()
    }

    function clearProgrammatic(): void {
        root.programmatic = animation.running
    }

    function recheckTail(): void {
        if (!root.disposed && root.list && root.distanceToTail <= root.tailThreshold) {
            root.following = true
            root.pending = false
        }
    }

    // A scroll that the controller did not make.
    function userScrolled(): void {
        if (root.disposed || root.programmatic) {
            return
        }
        if (root.distanceToTail <= root.tailThreshold) {
            root.following = true
            root.pending = false
        } else {
            root.following = false
        }
    }

    property Connections listConnections: Connections {
        target: root.list
        function onContentYChanged() { root.userScrolled() }
        // The user's drag or flick interrupts the controller's own follow scroll: from then on
        // the list moves under the user's hand, and its moves are read as the user's.
        function onMovementStarted() { root.interruptFollowScroll() }
    }

    function interruptFollowScroll(): void {
        frameTimer.stop()
        rejumpTimer.stop()
        animateTimer.stop()
        if (animation.running) {
            animation.stop()
        }
        root.programmatic = false
    }

    // After the next frame: jump, jump again 50 ms later, animate 100 ms later.
    property Timer frameTimer: Timer {
        id: frameTimer
        interval: 0
        onTriggered: {
            if (root.disposed || !root.following) {
                return
            }
            root.jumpToTail()
            rejumpTimer.restart()
            animateTimer.restart()
        }
    }
    property Timer rejumpTimer: Timer {
        id: rejumpTimer
        interval: 50
        onTriggered: if (root.following && !root.disposed) root.jumpToTail()
    }
    property Timer animateTimer: Timer {
        id: animateTimer
        interval: 100
        onTriggered: {
            if (!root.following || root.disposed || !root.list) {
                return
            }
            root.programmatic = true
            animation.to = root.maxContentY
            animation.restart()
        }
    }
    property NumberAnimation animation: NumberAnimation {
        id: animation
        target: root.list
        property: "contentY"
        duration: 150
        easing.type: Easing.OutCubic
        onStopped: {
            root.programmatic = false
            root.recheckTail()
        }
    }
}
