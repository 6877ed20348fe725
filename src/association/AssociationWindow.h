#pragma once

#include <QWidget>
#include <functional>

#include "association/XdgRegistration.h"

namespace platform {
class Dialogs;
}

class QCheckBox;
class QLabel;
class QToolButton;

// The file association window "文件关联". Created hidden at start-up, last of the four windows;
// its creation applies the stored choice again. Modeless: the main window stays usable.
class AssociationWindow : public QWidget {
    Q_OBJECT
  public:
    // Failures of its commands go to the default error report of `dialogs`.
    explicit AssociationWindow(platform::Dialogs& dialogs, QWidget* parent = nullptr);

    QCheckBox* mp3box = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* qylbox = nullptr;
    QLabel* Label2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

    // The marks as the user left them.
    bool mp3Chosen() const;
    bool qylChosen() const;

    // Reads the two settings into the check boxes and applies them.
    void applyStoredChoice();
    // Stores the marks, applies them, hides the window.
    void confirm();
    // Hides the window; the marks stay as the user left them.
    void cancel() { hide(); }
    // Writes or removes the shell entries, ".mp3" first; only 1 counts as on. The desktop's own
    // registration follows in the same step.
    void applyAssociation(int qylFlag, int mp3Flag);

    // ---- The design's handlers -------------------------------------------------------------
    void FormCreate() { applyStoredChoice(); }
    void SpeedButton1Click() { confirm(); }  // "确 定"
    void SpeedButton2Click() { cancel(); }   // "取 消"

    // The program's command and icon reference as the shell entries hold them.
    static QString programCommand();
    static QString programIcon();

    association::XdgRegistration desktop;

  private:
    void buildControls();

    void runReported(const std::function<void()>& command);

    platform::Dialogs& dialogs_;
    // While the creation applies the stored choice.
    bool startingUp_ = false;
};
