pragma ComponentBehavior: Bound
import QtQuick

// A chip of an entry of the expanded resume view (its duration, its place): an icon and one line
// of text, at most 260 wide; a paragraph of the resume to screen readers, as the view's other texts
// (ExpandedResumeItem says why).
ResumePill {
    maxWidth: 260
    Accessible.role: Accessible.Paragraph
}
