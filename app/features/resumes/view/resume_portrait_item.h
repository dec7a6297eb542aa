#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;

namespace vq {

// A resume's portrait cut to a circle: the picture at `source` (already checked by
// `resumeAvatarSource`), fetched through the QML engine's network access and decoded at most at
// twice the item's size. A picture that cannot be had ends in `Error` quietly (the owner shows the
// initial instead): a missing portrait is an ordinary case, not a warning.
class ResumePortraitItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum class Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit ResumePortraitItem(QQuickItem *parent = nullptr);
    ~ResumePortraitItem() override;

    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    [[nodiscard]] Status status() const { return m_status; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void statusChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void finish(QNetworkReply *reply);
    void setStatus(Status status);
    void abortReply();

    QUrl m_source;
    Status m_status = Status::Null;
    QImage m_picture;
    QPointer<QNetworkReply> m_reply;
};

} // namespace vq
