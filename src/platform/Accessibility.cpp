/*
 * Answers assistive technology through a factory that Qt asks for a widget's interface. Track bars
 * and status bars are recognised by class name. The expose functions record other widgets in a
 * shared table, which the factory consults before it compares names, and the interface made from
 * it runs the recorded callbacks when queried. A change of on/off state is announced only through
 * notePressedState(), while names taken from tooltips work apart from the factory.
 */
#include "platform/Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "platform/StatusBar.h"
#include "platform/TrackBar.h"

namespace platform {

namespace {

// Speaks in read-out units rather than raw positions, in both directions: readOut() on the way
// out, positionOf() on the way in.
class TrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit TrackBarAccessible(TrackBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            // The caller gets a bare void pointer, so the cast must pick the exact base: with two
            // bases their addresses differ.
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            const TrackBar::Reading& reading = bar()->reading();
            return reading.text ? reading.text(*bar())
                                : QString::number(bar()->readOut(bar()->Position()));
        }
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return bar()->readOut(bar()->Position()); }
    // A value set by assistive technology is a move of the user's, as a key press is.
    void setCurrentValue(const QVariant& value) override {
        if (bar()->isEnabled() && value.canConvert<int>()) {
            bar()->userMoveTo(bar()->positionOf(value.toInt()));
        }
    }
    QVariant maximumValue() const override { return units(bar()->Max()); }
    QVariant minimumValue() const override { return units(bar()->Min()); }
    // The quotient is cut to a whole number, so a line size of 5 at 10 units per value would give
    // 0; the step stays at least 1.
    QVariant minimumStepSize() const override { return std::max(1, units(bar()->LineSize())); }

  private:
    TrackBar* bar() const { return static_cast<TrackBar*>(widget()); }
    int units(int positions) const { return positions / bar()->reading().unitsPerValue; }
};

// The panels' texts, read out from left to right.
class StatusBarAccessible : public QAccessibleWidget {
  public:
    explicit StatusBarAccessible(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name && kind != QAccessible::Description &&
            kind != QAccessible::Value) {
            return QAccessibleWidget::text(kind);
        }
        // A name set on the widget wins for Name only; Description and Value still give the
        // panels.
        if (kind == QAccessible::Name && !widget()->accessibleName().isEmpty()) {
            return widget()->accessibleName();
        }
        const auto* bar = static_cast<const StatusBar*>(widget());
        QStringList texts;
        for (int i = 0; i < bar->panelCount(); ++i) {
            if (!bar->panelText(i).isEmpty()) {
                texts.append(bar->panelText(i));
            }
        }
        return texts.join(QStringLiteral("  "));
    }
};

// What a widget shows to assistive technology beyond what its class says; kept as a child object
// of the widget, so that it lives exactly as long as the widget. Found by the widget's address
// alone: Qt asks for interfaces of widgets still under construction, whose members must not be
// called yet.
class Exposure : public QObject {
  public:
    Exposure(QWidget* widget, QAccessible::Role role)
        : QObject(widget), role(role), widget_(widget) {
        all().insert(widget_, this);
    }
    // Runs while the widget's QObject base deletes its children, when the widget's own class is
    // already destroyed; the stored address serves as a key only.
    ~Exposure() override { all().remove(widget_); }
    Exposure(const Exposure&) = delete;
    Exposure& operator=(const Exposure&) = delete;

    static Exposure* of(const QObject* widget) { return all().value(widget, nullptr); }
    // Qt keeps the interface it made for a widget: one made before the widget was exposed (a
    // label that got its text first) is dropped, so that the next question makes ours.
    static Exposure* make(QWidget* widget, QAccessible::Role role);

    QAccessible::Role role;
    std::function<void()> activate;  // a link followed, a button clicked
    std::function<bool()> pressed;   // set for a button that stands for an on/off state
    bool shownPressed = false;

  private:
    static QHash<const QObject*, Exposure*>& all() {
        static QHash<const QObject*, Exposure*> exposures;
        return exposures;
    }
    const QObject* widget_;
};

class ExposedAccessible : public QAccessibleWidget {
  public:
    ExposedAccessible(QWidget* widget, Exposure* exposure)
        : QAccessibleWidget(widget, exposure->role), exposure_(exposure) {}

