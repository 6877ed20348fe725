#pragma once

#include <QFrame>

namespace playlist {

// A panel in one colour with a single-line border, a band of its own colour and a lowered bevel
// inside it, each band `bevelWidth` pixels wide.
class BevelPanel : public QFrame {
  public:
    BevelPanel(const QColor& color, int bevelWidth, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
    int bevelWidth_;
};

}  // namespace playlist
