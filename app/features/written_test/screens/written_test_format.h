#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vq {

// The written-test page's helpers for QML.
class WrittenTestFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The answer as the page renders it (formulas as code, nothing that would be fetched).
    Q_INVOKABLE static QString answerMarkdown(const QString &answer);
    // The height of a dialog's list: the screen height less `reserved`, within 220..`maxHeight`.
    Q_INVOKABLE static double dialogListHeight(double screenHeight, double maxHeight = 420, double reserved = 260);
};

} // namespace vq
