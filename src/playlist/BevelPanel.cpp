/*
 * Paints a flat panel from the outside in: background, black outline, plain band, then a bevel
 * that looks sunken.
 */
#include "playlist/BevelPanel.h"

#include <QPainter>

namespace playlist {

BevelPanel::BevelPanel(const QColor& color, int bevelWidth, QWidget* parent)
    : QFrame(parent), color_(color), bevelWidth_(bevelWidth) {}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect area = rect();
    painter.fillRect(area, color_);
    painter.setPen(Qt::black);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, so
    // without the -1 the right and bottom edges would be clipped.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // With a bevelWidth of 2 this skips 3 pixels on each side: 1 of border and 2 of band.
    area.adjust(1 + bevelWidth_, 1 + bevelWidth_, -1 - bevelWidth_, -1 - bevelWidth_);
    const QColor shadow = color_.darker(160);
    const QColor light = color_.lighter(160);
    for (int i = 0; i < bevelWidth_; ++i) {
        const QRect ring = area.adjusted(i, i, -i - 1, -i - 1);
        painter.setPen(shadow);
        painter.drawLine(ring.topLeft(), ring.topRight());
        painter.drawLine(ring.topLeft(), ring.bottomLeft());
        // Drawn after the shadow, so the two corners they share end up light.
        painter.setPen(light);
        painter.drawLine(ring.bottomLeft(), ring.bottomRight());
        painter.drawLine(ring.topRight(), ring.bottomRight());
    }
}

}  // namespace playlist
