#include "file_open_dialog.h"

#include "core_qml.h"
#include "utils/signal_wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace vq {

FileOpenDialog::~FileOpenDialog() = default;

QString QuickFileOpenDialog::nameFilter(const FileOpenRequest &request)
{
    QStringList patterns;
    for (const QString &extension : request.extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    return QStringLiteral("%1 (%2)").arg(request.filterLabel.isEmpty() ? QStringLiteral("Files") : request.filterLabel, patterns.join(QLatin1Char(' ')));
}

QCoro::Task<QList<QUrl>> QuickFileOpenDialog::open(FileOpenRequest request)
{
    QQuickItem *anchor = m_anchor ? m_anchor() : nullptr;
    QQmlEngine *engine = anchor ? qmlEngine(anchor) : nullptr;
    if (!engine || !anchor->window()) {
        co_return QList<QUrl>{};
    }
    auto answer = std::make_unique<FileOpenDialogAnswer>();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(core_qml::FileOpenDialog)));
    std::unique_ptr<QObject> dialog(component.createWithInitialProperties(
        {{QStringLiteral("answer"), QVariant::fromValue(static_cast<QObject *>(answer.get()))},
         {QStringLiteral("title"), request.title},
         {QStringLiteral("nameFilters"), QStringList{nameFilter(request)}},
         // FileDialog.OpenFile is 0, FileDialog.OpenFiles 1.
         {QStringLiteral("fileMode"), request.multiple ? 1 : 0},
         {QStringLiteral("parentWindow"), QVariant::fromValue(static_cast<QWindow *>(anchor->window()))}}));
    if (!dialog) {
        co_return QList<QUrl>{};
    }
    QMetaObject::invokeMethod(dialog.get(), "open");
    if (!answer->isDone()) {
        co_await waitForSignalOrDestroyed(answer.get(), &FileOpenDialogAnswer::finished);
    }
    co_return QList<QUrl>(answer->files());
}

} // namespace vq
