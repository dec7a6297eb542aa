#pragma once

#include <QString>

namespace vq {

// Files that must stay the current user's alone (a downloaded installer and its folder).

// True when `path` exists, is not a link, belongs to the current user and (where permissions are
// POSIX) nobody else may read, write or enter it. Where the system keeps no such owner (Windows'
// per-user temporary folder), a path that exists and is not a link.
bool belongsToUserAlone(const QString &path);

// Narrows an existing folder's permissions to the current user alone (0700 where permissions are
// POSIX); false when that failed.
bool restrictToUser(const QString &folder);

} // namespace vq
