pragma ComponentBehavior: Bound
import QtQuick

// A chip of the expanded resume view: an icon and one line of text, at most 260 wide.
ResumePill {
    maxWidth: 260
}
