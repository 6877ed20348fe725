/*
 * A slider with tick marks, a selection band and separate callbacks for changes made by code and
 * by the user. Every new position ends in store(), which clamps it, repaints and tells
 * accessibility clients; setPosition() and userMoveTo() add their own callback on top, showState()
 * adds none. Painting and mouse handling build the same style option and geometry, so a pixel
 * under the pointer maps to the value drawn there. The limits must keep min_ <= max_, since the
 * clamping relies on it.
 */
#include "platform/TrackBar.h"

#include <qdrawutil.h>
#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "platform/Accessibility.h"

namespace platform {

// paintEvent() fills no background of its own, so the widget must not be declared opaque: Qt has
// to clear what lies behind the thumb and ticks.
TrackBar::TrackBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    setFocusPolicy(Qt::StrongFocus);
    installAccessibility();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Calls neither onChange nor onUserChange; that is left to the callers. The accessibility event
// carries the readOut() value, not the raw position.
void TrackBar::store(int value) {
    const int old = position_;
    position_ = std::clamp(value, min_, max_);
    update();
    if (position_ != old && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, readOut(position_));
        QAccessible::updateAccessibility(&event);
    }
}

// Compares after clamping: a request beyond the limits while the thumb already rests at that end
// does not call onChange.
void TrackBar::setPosition(int value) {
    const int old = position_;
    store(value);
    if (position_ != old && onChange) {
        onChange();
    }
}

// A minimum above max_ is refused and changes nothing. Setting the position again pulls it inside
// the new limits: at position 10, a new minimum of 20 moves it to 20 and calls onChange.
void TrackBar::setMin(int value) {
    if (value > max_) {
        return;
    }
    min_ = value;
    setPosition(position_);
    update();
}

void TrackBar::setMax(int value) {
    if (value < min_) {
        return;
    }
    max_ = value;
    setPosition(position_);
    update();
}

// Sets limits and position together, so no intermediate state is clamped or reported through
// onChange. The limits go first because store() clamps against them. A min above max is lowered to
// max.
void TrackBar::showState(int min, int max, int position) {
    if (min == min_ && max == max_ && position == position_) {
        return;
    }
    min_ = std::min(min, max);
    max_ = max;
    store(position);
}

// Kept as given, even outside the limits; paintEvent() clamps it, so a later change of the limits
// can bring the full selection back.
void TrackBar::setSelStart(int value) {
    selStart_ = value;
    update();
}

void TrackBar::setSelEnd(int value) {
    selEnd_ = value;
    update();
}

// Zero or less leaves just the two end ticks.
void TrackBar::setFrequency(int value) {
    frequency_ = value;
    update();
}

// Calls onUserChange even when the position stays the same, as at the end of the range or on
// releasing the thumb. A disabled bar ignores the move.
void TrackBar::userMoveTo(int value) {
    if (!isEnabled()) {
        return;
    }
    store(value);
    if (onUserChange) {
        onUserChange();
    }
}

void TrackBar::setReading(Reading reading) {
    reading_ = std::move(reading);
    // At least 1, because readOut() divides by it.
    reading_.unitsPerValue = std::max(1, reading_.unitsPerValue);
}

// With fromMax the value counts down from the far end: limits 0 to 6000, position 1500 and 100
// units per value give 4500 / 100 = 45. The division drops the remainder, and 64 bits keep the sum
// from overflowing.
int TrackBar::readOut(int position) const {
    const qint64 counted = reading_.fromMax ? qint64(max_) - position + min_ : position;
    return int(counted / reading_.unitsPerValue);
}

// The inverse of readOut(), up to the dropped remainder: with the same numbers 45 gives 6000 -
// 4500 = 1500, but position 1550 reads as 44, which leads back to 1600. The result is clamped to
// the limits.
int TrackBar::positionOf(int readOutValue) const {
    const qint64 counted = qint64(readOutValue) * reading_.unitsPerValue;
    const qint64 position = reading_.fromMax ? qint64(max_) + min_ - counted : counted;
    return int(std::clamp<qint64>(position, min_, max_));
}

QSize TrackBar::sizeHint() const {
    return orientation_ == Qt::Horizontal ? QSize(150, 28) : QSize(28, 150);
}

