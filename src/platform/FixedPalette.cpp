/*
 * Builds light palettes and measures how well two colours contrast. The palette code writes its
 * colours through setInGroups, which covers the active, inactive and disabled groups together, so
 * a role set here leaves no group to the desktop theme. The one-colour variants start from a
 * complete palette and override single roles. contrastRatio stands apart: it works on colours only
 * and changes no widget.
 */
#include "platform/FixedPalette.h"

#include <QWidget>
#include <cmath>

namespace platform {

namespace {

// Undoes the sRGB curve for a channel from 0 to 1: a straight line near black, a power above it.
// Mid grey, 128 / 255 or about 0.502, comes out at about 0.216.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Inactive takes the enabled colour, so a window keeps its look when it loses the focus.
void setInGroups(QPalette& palette, QPalette::ColorRole role, const QColor& enabled,
                 const QColor& disabled) {
    palette.setColor(QPalette::Active, role, enabled);
    palette.setColor(QPalette::Inactive, role, enabled);
    palette.setColor(QPalette::Disabled, role, disabled);
}

void setInGroups(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
    setInGroups(palette, role, colour, colour);
}

}  // namespace

QPalette fixedLightPalette() {
    const QColor face(212, 208, 200);
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor grey(128, 128, 128);
    QPalette palette;
    setInGroups(palette, QPalette::Window, face);
    setInGroups(palette, QPalette::WindowText, black, grey);
    setInGroups(palette, QPalette::Button, face);
    setInGroups(palette, QPalette::ButtonText, black, grey);
    // A disabled field takes the colour of the face instead of white.
    setInGroups(palette, QPalette::Base, white, face);
    setInGroups(palette, QPalette::AlternateBase, QColor(245, 245, 245), face);
    setInGroups(palette, QPalette::Text, black, grey);
    setInGroups(palette, QPalette::BrightText, white);
    setInGroups(palette, QPalette::PlaceholderText, grey);
    setInGroups(palette, QPalette::Highlight, QColor(10, 36, 106), grey);
    setInGroups(palette, QPalette::HighlightedText, white);
    setInGroups(palette, QPalette::ToolTipBase, QColor(255, 255, 225));
    setInGroups(palette, QPalette::ToolTipText, black);
    setInGroups(palette, QPalette::Link, QColor(0, 0, 255), grey);
    setInGroups(palette, QPalette::LinkVisited, QColor(128, 0, 128), grey);
    setInGroups(palette, QPalette::Light, white);
    setInGroups(palette, QPalette::Midlight, QColor(227, 227, 227));
    setInGroups(palette, QPalette::Mid, QColor(160, 160, 160));
    setInGroups(palette, QPalette::Dark, grey);
    setInGroups(palette, QPalette::Shadow, QColor(64, 64, 64));
    return palette;
}

QPalette fixedLightPalette(const QColor& windowColour) {
    QPalette palette = fixedLightPalette();
    // Only the Window role changes; buttons and disabled fields keep the standard face colour.
    setInGroups(palette, QPalette::Window, windowColour);
    return palette;
}

void applyFixedColours(QWidget* widget, const QColor& windowColour) {
    widget->setPalette(fixedLightPalette(windowColour));
}

QColor darkFaceForYellowCaptions() {
    // A deep green, the association window's own green darkened.
    return QColor(24, 97, 14);
}

void applyCaptionColours(QWidget* button, const QColor& caption, const QColor& face) {
    // Starting from the button's present palette keeps the roles that are not set below.
    QPalette palette = button->palette();
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText}) {
        // The one-colour overload is used, so a disabled button keeps this caption colour too.
        setInGroups(palette, role, caption);
    }
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Window}) {
        setInGroups(palette, role, face);
    }
    button->setPalette(palette);
    // A flat button draws no face of its own; the filled background is its face.
    button->setAutoFillBackground(true);
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The larger luminance goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white and black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace platform
