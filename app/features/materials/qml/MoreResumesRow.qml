pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Materials

// The all-resumes list's last row while pages remain: a spinner that asks for the next page each
// time it comes into view.
Item {
    id: root

    required property MaterialsScreenState screenState
    // The row is scrolled into view.
    property bool inView: true
    // The list whose end this row stands for.
    property ListView view: null

    function loadWhenSeen() {
        if (root.visible && root.inView) root.screenState.loadMoreResumes()
    }

    objectName: "resume-list-all-more"
    visible: root.screenState.hasMoreResumes
    implicitHeight: root.visible ? 72 : 0
    onVisibleChanged: root.loadWhenSeen()
    onInViewChanged: root.loadWhenSeen()
    Component.onCompleted: root.loadWhenSeen()
    Connections {
        target: root.screenState
        // Rows that have just arrived are laid out before `inView` is read: until then it still
        // says what it said before they came, and each page that arrived would ask for the next.
        function onResumesChanged() {
            if (root.view) root.view.forceLayout()
            root.loadWhenSeen()
        }
    }

    Column {
        visible: root.visible
        anchors.centerIn: parent
        spacing: 6
        Spinner { anchors.horizontalCenter: parent.horizontalCenter; size: 24; color: AppTheme.accent }
        Text { text: "正在加载中"; font: AppTheme.bodySmall; color: AppTheme.secondaryText }
    }
}
