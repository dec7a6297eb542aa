#include "question_image_item.h"

#include <QPainter>

namespace vq {

QuestionImageItem::QuestionImageItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void QuestionImageItem::setImage(const QImage &image)
{
    // The model hands the same shared image again on every read: only a new one repaints.
    if (image.cacheKey() == m_image.cacheKey()) {
        return;
    }
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void QuestionImageItem::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}

} // namespace vq
