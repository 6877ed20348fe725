#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace platform {

// A status bar of panels with fixed widths, laid out from the left, each with one line of text.
class StatusBar : public QWidget {
    Q_OBJECT
  public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Appends a panel `width` pixels wide.
    void addPanel(int width, const QString& text = QString());
    int panelCount() const { return static_cast<int>(panels_.size()); }
    // An index outside the panels is ignored by the setter and reads as empty.
    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;
    // The panel's place inside the bar; the last panel reaches the bar's right end.
    QRect panelRect(int index) const;
    // Where the panel's text is drawn, inside its edge.
    QRect panelTextRect(int index) const;

    QColor color() const { return color_; }
    void setColor(const QColor& color);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool isLast(int index) const;

    struct Panel {
        int width = 0;
        QString text;
    };
    QList<Panel> panels_;
    QColor color_;
};

}  // namespace platform
