#include "file_open_dialog.h"

#include "core_qml.h"
#include "platform/app_platform.h"
#include "utils/signal_wait.h"

#include <QDir>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace vq {

Q_LOGGING_CATEGORY(lcFileOpenDialog, "vq.FileOpenDialog")

namespace {

// Where the platform has no dialog of its own (the offscreen and minimal platforms, a Linux desktop
// without a platform theme), QtQuick.Dialogs shows its own QML dialog from this file. Qt 6.4 opens
// that dialog even when the file failed to load (a module it imports, Qt.labs.folderlistmodel, is
// not installed), and crashes on it. Loaded here first through the same engine, its failure becomes
// an answer instead. The type loader keeps what it loaded, so later checks cost nothing.
const QUrl quickDialogImplementation{QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml")};

Result<QList<QUrl>> unavailable()
{
    return Result<QList<QUrl>>::error(FileDialogUnavailableException());
}

// Qt's own dialogs that live in `window`.
QList<QObject *> quickDialogsIn(const QWindow &window)
{
    QList<QObject *> found;
    for (QObject *child : window.children()) {
        if (child->inherits("QQuickFileDialogImpl")) {
            found.append(child);
        }
    }
    return found;
}

} // namespace

FileDialogUnavailableException::FileDialogUnavailableException()
    : Exception(QStringLiteral("无法打开文件选择"))
{
}

QString FileDialogUnavailableException::toString() const
{
    return message();
}

FileOpenDialog::~FileOpenDialog() = default;

QString QuickFileOpenDialog::nameFilter(const FileOpenRequest &request)
{
    QStringList patterns;
    for (const QString &extension : request.extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    return QStringLiteral("%1 (%2)").arg(request.filterLabel.isEmpty() ? QStringLiteral("Files") : request.filterLabel, patterns.join(QLatin1Char(' ')));
}

FileDialogKind platformFileDialogKind()
{
    return buildHasSystemFileDialog() ? FileDialogKind::Platform : FileDialogKind::Application;
}

QCoro::Task<Result<QList<QUrl>>> QuickFileOpenDialog::open(FileOpenRequest request)
{
    QQuickItem *anchor = m_anchor ? m_anchor() : nullptr;
    if (!anchor || !qmlEngine(anchor) || !anchor->window()) {
        qCWarning(lcFileOpenDialog) << "No window to show the file dialog over";
        co_return unavailable();
    }
    QCoro::Task<Result<QList<QUrl>>> shown = m_kind == FileDialogKind::Application ? openApplicationDialog(std::move(request), anchor)
                                                                                    : openPlatformDialog(std::move(request), anchor);
    co_return co_await std::move(shown);
}

QCoro::Task<Result<QList<QUrl>>> QuickFileOpenDialog::openApplicationDialog(FileOpenRequest request, QQuickItem *anchor)
{
    QQmlEngine *engine = qmlEngine(anchor);
    auto answer = std::make_unique<FileOpenDialogAnswer>();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(core_qml::AppFileOpenDialog)));
    if (!component.isReady()) {
        // Qt 6.4 crashes creating a component that did not load with initial properties.
        qCWarning(lcFileOpenDialog).noquote() << "The file dialog did not load:" << component.errorString();
        co_return unavailable();
    }
    if (m_folder->isEmpty()) {
        *m_folder = QUrl::fromLocalFile(QDir::homePath());
    }
    std::unique_ptr<QObject> dialog(component.createWithInitialProperties(
        {{QStringLiteral("answer"), QVariant::fromValue(static_cast<QObject *>(answer.get()))},
         {QStringLiteral("requestTitle"), request.title},
         {QStringLiteral("extensions"), request.extensions},
         {QStringLiteral("multiple"), request.multiple},
         {QStringLiteral("folder"), *m_folder},
         // Centred over the window, in the layer popups show in.
         {QStringLiteral("parent"), QVariant::fromValue(anchor->window()->contentItem())}}));
    if (!dialog) {
        qCWarning(lcFileOpenDialog).noquote() << "The file dialog was not made:" << component.errorString();
        co_return unavailable();
    }
    QMetaObject::invokeMethod(dialog.get(), "open");
    if (!answer->isDone() && !dialog->property("visible").toBool()) {
        qCWarning(lcFileOpenDialog) << "The file dialog did not open";
        co_return unavailable();
    }
    // The dialog may outlive this opener (a window closed with it open answers it as it goes):
    // past the wait only the folder, which the wait keeps, is written.
    const std::shared_ptr<QUrl> folder = m_folder;
    if (!answer->isDone()) {
        // no object to guard: only the answer and the folder, which the wait keeps, are read after it
        co_await waitForSignalOrDestroyed(answer.get(), &FileOpenDialogAnswer::finished);
    }
    if (answer->folder().isValid()) {
        *folder = answer->folder();
    }
    co_return Result<QList<QUrl>>::ok(answer->files());
}

