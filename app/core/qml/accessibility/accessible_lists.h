#pragma once

class QAccessibleInterface;

namespace vq {

// Lists as screen readers count them. A reader tells a row's place as "N of M" from the row's
// node among its siblings: its index under its parent node and the number of that parent's
// children, every child counted, hidden ones and scroll bars included (Orca leaves out only
// separators). Qt Quick gives a row no parent of its own: the rows of a Column or ListView stand
// beside the headings, texts and buttons of the nearest item with a node, and a ListView's rows
// are only those it has made, so the counts were the page's, not the list's.
//
// A list is a ListView, GridView or positioner (Column, Row, Grid, Flow) that its QML gives the
// role of a list (`Accessible.role: Accessible.List`, and its name where the screen shows one).
// Its node lists its rows only: the nodes under it that show, in their order (a view's in the
// order of its model), without its scroll bars; a row a view has not made yet (out of sight) is
// counted by a stand-in node, hidden, so that the count is the model's. Put nothing but the rows
// in a list: a text or heading inside it would count as a row (a list's title stands above it).
//
// Choices as screen readers count them: a radio button's place ("2 of 4") is counted the same way,
// among its parent node's children. A group of choices is an item whose QML gives it the role of a
// grouping (`Accessible.role: Accessible.Grouping`): where its radio buttons stand among other
// nodes (the sidebar's pages among entries that open no page, a label, a heading), the radio
// buttons that show stand in a node of their own, a grouping named as the group, listed where the
// first of them stood; the other nodes stay where they are. A group that holds only its choices
// needs nothing more. Put one group's choices in one grouping: two groups in one would be counted
// as one.
//
// Called by installAccessibleControlActions; further calls do nothing.
void installAccessibleLists();

// The parent a screen reader is given for `node`, whose Qt Quick parent is `parent`: the node of
// the choices when `node` is a choice gathered into one (see above), else `parent`.
QAccessibleInterface *parentOfChoice(const QAccessibleInterface *node, QAccessibleInterface *parent);

} // namespace vq
