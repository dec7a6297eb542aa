#include "guarded.h"

#include <QMutex>
#include <QMutexLocker>

namespace vq {

namespace {

// The owners that have begun to go. Each is held by a QPointer, which clears as the object's
// QObject destructor begins: an entry outlives its object only as a null pointer, pruned by the
// next mark, so an object built later at the same address is never taken for a gone one.
struct GoneOwners {
    QMutex mutex;
    QList<QPointer<const QObject>> owners;
};

GoneOwners &goneOwners()
{
    static GoneOwners gone;
    return gone;
}

} // namespace

void markGone(const QObject *owner)
{
    GoneOwners &gone = goneOwners();
    const QMutexLocker lock(&gone.mutex);
    gone.owners.removeIf([](const QPointer<const QObject> &entry) { return entry.isNull(); });
    if (!gone.owners.contains(owner)) {
        gone.owners.append(QPointer<const QObject>(owner));
    }
}

bool detail::markedGone(const QObject *owner)
{
    GoneOwners &gone = goneOwners();
    const QMutexLocker lock(&gone.mutex);
    for (const QPointer<const QObject> &entry : std::as_const(gone.owners)) {
        if (entry.data() == owner) {
            return true;
        }
    }
    return false;
}

} // namespace vq
