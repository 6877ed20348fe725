#pragma once

#include <QWidget>
#include <functional>

namespace platform {

// A track bar with the rules the player's code depends on:
// 1. Min <= Position <= Max always; setting Position stores the value clamped.
// 2. Setting Max below Min, or Min above Max, is ignored; otherwise Position is clamped into the
//    new range.
// 3. Whenever a setter gives Position a new value, onChange runs at once, before the setter
//    returns (a failure in it reaches the caller of the setter). Each step of a user action
//    (drag, release, key, click beside the thumb) runs onUserChange after Position has taken the
//    thumb's place, even when that place did not change.
// 4. The user can move the thumb only while the bar is enabled.
// 5. SelStart..SelEnd is only drawn, as a highlighted band.
// A vertical bar has its Min at the top.
class TrackBar : public QWidget {
    Q_OBJECT
  public:
    explicit TrackBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void setMin(int value);
    void setMax(int value);
    void setPosition(int value);
    // Shows a range and position whose rules were kept elsewhere, without running onChange.
    void showState(int min, int max, int position);

    int SelStart() const { return selStart_; }
    int SelEnd() const { return selEnd_; }
    void setSelStart(int value);
    void setSelEnd(int value);

    int Frequency() const { return frequency_; }
    void setFrequency(int value);
    int LineSize() const { return lineSize_; }
    void setLineSize(int value) { lineSize_ = value; }
    int PageSize() const { return pageSize_; }
    void setPageSize(int value) { pageSize_ = value; }

    // Runs when the program's setting moves Position.
    std::function<void()> onChange;
    // Runs on every user step; the window passes failures to the error report.
    std::function<void()> onUserChange;

    // One user step that puts the thumb at `value` (what the mouse and keys do; tests call it).
    void userMoveTo(int value);

    QSize sizeHint() const override;

    // How assistive technology reads the bar, for a bar whose own positions would mislead a
    // listener: `unitsPerValue` positions make one value read out (and set), `fromMax` counts the
    // value from Max down (a volume bar whose loudest place is Min) and `text`, when given, says
    // the value in words.
    struct Reading {
        int unitsPerValue = 1;
        bool fromMax = false;
        std::function<QString(const TrackBar&)> text;
    };
    void setReading(Reading reading);
    const Reading& reading() const { return reading_; }
    // The value read out for `position`, and the position a value set from outside stands for.
    int readOut(int position) const;
    int positionOf(int readOutValue) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void store(int value);

    Qt::Orientation orientation_;
    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
    int selStart_ = 0;
    int selEnd_ = 0;
    int frequency_ = 1;
    int lineSize_ = 1;
    int pageSize_ = 2;
    bool dragging_ = false;
    Reading reading_;
};

}  // namespace platform