QCoro::Task<Result<QList<QUrl>>> QuickFileOpenDialog::openPlatformDialog(FileOpenRequest request, QQuickItem *anchor)
{
    QQmlEngine *engine = qmlEngine(anchor);
    auto answer = std::make_unique<FileOpenDialogAnswer>();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(core_qml::FileOpenDialog)));
    if (!component.isReady()) {
        // Qt 6.4 crashes creating a component that did not load with initial properties.
        qCWarning(lcFileOpenDialog).noquote() << "The file dialog did not load:" << component.errorString();
        co_return unavailable();
    }
    std::unique_ptr<QObject> dialog(component.createWithInitialProperties(
        {{QStringLiteral("answer"), QVariant::fromValue(static_cast<QObject *>(answer.get()))},
         {QStringLiteral("title"), request.title},
         {QStringLiteral("nameFilters"), QStringList{nameFilter(request)}},
         // FileDialog.OpenFile is 0, FileDialog.OpenFiles 1.
         {QStringLiteral("fileMode"), request.multiple ? 1 : 0},
         {QStringLiteral("parentWindow"), QVariant::fromValue(static_cast<QWindow *>(anchor->window()))}}));
    if (!dialog) {
        qCWarning(lcFileOpenDialog).noquote() << "The file dialog was not made:" << component.errorString();
        co_return unavailable();
    }
    // Only after the dialog above: its import of QtQuick.Dialogs brings the file in.
    const QQmlComponent fallback(engine, quickDialogImplementation);
    if (!fallback.isReady()) {
        qCWarning(lcFileOpenDialog).noquote() << "The file dialog cannot load:" << fallback.errorString();
        co_return unavailable();
    }
    // Qt's own dialog moves into the window when it opens and stays there after the dialog that
    // made it has gone: the one made for this pick goes once it has answered.
    const QPointer<QQuickWindow> window(anchor->window());
    const QList<QObject *> earlier = quickDialogsIn(*window);
    QMetaObject::invokeMethod(dialog.get(), "open");
    QList<QPointer<QObject>> made;
    for (QObject *quick : quickDialogsIn(*window)) {
        if (!earlier.contains(quick)) {
            made.append(quick);
        }
    }
    if (!answer->isDone() && !dialog->property("visible").toBool()) {
        // Never answered: waiting would never end.
        qCWarning(lcFileOpenDialog) << "The file dialog did not open";
        co_return unavailable();
    }
    if (!answer->isDone()) {
        // no object to guard: only the answer and the dialogs it made, through QPointers, are read after it
        co_await waitForSignalOrDestroyed(answer.get(), &FileOpenDialogAnswer::finished);
    }
    for (const QPointer<QObject> &quick : std::as_const(made)) {
        if (quick) {
            quick->deleteLater();
        }
    }
    co_return Result<QList<QUrl>>::ok(answer->files());
}

} // namespace vq
