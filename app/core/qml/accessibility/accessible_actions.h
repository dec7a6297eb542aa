#pragma once

namespace vq {

// Makes every control of the application's screens that stands on Qt Quick's AbstractButton (the
// shared widgets AppButton, AppIconButton, TextLink, AppCheckBox and AppListRow, and the tabs,
// rows and buttons built on the templates directly) act on the actions that screen readers and
// voice control send (AT-SPI "Press" and "Toggle", UI Automation's Invoke and Toggle) exactly as
// on a tap: a disabled or hidden control ignores them; a check box reports its wish through its
// own `toggled`; the control's `clicked` handler runs.
//
// Qt 6.4's controls list a press action (buttons, check boxes) but do nothing on it, and tabs and
// list rows offer none; with this, every such control offers "Press" (check boxes and switches
// "Toggle" as well) and carries it out the way Space does. Besides, for buttons, sliders and text
// fields: while an open modal dialog or sheet covers them they read disabled and ignore every
// action (a tap could not reach them either); a slider reports its range and takes a value set or
// stepped by a screen reader as the user's move; a password field gives no one its text, and is named by its `accessibleName`
// property (Qt withholds the `Accessible.name` of a password field); a combo box takes "Press" as a
// tap (its list opens or closes), reports its choice as its value and as its text (where readers on Linux look for it), and its list's rows read
// selectable, the current one selected and checked. A popup whose QML declares an `accessibleRole`
// (an int of the Accessible roles) reads as that role instead of a dialog. The window and the containers list the texts
// they show as nodes of their own (revealTextsUnder). Called
// before the first QML view is built; further calls do nothing. Controls handle a tap in `onClicked` (or a check box's
// `toggled`) only: an `Accessible.onPressAction` handler of their own would run besides it.
void installAccessibleControlActions();

} // namespace vq
