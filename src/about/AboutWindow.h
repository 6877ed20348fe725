#pragma once

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

// The about window "星帆mp3播放器". Created hidden at start-up, third of the four windows; shown
// over the disabled main window, which every close enables again. Closing only hides it.
class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    // `mainWindow` is disabled while this window is shown; every close enables it again.
    explicit AboutWindow(QWidget& mainWindow, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // Where a click on the e-mail label writes to. Kept apart from the address the label shows,
    // so that the shown address can be changed without changing where mail goes.
    const QString mailAddress;

    // Hands a link to the desktop; its answer is ignored. Tests put a recorder here.
    std::function<bool(const QUrl&)> openUrl = &QDesktopServices::openUrl;

    // The main window takes input again; the window may always close.
    void enableMainWindow(bool& canClose);
    // A new mail to the company's address, through the desktop's mail program.
    void writeMail();
    // The web address the label shows, in the desktop's browser.
    void openWebsite();
    // The link under the mouse is underlined in lime; away from both, they are plain again.
    void highlightMailLink();
    void highlightWebLink();
    void unhighlightLinks();

    // ---- The design's handlers -------------------------------------------------------------
    void BitBtn1Click() { close(); }
    void FormCloseQuery(bool& canClose) { enableMainWindow(canClose); }
    void Label4Click() { writeMail(); }
    void Label5Click() { openWebsite(); }
    void Label4MouseMove() { highlightMailLink(); }
    void Label5MouseMove() { highlightWebLink(); }
    void GroupBox1MouseMove() { unhighlightLinks(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Return, Enter and Escape press "确定", as they do a dialog's default button.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();

    QWidget& mainWindow_;
};
