#pragma once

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
// Called by installAccessibleControlActions; further calls do nothing.
void installAccessibleLists();

} // namespace vq
