#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace platform {

// Light colours for every role of every colour group: black text on light faces, white text on
// a dark blue highlight, black hints on pale yellow. The player's windows have fixed colours of
// their own; with this palette a dark desktop theme cannot give them light text on their light
// faces.
QPalette fixedLightPalette();
// The same with `windowColour` as the face of the window and of what lies on it.
QPalette fixedLightPalette(const QColor& windowColour);

// Gives `widget` and everything on it the fixed palette with `windowColour` as its face.
void applyFixedColours(QWidget* widget, const QColor& windowColour);

// The face for buttons whose captions are pure yellow: dark enough that the captions read.
QColor darkFaceForYellowCaptions();
// Gives a button, flat or not, `caption` as its text colour over a filled `face`.
void applyCaptionColours(QWidget* button, const QColor& caption, const QColor& face);

// The contrast ratio of two colours as the accessibility guidelines measure it, from 1 (none) to
// 21 (black on white); 4.5 is enough for text.
double contrastRatio(const QColor& a, const QColor& b);

}  // namespace platform
