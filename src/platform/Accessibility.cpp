#include "platform/Accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QObject>
#include <QStringList>

#include "platform/StatusBar.h"
#include "platform/TrackBar.h"

namespace platform {

namespace {

class TrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit TrackBarAccessible(TrackBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return QString::number(bar()->Position());
        }
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return bar()->Position(); }
    // A value set by assistive technology is a move of the user's, as a key press is.
    void setCurrentValue(const QVariant& value) override {
        if (bar()->isEnabled() && value.canConvert<int>()) {
            bar()->userMoveTo(value.toInt());
        }
    }
    QVariant maximumValue() const override { return bar()->Max(); }
    QVariant minimumValue() const override { return bar()->Min(); }
    QVariant minimumStepSize() const override { return bar()->LineSize(); }

  private:
    TrackBar* bar() const { return static_cast<TrackBar*>(widget()); }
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

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("platform::TrackBar")) {
        return new TrackBarAccessible(static_cast<TrackBar*>(object));
    }
    if (className == QLatin1String("platform::StatusBar")) {
        return new StatusBarAccessible(static_cast<StatusBar*>(object));
    }
    return nullptr;
}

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
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}

void nameByHint(QWidget* button) {
    button->installEventFilter(new HintAsName(button));
}

}  // namespace platform
