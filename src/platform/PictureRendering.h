#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace platform {

// The size, in logical pixels, of the pictures on the tool and transport buttons.
inline constexpr QSize kButtonPictureSize(16, 16);

// Draws the SVG picture at `path` (a file or a resource) into a transparent pixmap of
// `logicalSize` at `devicePixelRatio`: the pixmap holds logicalSize × devicePixelRatio device
// pixels and carries that ratio, so it is drawn at its logical size with every device pixel of
// its own. The SVG is drawn straight into the image, without the image format plugins.
QPixmap renderSvgPicture(const QString& path, qreal devicePixelRatio,
                         QSize logicalSize = kButtonPictureSize);
QPixmap renderSvgPicture(const QByteArray& svg, qreal devicePixelRatio,
                         QSize logicalSize = kButtonPictureSize);

// The same drawing as an image, which any thread may make: pictures can be drawn ahead on a
// worker and turned into pixmaps (pixmapOf) on the GUI thread.
QImage renderSvgImage(const QString& path, qreal devicePixelRatio,
                      QSize logicalSize = kButtonPictureSize);
// The pixmap of an image drawn by renderSvgImage, carrying its ratio. GUI thread only.
QPixmap pixmapOf(const QImage& image);

// A picture as disabled buttons show it: its darker, solid parts in grey, with a white shadow
// one logical pixel below and to the right. Made at the picture's own size and ratio.
QPixmap disabledLook(const QPixmap& picture);

// An icon that draws the SVG anew for every size and ratio it is asked for, with the disabled
// look for the disabled mode: sharp on every screen, also when a window moves to another one.
QIcon sharpSvgIcon(const QString& path);

}  // namespace platform
