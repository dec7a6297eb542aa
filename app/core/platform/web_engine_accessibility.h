#pragma once

namespace vq {

// On Linux the web engine keeps its pages out of the accessibility tree unless told otherwise
// before it is set up, so a screen reader finds a web view without anything in it. This lets the
// pages in (unless the environment already decides); the engine still builds their tree only
// while a screen reader is on. Call before the engine is set up. Elsewhere it does nothing: the
// engine shows its pages to a screen reader there anyway.
void showWebPagesToScreenReaders();

} // namespace vq
