#pragma once

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class TForm1;

// The about window "星帆mp3播放器". Created hidden at start-up, third of the four windows; shown
// over the disabled main window, which every close enables again. Closing only hides it.
class Tabout : public QWidget {
    Q_OBJECT
  public:
    explicit Tabout(TForm1& form1, QWidget* parent = nullptr);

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

    void BitBtn1Click();
    void FormCloseQuery(bool& canClose);
    void Label4Click();
    void Label5Click();
    void Label4MouseMove();
    void Label5MouseMove();
    void GroupBox1MouseMove();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();

    TForm1& form1_;
};
