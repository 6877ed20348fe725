#pragma once

#include <QWidget>

#include "platform/Dialogs.h"

class QPushButton;
class QFrame;
class TForm1;
namespace playlist {
class ListBoxView;
class PlaylistModel;
}  // namespace playlist

// The playlist window "文件列表". Created hidden at start-up, right after the main window; its
// creation loads the playlist named on the command line, or the default playlist.
//
// Create it without a parent: the main window is disabled while this one is shown, and Qt
// disables a child window together with its parent.
class TForm2 : public QWidget {
    Q_OBJECT
  public:
    TForm2(TForm1& form1, platform::Dialogs& dialogs, playlist::PlaylistModel& playlist,
           QWidget* parent = nullptr);

    // ---- Controls ---------------------------------------------------------------------------
    playlist::ListBoxView* ListBox = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "增加文件"
    QPushButton* BitBtn2 = nullptr;   // "保存列表"
    QPushButton* BitBtn3 = nullptr;   // "读取文件"
    QPushButton* BitBtn4 = nullptr;   // "删除所选"
    QPushButton* BitBtn5 = nullptr;   // "删除未选"
    QPushButton* BitBtn6 = nullptr;   // "上 移"
    QPushButton* BitBtn7 = nullptr;   // "下 移"
    QPushButton* BitBtn8 = nullptr;   // "取 消"
    QPushButton* BitBtn9 = nullptr;   // "确 定"
    QPushButton* BitBtn10 = nullptr;  // "清 除"

    // ---- Dialogs, as they are asked of platform::Dialogs --------------------------------------
    // Adding files: several at once.
    static platform::FileDialogRequest opennb();
    // Reading a playlist file: one file, which need not exist.
    static platform::FileDialogRequest Open();
    // Saving the playlist.
    static platform::FileDialogRequest Savenb();

    // ---- Handlers ---------------------------------------------------------------------------
    // Start-up: the playlist named on the command line is loaded and played, else the default
    // playlist is loaded. Nothing is reported; an input/output failure closes the window.
    void FormCreate();
    void BitBtn1Click();   // add files
    void BitBtn2Click();   // save the playlist to a file
    void BitBtn3Click();   // read a playlist file
    void BitBtn4Click();   // delete the selected entries
    void BitBtn5Click();   // delete the unselected entries
    void BitBtn6Click();   // move the current entry up
    void BitBtn7Click();   // move the current entry down
    void BitBtn8Click();   // cancel
    void BitBtn9Click();   // OK: play the current entry
    void BitBtn10Click();  // clear the list
    void ListBoxDblClick();
    // Closing the window: the main window is enabled again; the window is then hidden.
    void FormCloseQuery();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void connectHandlers();
    QPushButton* makeButton(const char* name, const QString& caption, int top);

    TForm1& form1_;
    platform::Dialogs& dialogs_;
    playlist::PlaylistModel& playlist_;
};
