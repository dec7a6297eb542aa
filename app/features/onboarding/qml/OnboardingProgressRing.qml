pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Velmotin.Core
import Velmotin.Onboarding

// The preparation's ring: a hairline track and an arc in the marker accent from twelve o'clock,
// clockwise, that glides to each new value (320 ms, cubic 0.22, 1, 0.36, 1; at once when motion is
// reduced).
Item {
    id: root

    // 0 to 1.
    property real progress: 0
    // What the arc shows now (follows `progress` through the animation).
    property real shown: progress
    readonly property real stroke: 2.5

    implicitWidth: 26
    implicitHeight: 26
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Math.round(root.progress * 100) + "%"

    Behavior on shown {
        enabled: !AppTheme.reducedMotion
        NumberAnimation {
            duration: 320
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.22, 1, 0.36, 1, 1, 1]
        }
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: OnboardingKit.hairline
            strokeWidth: root.stroke
            fillColor: "transparent"
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (root.width - root.stroke) / 2
                radiusY: (root.height - root.stroke) / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: OnboardingKit.markerAccent
            strokeWidth: root.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (root.width - root.stroke) / 2
                radiusY: (root.height - root.stroke) / 2
                startAngle: -90
                sweepAngle: 360 * Math.max(0, Math.min(1, root.shown))
            }
        }
    }
}
