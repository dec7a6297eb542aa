#pragma once

#include <QObject>

namespace vq {

// Tells the parts that show a points balance that it has changed (a purchase, a created analysis,
// a refresh that saw a new value). Carries no value: listeners reload the profile.
class PointsChangedSignal : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

} // namespace vq