namespace {

// A style option that pixel arithmetic and painting share. The vertical bar keeps its Min at
// the top, unlike QSlider's default.
constexpr int kTickRoom = 5;  // below a horizontal bar, right of a vertical one

QStyleOptionSlider sliderOption(const QWidget* widget, Qt::Orientation orientation, int min,
                                int max, int position) {
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.orientation = orientation;
    option.minimum = min;
    option.maximum = max;
    option.sliderPosition = position;
    option.sliderValue = position;
    option.upsideDown = false;
    option.tickPosition = QSlider::NoTicks;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (widget->hasFocus()) {
        option.state |= QStyle::State_HasFocus;
    }
    // The style lays out groove and thumb in what remains, so the ticks get a strip of their own.
    // In a bar 28 high the bottom row moves from 27 to 22, and ticks fill rows 24 to 26.
    if (orientation == Qt::Horizontal) {
        option.rect.setBottom(option.rect.bottom() - kTickRoom);
    } else {
        option.rect.setRight(option.rect.right() - kTickRoom);
    }
    return option;
}

// A position `delta` away from `position`, clamped without overflow.
int moved(int position, qint64 delta, int min, int max) {
    return static_cast<int>(std::clamp<qint64>(position + delta, min, max));
}

}  // namespace

// The thumb travels over the groove; pixelOf and valueAt map between values and that span.
struct TrackGeometry {
    int start = 0;  // first pixel of the thumb's travel (its centre at Min)
    int span = 1;   // pixels between the thumb's centres at Min and at Max
};

// The thumb's centre cannot reach the groove's ends, so half a thumb is lost at each side: a
// groove of 150 from 0 and a thumb of 10 give start 5 and span 140. The span is at least 1 because
// valueAt() divides by it.
static TrackGeometry geometryOf(const QWidget* w, const QStyleOptionSlider& option) {
    const QRect handle =
        w->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, w);
    const QRect groove =
        w->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, w);
    TrackGeometry g;
    if (option.orientation == Qt::Horizontal) {
        g.start = groove.left() + handle.width() / 2;
        g.span = std::max(1, groove.width() - handle.width());
    } else {
        g.start = groove.top() + handle.height() / 2;
        g.span = std::max(1, groove.height() - handle.height());
    }
    return g;
}

// Expects `value` within the limits. With start 5, span 140 and limits 0 to 100, value 25 lands on
// 5 + 35 = 40. Subtracting as doubles avoids overflow on wide ranges, and equal limits return
// early instead of dividing by zero.
static int pixelOf(const TrackGeometry& g, int min, int max, int value) {
    if (max <= min) {
        return g.start;
    }
    const double fraction = (static_cast<double>(value) - min) / (static_cast<double>(max) - min);
    return g.start + static_cast<int>(fraction * g.span + 0.5);
}

// The inverse of pixelOf(): pixel 40 gives 35 / 140 = 0.25 and so 25. Pixels beyond the travel
// count as its ends, which lets a drag leave the widget.
static int valueAt(const TrackGeometry& g, int min, int max, int pixel) {
    const double fraction = std::clamp((pixel - g.start) / static_cast<double>(g.span), 0.0, 1.0);
    return static_cast<int>(min + fraction * (static_cast<double>(max) - min) + 0.5);
}

void TrackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider option = sliderOption(this, orientation_, min_, max_, position_);
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int tickRoom = kTickRoom;
    const TrackGeometry g = geometryOf(this, option);

    // The channel: a narrow sunken slot along the thumb's travel, white while the bar is
    // enabled, with the selection band highlighted in it.
    const int across = horizontal ? option.rect.center().y() : option.rect.center().x();
    const QRect channel = horizontal ? QRect(g.start - 4, across - 2, g.span + 8, 5)
                                     : QRect(across - 2, g.start - 4, 5, g.span + 8);
    const QPalette& colours = palette();
    qDrawShadePanel(
        &painter, channel, colours, true, 1,
        isEnabled() ? &colours.brush(QPalette::Base) : &colours.brush(QPalette::Button));
    // The band stays one pixel inside the channel to spare its shaded edge. A selection wholly
    // outside the limits clamps to a single pixel at that end.
    if (selEnd_ > selStart_) {
        const int from = pixelOf(g, min_, max_, std::clamp(selStart_, min_, max_));
        const int to = pixelOf(g, min_, max_, std::clamp(selEnd_, min_, max_));
        const QRect band =
            horizontal
                ? QRect(from, channel.top() + 1, std::max(1, to - from + 1), channel.height() - 2)
                : QRect(channel.left() + 1, from, channel.width() - 2, std::max(1, to - from + 1));
        painter.fillRect(band, colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                             QPalette::Highlight));
    }

    // Tick marks every Frequency positions, at most one per pixel; both ends always get one.
    painter.setPen(palette().color(QPalette::WindowText));
    const auto tickAt = [&](int value) {
        const int p = pixelOf(g, min_, max_, value);
        if (horizontal) {
            painter.drawLine(p, option.rect.bottom() + 2, p, option.rect.bottom() + tickRoom - 1);
        } else {
            painter.drawLine(option.rect.right() + 2, p, option.rect.right() + tickRoom - 1, p);
        }
    };
    tickAt(min_);
    tickAt(max_);
    if (frequency_ > 0 && max_ > min_) {
        const double pixelsPerTick =
            static_cast<double>(g.span) * frequency_ / (double(max_) - min_);
        // Ticks closer than a pixel are thinned by a whole factor: span 140, range 1400 and
        // frequency 5 give 0.5 pixels per tick, factor 3 and stride 15, or 1.5 pixels. The 64-bit
        // counter can step past max_ without wrapping.
        const qint64 stride =
            pixelsPerTick >= 1.0
                ? frequency_
                : static_cast<qint64>(frequency_) * static_cast<qint64>(1.0 / pixelsPerTick + 1.0);
        for (qint64 v = min_ + stride; v < max_; v += stride) {
            tickAt(static_cast<int>(v));
        }
    }

    // Only the thumb is left to the style, as its groove would cover the channel and band. It is
    // drawn last to lie on top of them.
    option.subControls = QStyle::SC_SliderHandle;
    option.activeSubControls = dragging_ ? QStyle::SC_SliderHandle : QStyle::SC_None;
    if (dragging_) {
        option.state |= QStyle::State_Sunken;
    }
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void TrackBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    const QStyleOptionSlider option = sliderOption(this, orientation_, min_, max_, position_);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at = event->position().toPoint();
    // Grabbing the thumb does not move it or call onUserChange; the first mouse move does.
    if (handle.contains(at)) {
        dragging_ = true;
        update();
        return;
    }
    // A click beside the thumb moves it one page towards the click.
    const bool before =
        orientation_ == Qt::Horizontal ? at.x() < handle.left() : at.y() < handle.top();
    // The step is a full page even if that passes the click: from 50 with a page of 20, a click
    // just before the thumb gives 30. Widening comes before negating, so no page size overflows.
    userMoveTo(moved(position_, before ? -qint64(pageSize_) : qint64(pageSize_), min_, max_));
}

void TrackBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        return;
    }
    const QStyleOptionSlider option = sliderOption(this, orientation_, min_, max_, position_);
    const TrackGeometry g = geometryOf(this, option);
    const QPoint at = event->position().toPoint();
    // The thumb's centre goes to the pointer, wherever on the thumb it was grabbed.
    userMoveTo(valueAt(g, min_, max_, orientation_ == Qt::Horizontal ? at.x() : at.y()));
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        return;
    }
    // Cleared first, so that the final onUserChange, sent even if the position did not change,
    // runs with the drag already over.
    dragging_ = false;
    update();
    userMoveTo(position_);
}

// Left and Up both lead towards Min, which suits both orientations since a vertical bar has Min at
// the top. Other keys go to the base class, which lets the parent have them.
void TrackBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            userMoveTo(moved(position_, -qint64(lineSize_), min_, max_));
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            userMoveTo(moved(position_, qint64(lineSize_), min_, max_));
            break;
        case Qt::Key_PageUp:
            userMoveTo(moved(position_, -qint64(pageSize_), min_, max_));
            break;
        case Qt::Key_PageDown:
            userMoveTo(moved(position_, qint64(pageSize_), min_, max_));
            break;
        case Qt::Key_Home:
            userMoveTo(min_);
            break;
        case Qt::Key_End:
            userMoveTo(max_);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void TrackBar::wheelEvent(QWheelEvent* event) {
    // A notch is 120 units, so 240 counts as two. Anything under 120 gives 0, and the event is
    // left to the parent.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0 || !isEnabled()) {
        event->ignore();
        return;
    }
    // Turning the wheel away from the user moves the thumb towards Min, one line per notch.
    userMoveTo(moved(position_, -static_cast<qint64>(notches) * lineSize_, min_, max_));
}

}  // namespace platform
