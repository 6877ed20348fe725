/*
 * Lays text panels out from left to right and paints them as sunken boxes over one background
 * colour. Positions are not stored: panelRect() adds up the widths in front of a panel whenever
 * asked, so full and partial repaints agree on its place. The setters change the state and
 * schedule a repaint, which only reads it.
 */
#include "platform/StatusBar.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

#include "platform/Accessibility.h"

namespace platform {

namespace {
constexpr int kGap = 2;  // between neighbouring panels and to the bar's top edge
}

StatusBar::StatusBar(QWidget* parent) : QWidget(parent), color_(palette().color(QPalette::Window)) {
    installAccessibility();
}

// The whole bar is repainted because the panel that was last until now shrinks back to its own
// width.
void StatusBar::addPanel(int width, const QString& text) {
    panels_.append(Panel{width, text});
    update();
}

// Unchanged text returns early, without a repaint or an accessibility event.
void StatusBar::setPanelText(int index, const QString& text) {
    if (index < 0 || index >= panels_.size() || panels_[index].text == text) {
        return;
    }
    panels_[index].text = text;
    update(panelRect(index));
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString StatusBar::panelText(int index) const {
    return index >= 0 && index < panels_.size() ? panels_[index].text : QString();
}

// Each panel but the last gives up kGap at its right end. In a bar 300 wide, panels of 100 and 50
// get x 0 with width 98 and x 100 with width 200. An index outside the panels gives width 0.
QRect StatusBar::panelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index && i < panels_.size(); ++i) {
        left += panels_[i].width;
    }
    const int width = index >= 0 && index < panels_.size() ? panels_[index].width - kGap : 0;
    if (isLast(index)) {
        // The last panel runs on to the end of the bar, where no neighbour needs a gap.
        return QRect(left, kGap, std::max({0, width, this->width() - left}), height() - kGap);
    }
    return QRect(left, kGap, std::max(0, width), height() - kGap);
}

QRect StatusBar::panelTextRect(int index) const {
    // The last panel's text may use its whole width up to its edge.
    return panelRect(index).adjusted(2, 1, isLast(index) ? 0 : -2, -1);
}

// The first test matters for an empty bar, where size() - 1 is -1 and would match an index of -1.
bool StatusBar::isLast(int index) const {
    return index >= 0 && index == panels_.size() - 1;
}

void StatusBar::setColor(const QColor& color) {
    color_ = color;
    update();
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < panels_.size(); ++i) {
        const QRect box = panelRect(i);
        // A sunken panel edge, as status panels have.
        painter.setPen(color_.darker(160));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(color_.lighter(160));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.save();
        painter.setClipRect(panelTextRect(i));
        painter.drawText(panelTextRect(i), Qt::AlignLeft | Qt::AlignVCenter, panels_[i].text);
        painter.restore();
    }
}

}  // namespace platform
