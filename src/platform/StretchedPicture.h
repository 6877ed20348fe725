#pragma once

#include <QPixmap>
#include <QWidget>

namespace platform {

// A picture drawn stretched over the whole control. It is scaled as it is drawn, for the part
// being drawn, so that no scaled copy of it is kept beside the picture itself.
class StretchedPicture : public QWidget {
    Q_OBJECT
  public:
    explicit StretchedPicture(QWidget* parent = nullptr);

    const QPixmap& pixmap() const { return pixmap_; }
    void setPixmap(const QPixmap& pixmap);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap pixmap_;
};

}  // namespace platform
