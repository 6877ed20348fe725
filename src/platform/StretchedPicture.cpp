#include "platform/StretchedPicture.h"

#include <QPainter>

namespace platform {

StretchedPicture::StretchedPicture(QWidget* parent) : QWidget(parent) {}

void StretchedPicture::setPixmap(const QPixmap& pixmap) {
    pixmap_ = pixmap;
    // A picture without transparency covers every pixel: what lies behind is not drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent, !pixmap_.isNull() && !pixmap_.hasAlphaChannel());
    update();
}

void StretchedPicture::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), pixmap_);
}

}  // namespace platform
