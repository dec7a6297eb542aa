#include "resume_portrait_item.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

// A portrait is a small picture: anything larger is not one, and is not read into memory.
constexpr qint64 kPortraitMaxBytes = 8 * 1024 * 1024;

// The middle square of `bytes`' picture, decoded at most `side` pixels across.
QImage portraitSquare(const QByteArray &bytes, int side)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && side > 0) {
        const qreal scale = qreal(side) / std::min(full.width(), full.height());
        if (scale < 1.0) {
            reader.setScaledSize(QSize(std::max(1, int(std::lround(full.width() * scale))),
                                       std::max(1, int(std::lround(full.height() * scale)))));
        }
    }
    const QImage picture = reader.read();
    if (picture.isNull()) {
        return {};
    }
    const int square = std::min(picture.width(), picture.height());
    return picture.copy((picture.width() - square) / 2, (picture.height() - square) / 2, square, square);
}

} // namespace

ResumePortraitItem::ResumePortraitItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

ResumePortraitItem::~ResumePortraitItem()
{
    abortReply();
}

void ResumePortraitItem::setSource(const QUrl &source)
{
    if (source == m_source) {
        return;
    }
    m_source = source;
    Q_EMIT sourceChanged();
    if (isComponentComplete()) {
        load();
    }
}

void ResumePortraitItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void ResumePortraitItem::abortReply()
{
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void ResumePortraitItem::load()
{
    abortReply();
    m_picture = QImage();
    update();
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *network = engine ? engine->networkAccessManager() : nullptr;
    if (m_source.isEmpty() || !network) {
        setStatus(m_source.isEmpty() ? Status::Null : Status::Error);
        return;
    }
    setStatus(Status::Loading);
    QNetworkRequest request(m_source);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > kPortraitMaxBytes || total > kPortraitMaxBytes) {
            abortReply();
            setStatus(Status::Error);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void ResumePortraitItem::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply.data()) {
        return;
    }
    m_reply.clear();
    if (reply->error() != QNetworkReply::NoError) {
        setStatus(Status::Error);
        return;
    }
    const int side = int(std::ceil(std::max(width(), height()) * 2));
    m_picture = portraitSquare(reply->readAll(), std::max(side, 1));
    setStatus(m_picture.isNull() ? Status::Error : Status::Ready);
    update();
}

void ResumePortraitItem::setStatus(Status status)
{
    if (status == m_status) {
        return;
    }
    m_status = status;
    Q_EMIT statusChanged();
}

void ResumePortraitItem::paint(QPainter *painter)
{
    if (m_picture.isNull()) {
        return;
    }
    const QRectF box = boundingRect();
    QPainterPath circle;
    circle.addEllipse(box);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(circle);
    painter->drawImage(box, m_picture);
}

} // namespace vq
