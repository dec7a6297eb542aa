#include "localization.h"

#include <QQmlEngine>

namespace vq {

Localization::Localization(QObject *parent)
    : QObject(parent)
{
}

Localization *Localization::create(QQmlEngine *, QJSEngine *)
{
    return new Localization();
}

Localization *Localization::of(QQmlEngine &engine)
{
    const int typeId = qmlTypeId("Velmotin.Core", 1, 0, "Localization");
    return engine.singletonInstance<Localization *>(typeId);
}

void Localization::setLanguageCode(const QString &languageCode)
{
    const AppLocalizations next = AppLocalizations::resolve(languageCode);
    if (next == m_localizations) {
        return;
    }
    m_localizations = next;
    Q_EMIT changed();
}

} // namespace vq
