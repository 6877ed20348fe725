#pragma once

#include <QWidget>

#include "association/XdgRegistration.h"

class QCheckBox;
class QLabel;
class QToolButton;
class TForm1;

// The file association window "文件关联". Created hidden at start-up, last of the four windows;
// its creation applies the stored choice again. Modeless: the main window stays usable.
class TForm3 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm3(TForm1& form1, QWidget* parent = nullptr);

    QCheckBox* mp3box = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* qylbox = nullptr;
    QLabel* Label2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

    // Reads the two settings into the check boxes and applies them.
    void FormCreate();
    // "确 定": stores the marks, applies them, hides the window.
    void SpeedButton1Click();
    // "取 消": hides the window; the marks stay as the user left them.
    void SpeedButton2Click();
    // Writes or removes the shell entries, ".mp3" first; only 1 counts as on. The desktop's own
    // registration follows in the same step.
    void SetAssociation(int qylFlag, int mp3Flag);

    // The program's command and icon reference as the shell entries hold them.
    static QString programCommand();
    static QString programIcon();

    association::XdgRegistration desktop;

  private:
    void buildControls();

    TForm1& form1_;
};