    // A link is read by the text it shows.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && !widget()->isWindow() &&
            widget()->accessibleName().isEmpty()) {
            // A widget without a text property yields an invalid variant, thus an empty string,
            // and falls through to Qt's own answer.
            const QString shown = widget()->property("text").toString();
            if (!shown.isEmpty()) {
                return shown;
            }
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (exposure_->role == QAccessible::Link) {
            state.linked = true;
        }
        if (exposure_->pressed) {
            const bool pressed = exposure_->pressed();
            state.checkable = true;
            state.checked = pressed;
            state.pressed = pressed;
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (exposure_->activate && widget()->isEnabled()) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // Enabled is checked again here, since the widget may have been disabled after its
            // actions were listed.
            if (exposure_->activate && widget()->isEnabled()) {
                exposure_->activate();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }

  private:
    // Not owned. Callbacks are reached through it at call time, so those set after this interface
    // was made still take effect.
    Exposure* exposure_;
};

Exposure* Exposure::make(QWidget* widget, QAccessible::Role role) {
    Exposure* exposure = of(widget);
    if (exposure == nullptr) {
        // Must be in the table before the query below: with no interface cached, that query runs
        // the factory, which then finds the exposure and makes the right kind at once.
        exposure = new Exposure(widget, role);
    }
    exposure->role = role;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (face != nullptr && dynamic_cast<ExposedAccessible*>(face) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
    return exposure;
}

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    // The table comes first, so an exposed track bar or status bar gets the exposed interface
    // instead of its own. The cast holds because make() accepts only widgets.
    if (Exposure* exposure = Exposure::of(object)) {
        return new ExposedAccessible(static_cast<QWidget*>(object), exposure);
    }
    if (className == QLatin1String("platform::TrackBar")) {
        return new TrackBarAccessible(static_cast<TrackBar*>(object));
    }
    if (className == QLatin1String("platform::StatusBar")) {
        return new StatusBarAccessible(static_cast<StatusBar*>(object));
    }
    return nullptr;
}

// Copies a button's tooltip to its accessible name, once at the start for a tooltip already set
// and again at each change. An empty tooltip clears the name.
class HintAsName : public QObject {
  public:
    explicit HintAsName(QWidget* button) : QObject(button) { follow(button); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange) {
            follow(static_cast<QWidget*>(watched));
        }
        return false;
    }

  private:
    static void follow(QWidget* button) { button->setAccessibleName(button->toolTip()); }
};

}  // namespace

void installAccessibility() {
    // The static's initializer runs once per process, so the expose functions can each call this
    // without installing the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}

void nameByHint(QWidget* button) {
    button->installEventFilter(new HintAsName(button));
}

void exposeAsWindow(QWidget* window, QAccessible::Role role) {
    installAccessibility();
    Exposure::make(window, role);
}

void exposeAsLink(QWidget* label, std::function<void()> follow) {
    installAccessibility();
    Exposure::make(label, QAccessible::Link)->activate = std::move(follow);
}

void exposePressedState(QAbstractButton* button, std::function<bool()> pressed) {
    installAccessibility();
    Exposure* exposure = Exposure::make(button, QAccessible::Button);
    // Goes through click(), so the button's own signals fire as for a user's click. The captured
    // pointer stays valid because the exposure is the button's child.
    exposure->activate = [button] { button->click(); };
    // Read before the move below, which leaves the parameter unusable; it must hold a callable.
    exposure->shownPressed = pressed();
    exposure->pressed = std::move(pressed);
}

void notePressedState(QWidget* button) {
    Exposure* exposure = Exposure::of(button);
    if (exposure == nullptr || !exposure->pressed) {
        return;
    }
    const bool pressed = exposure->pressed();
    if (pressed == exposure->shownPressed) {
        return;
    }
    // Updated even while accessibility is inactive, so that a later activation does not announce
    // an old change.
    exposure->shownPressed = pressed;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // These flags mark which state bits changed, not their new values; a listener gets those
        // from state().
        changed.checked = true;
        changed.pressed = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace platform
