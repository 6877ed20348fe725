#pragma once

#include <QAccessible>
#include <functional>

class QAbstractButton;
class QWidget;

namespace platform {

// Teaches assistive technology (screen readers over AT-SPI) the controls of our own: a track bar
// is a slider with its value, bounds and steps, a status bar reads out its panels. Safe to call
// more than once; the track bar and the status bar call it when they are made.
void installAccessibility();

// A button that shows only a picture is named by its hint, now and whenever the hint changes.
void nameByHint(QWidget* button);

// A window made of a plain widget is read as a window (QAccessible::Window) or a dialog
// (QAccessible::Dialog), not as a filler inside some other window.
void exposeAsWindow(QWidget* window, QAccessible::Role role);

// A label that acts as a link: read as a link by its text, and its press action runs `follow`,
// as a click does.
void exposeAsLink(QWidget* label, std::function<void()> follow);

// A button that stands for an on/off state the player keeps elsewhere (mute, repeat one): read as
// checkable, checked and pressed while `pressed` says so. Call notePressedState when the state
// may have changed, so that a screen reader hears the change.
void exposePressedState(QAbstractButton* button, std::function<bool()> pressed);
void notePressedState(QWidget* button);

}  // namespace platform
