#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace vq {

// The initial shown when a resume's portrait cannot be loaded: the name's first user-perceived
// character (a whole grapheme cluster: a letter with its combining marks, an emoji sequence)
// upper-cased, or "?" for an empty name.
[[nodiscard]] QString resumeAvatarInitial(const QString &name);

// The address a portrait may be loaded from: https, or plain http to this machine's loopback (the
// local cloud). Anything else (file:, qrc:, data:, a relative path) gives an empty address, so an
// address from the server never makes the app read a local file.
[[nodiscard]] QUrl resumeAvatarSource(const QString &avatar);

// The two for QML.
class ResumeAvatarSupport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString initialOf(const QString &name) const { return resumeAvatarInitial(name); }
    Q_INVOKABLE QUrl sourceOf(const QString &avatar) const { return resumeAvatarSource(avatar); }
};

} // namespace vq
