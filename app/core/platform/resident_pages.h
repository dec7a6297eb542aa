#pragma once

#include <cstddef>

namespace vq {

// Gives back the resident pages of the file that `address` lies in (the library or program it is
// mapped from) which the process has not written to: what its start read of the file's code and
// constants. A page read again later comes back from the system's cache. A mapping that is
// writable, or holds a page the process has written (relocated pointers), is left as it is.
// Returns the bytes of the mappings given back; 0 where the system offers no such call.
std::size_t releaseUnwrittenPagesOfFileAt(const void *address);

} // namespace vq
