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
// over the main window, which takes no input until every close of this one gives it back
// (platform::WindowsOver). Closing only hides it.
class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    // `mainWindow` takes no input while this window is shown; every close gives it back.
    explicit AboutWindow(QWidget& mainWindow, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "关于", the box that holds everything
    QLabel* Image2 = nullptr;        // the program's icon
    QLabel* Label3 = nullptr;        // "星帆MP3播放器    1.06", name and version
    QLabel* Label2 = nullptr;        // the author's note
    QLabel* Label1 = nullptr;        // the maker's name
    QLabel* Label6 = nullptr;        // the telephone line
    QLabel* Label4 = nullptr;        // "E_mail:" and the address, a link
    QLabel* Label5 = nullptr;        // the home page's address, a link
    QPushButton* BitBtn2 = nullptr;  // "确定"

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
    // Each showing starts with the focus on "确定", so that Return closes the window at once.
    void showEvent(QShowEvent* event) override;
    // Return, Enter and Escape press "确定", as they do a dialog's default button.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();

    QWidget& mainWindow_;
};
