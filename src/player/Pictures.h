#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

// The pictures drawn for the main window: SVG files compiled into the program, and the water
// texture of the background, painted here.
namespace pictures {

// Draws every picture below on a worker, for the screens as they are now, so that the main
// window's creation finds them drawn; the water texture only when `withWater` (a background
// file that loads replaces it before it is ever shown). Made after the application object; its
// end waits for the worker, so that the drawing never outlives the application.
class DrawingAhead {
  public:
    explicit DrawingAhead(bool withWater = true);
    ~DrawingAhead();
    DrawingAhead(const DrawingAhead&) = delete;
    DrawingAhead& operator=(const DrawingAhead&) = delete;
};

// The nine 16 x 16 pictures of the tool buttons' image list, indexed 0 to 8, drawn once for the
// screen's device pixel ratio.
QList<QPixmap> imageList();
// A button's icon of `picture`, with the disabled look made from it at its own size.
QIcon buttonIcon(const QPixmap& picture);
// The picture of transport button meplay`number` (1 to 9), with its own disabled look.
QIcon transportPicture(int number);
// The built-in background: 425 x 200 opaque pixels, a pale blue and white water texture. The
// one drawn ahead is handed out once; later calls paint it anew, so keep what is returned.
QImage waterTexture();

}  // namespace pictures
