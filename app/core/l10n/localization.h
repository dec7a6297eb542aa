#pragma once

#include "app_localizations.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vq {

// The active language as QML sees it, one per QML engine. The root view keeps it in step with the
// language setting; QML reads it through the L singleton (L.t("中文", "English")), whose bindings
// re-evaluate the moment the language changes.
class Localization : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString localeName READ localeName NOTIFY changed)
    Q_PROPERTY(bool zh READ isZh NOTIFY changed)

public:
    explicit Localization(QObject *parent = nullptr);

    static Localization *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The instance of `engine` (created on first use).
    static Localization *of(QQmlEngine &engine);

    [[nodiscard]] const AppLocalizations &localizations() const { return m_localizations; }
    [[nodiscard]] QString localeName() const { return m_localizations.localeName(); }
    [[nodiscard]] bool isZh() const { return m_localizations.isZh(); }

    // Any language code; resolved to Chinese or English. Notifies only on a change.
    void setLanguageCode(const QString &languageCode);

Q_SIGNALS:
    void changed();

private:
    AppLocalizations m_localizations = AppLocalizations::resolve(QStringLiteral("zh"));
};

} // namespace vq
