pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.JdAnalysis

// While an attempt's detail is fetched: its title and status when both are known, then a card with
// a centred spinner.
Column {
    id: root

    property string title
    // -1: unknown.
    property int status: -1

    spacing: 24

    JdReportHeader {
        visible: root.title !== "" && root.status >= 0
        width: root.width
        title: root.title
        status: Math.max(0, root.status)
    }
    AppCard {
        objectName: "jd-analysis-report-loading"
        width: root.width
        height: 160
        Spinner {
            anchors.centerIn: parent
            size: 22
            color: AppTheme.accent
        }
    }
}
