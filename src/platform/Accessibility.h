#pragma once

class QWidget;

namespace platform {

// Teaches assistive technology (screen readers over AT-SPI) the controls of our own: a track bar
// is a slider with its value, bounds and steps, a status bar reads out its panels. Safe to call
// more than once; the track bar and the status bar call it when they are made.
void installAccessibility();

// A button that shows only a picture is named by its hint, now and whenever the hint changes.
void nameByHint(QWidget* button);

}  // namespace platform
