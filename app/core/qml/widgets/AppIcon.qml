import QtQuick
import QtQuick.Shapes

// One icon of the application's icon set, drawn as strokes on a 24 × 24 grid so it takes any size
// and colour.
Item {
    id: root

    // The icon's name (see the table below); an unknown name draws nothing.
    property string name
    property color color: "#17120E"
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    QtObject {
        id: icons

        readonly property var strokes: ({
            "arrow_forward": "M4 12 H19 M13 6 L19 12 L13 18",
            "arrow_back": "M20 12 H5 M11 6 L5 12 L11 18",
            "chevron_right": "M9 5 L16 12 L9 19",
            "close": "M6 6 L18 18 M18 6 L6 18",
            "check": "M5 12.5 L10 17.5 L19 7",
            "info": "M12 3 A9 9 0 1 0 12.01 3 Z M12 11 V17 M12 7.5 V7.6",
            "check_circle": "M12 3 A9 9 0 1 0 12.01 3 Z M8 12.5 L11 15.5 L16.5 9.5",
            "warning": "M12 3.5 L21.5 20 H2.5 Z M12 10 V14 M12 17 V17.1",
            "error": "M12 3 A9 9 0 1 0 12.01 3 Z M12 7.5 V13 M12 16.5 V16.6",
            "gavel": "M13.5 2.5 L21.5 10.5 M10.5 5.5 L18.5 13.5 M12 4 L20 12 M14.5 9.5 L4 20 M2.5 21.5 H12.5",
            "verified": "M12 2.5 L14.5 4.5 L17.7 4.3 L18.5 7.4 L21.2 9.2 L20 12 L21.2 14.8 L18.5 16.6 L17.7 19.7 L14.5 19.5 L12 21.5 L9.5 19.5 L6.3 19.7 L5.5 16.6 L2.8 14.8 L4 12 L2.8 9.2 L5.5 7.4 L6.3 4.3 L9.5 4.5 Z M8.5 12 L11 14.5 L15.5 9.5",
            "eye": "M2 12 C5 6.5 8.5 5 12 5 C15.5 5 19 6.5 22 12 C19 17.5 15.5 19 12 19 C8.5 19 5 17.5 2 12 Z M12 9 A3 3 0 1 0 12.01 9 Z",
            "eye_off": "M2 12 C5 6.5 8.5 5 12 5 C15.5 5 19 6.5 22 12 C19 17.5 15.5 19 12 19 C8.5 19 5 17.5 2 12 Z M12 9 A3 3 0 1 0 12.01 9 Z M3.5 3.5 L20.5 20.5",
            "expand_more": "M6 9 L12 15 L18 9",
            "search": "M10.5 4 A6.5 6.5 0 1 0 10.51 4 Z M15.3 15.3 L20.5 20.5",
            "settings": "M12 8.5 A3.5 3.5 0 1 0 12.01 8.5 Z M12 2.5 V5 M12 19 V21.5 M2.5 12 H5 M19 12 H21.5 M5.3 5.3 L7.1 7.1 M16.9 16.9 L18.7 18.7 M5.3 18.7 L7.1 16.9 M16.9 7.1 L18.7 5.3"
        })
    }

    Shape {
        width: 24
        height: 24
        visible: root.name in icons.strokes
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true
        transform: Scale {
            xScale: root.size / 24
            yScale: root.size / 24
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: icons.strokes[root.name] ?? ""
            }
        }
    }
}
