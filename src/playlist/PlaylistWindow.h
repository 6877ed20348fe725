#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>
#include <functional>

#include "platform/Dialogs.h"

class QPushButton;
class QFrame;
namespace playlist {
class DefaultPlaylistReader;
class ListBoxView;
class PlaylistLoadRecord;
class PlaylistModel;
class PlaylistPlayer;
}  // namespace playlist

// The playlist window "文件列表". Created hidden at start-up, right after the main window; its
// creation loads the playlist named on the command line, or the default playlist.
//
// Shown over the main window, which takes no input meanwhile (platform::WindowsOver); create it
// without a parent. `mainWindow` is that window; `player` starts playback of an entry.
// `loadRecord` keeps whether the start-up load failed, so that the exit does not write over the
// file it failed on. `earlyRead`, when given, has been reading the default playlist since the
// program started: the start-up takes the list from it instead of reading the file itself.
class PlaylistWindow : public QWidget {
    Q_OBJECT
  public:
    PlaylistWindow(playlist::PlaylistPlayer& player, QWidget& mainWindow,
                   platform::Dialogs& dialogs, playlist::PlaylistModel& playlist,
                   playlist::PlaylistLoadRecord& loadRecord,
                   playlist::DefaultPlaylistReader* earlyRead = nullptr, QWidget* parent = nullptr);

    // ---- Controls ---------------------------------------------------------------------------
    playlist::ListBoxView* ListBox = nullptr;  // the playlist's entries
    QFrame* Panel1 = nullptr;                  // the teal panel behind the buttons
    QPushButton* BitBtn1 = nullptr;            // "增加文件"
    QPushButton* BitBtn2 = nullptr;            // "保存列表"
    QPushButton* BitBtn3 = nullptr;            // "读取文件"
    QPushButton* BitBtn4 = nullptr;            // "删除所选"
    QPushButton* BitBtn5 = nullptr;            // "删除未选"
    QPushButton* BitBtn6 = nullptr;            // "上 移"
    QPushButton* BitBtn7 = nullptr;            // "下 移"
    QPushButton* BitBtn8 = nullptr;            // "取 消"
    QPushButton* BitBtn9 = nullptr;            // "确 定"
    QPushButton* BitBtn10 = nullptr;           // "清 除"

    // ---- Dialogs, as they are asked of platform::Dialogs --------------------------------------
    // Adding files: several at once.
    static platform::FileDialogRequest opennb();
    // Reading a playlist file: one file, which need not exist.
    static platform::FileDialogRequest Open();
    // Saving the playlist.
    static platform::FileDialogRequest Savenb();

    // ---- Commands -------------------------------------------------------------------------
    // Start-up: the playlist named on the command line is loaded and played, else the default
    // playlist is loaded. A default playlist that is there but cannot be read is told in a box
    // (the exit then leaves it alone); nothing else is reported. A failed load closes the window.
    void loadAtStart();
    void addFiles();
    // Appends `files` as the add command appends the files chosen in its dialog. Names that the
    // playlist file cannot hold are named in one box; the others go in.
    void addFiles(const QList<QByteArray>& files);
    void saveList();
    void readList();
    // Replaces the list with the playlist file `file`, as the read command does with the file
    // chosen in its dialog.
    void readList(const QByteArray& file);
    // Files dropped on the window: a playlist file is read, the other files are appended.
    void takeDroppedFiles(const QList<QByteArray>& names);
    void deleteSelected();
    void deleteUnselected();
    void moveUp();
    void moveDown();
    // Closes the window; the list keeps every edit.
    void cancel();
    // Plays the current entry; with an empty list, the same as cancel.
    void playCurrentEntry();
    void clearList();
    // The main window takes input again.
    void enableMainWindow();

    // ---- The design's handlers ---------------------------------------------------------------
    void FormCreate() { loadAtStart(); }
    void BitBtn1Click() { addFiles(); }
    void BitBtn2Click() { saveList(); }
    void BitBtn3Click() { readList(); }
    void BitBtn4Click() { deleteSelected(); }
    void BitBtn5Click() { deleteUnselected(); }
    void BitBtn6Click() { moveUp(); }
    void BitBtn7Click() { moveDown(); }
    void BitBtn8Click() { cancel(); }
    void BitBtn9Click() { playCurrentEntry(); }
    void BitBtn10Click() { clearList(); }
    void ListBoxDblClick() { playCurrentEntry(); }
    // Closing the window: the main window is enabled again; the window is then hidden.
    void FormCloseQuery() { enableMainWindow(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Each showing starts with the focus in the list, so that the keys move through it at once.
    void showEvent(QShowEvent* event) override;
    // Escape cancels, as "取 消" does.
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildControls();
    void connectHandlers();
    QPushButton* makeButton(const char* name, const QString& caption, int top);

    void runReported(const std::function<void()>& command);
    // The two loads of start-up; false when the file is missing or could not be read, which
    // both record for the exit.
    bool loadCommandLinePlaylist(const QByteArray& commandLine);
    bool loadDefaultPlaylist();

    playlist::PlaylistPlayer& player_;
    QWidget& mainWindow_;
    platform::Dialogs& dialogs_;
    playlist::PlaylistModel& playlist_;
    playlist::PlaylistLoadRecord& loadRecord_;
    playlist::DefaultPlaylistReader* earlyRead_;
};
