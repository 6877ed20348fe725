#include "platform/StretchedPicture.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

StretchedPicture::StretchedPicture(QWidget* parent) : QWidget(parent) {}

void StretchedPicture::setPixmap(const QPixmap& pixmap) {
    pixmap_ = pixmap;
    // A picture without transparency covers every pixel: what lies behind is not drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent, !pixmap_.isNull() && !pixmap_.hasAlphaChannel());
    update();
}

void StretchedPicture::paintEvent(QPaintEvent* event) {
    if (pixmap_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRegion(event->region());
    painter.drawPixmap(rect(), pixmap_);
}

}  // namespace platform
