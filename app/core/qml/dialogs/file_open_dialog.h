#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "utils/exceptions.h"
#include "utils/result.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QQuickItem;

namespace vq {

// Receives the answer of the QML dialog (its accepted or rejected handler calls finish()), and
// the folder it showed last (the application's own dialog sets it).
class FileOpenDialogAnswer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl folder MEMBER m_folder)

public:
    using QObject::QObject;
    Q_INVOKABLE void finish(const QList<QUrl> &files)
    {
        m_files = files;
        m_done = true;
        Q_EMIT finished();
    }
    [[nodiscard]] bool isDone() const { return m_done; }
    [[nodiscard]] const QList<QUrl> &files() const { return m_files; }
    [[nodiscard]] const QUrl &folder() const { return m_folder; }

Q_SIGNALS:
    void finished();

private:
    QList<QUrl> m_files;
    QUrl m_folder;
    bool m_done = false;
};

// What a file-open dialog offers: its title, the file name extensions it shows (without dots,
// "png"), and whether several files may be chosen at once.
struct FileOpenRequest {
    QString title;
    QString filterLabel;
    QStringList extensions;
    bool multiple = false;
};

// The file-open dialog could not be shown: there is no window to show it over, or the dialog (or
// a QML module it needs) did not load, or it did not open. Its text is "无法打开文件选择".
class FileDialogUnavailableException : public Exception
{
public:
    FileDialogUnavailableException();
    [[nodiscard]] QString toString() const override;
};

// The system's file-open dialog. Injected, so tests answer it themselves.
class FileOpenDialog
{
public:
    virtual ~FileOpenDialog();
    // The chosen local files, in the order the dialog gives them; empty when the user cancelled.
    // An Error (FileDialogUnavailableException) when no dialog could be shown: the caller tells
    // the user, as it tells any other failure of its pick.
    virtual QCoro::Task<Result<QList<QUrl>>> open(FileOpenRequest request) = 0;
};

// Which file-open dialog the application shows.
enum class FileDialogKind {
    // The platform's own, through QtQuick.Dialogs: Windows, macOS and the phones have one, which
    // screen readers know and which speaks the system's language.
    Platform,
    // The application's own (AppFileOpenDialog.qml), where the platform has none that Qt reaches:
    // Qt's QML stand-in there speaks English only and a screen reader can neither tell its rows
    // apart nor press them.
    Application,
};

// The kind of dialog this build's platform shows: its own where it has one, else the application's.
FileDialogKind platformFileDialogKind();

// The file-open dialog over the window of the item that `anchor` yields when the dialog opens.
class QuickFileOpenDialog final : public FileOpenDialog
{
public:
    using Anchor = std::function<QQuickItem *()>;
    explicit QuickFileOpenDialog(Anchor anchor, FileDialogKind kind = platformFileDialogKind())
        : m_anchor(std::move(anchor))
        , m_kind(kind)
    {
    }
    QCoro::Task<Result<QList<QUrl>>> open(FileOpenRequest request) override;

    // The name filter of a request: "Label (*.png *.jpg)".
    [[nodiscard]] static QString nameFilter(const FileOpenRequest &request);

private:
    QCoro::Task<Result<QList<QUrl>>> openPlatformDialog(FileOpenRequest request, QQuickItem *anchor);
    QCoro::Task<Result<QList<QUrl>>> openApplicationDialog(FileOpenRequest request, QQuickItem *anchor);

    Anchor m_anchor;
    FileDialogKind m_kind;
    // Where the application's dialog opens: the folder it showed last, else the home folder.
    // Shared with a pick that is still open, which sets it when it answers.
    std::shared_ptr<QUrl> m_folder = std::make_shared<QUrl>();
};

} // namespace vq
