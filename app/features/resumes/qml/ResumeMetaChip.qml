pragma ComponentBehavior: Bound
import QtQuick

// A chip of an entry of the expanded resume view (its duration, its place): an icon and one line
// of text, at most 260 wide.
ResumePill {
    maxWidth: 260
}
