#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/StatusBar.h"
#include "player/TForm1.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"
#include "playlist/TForm2.h"

// Starting playback from the playlist window: at start-up and with the OK button.

void TForm2::FormCreate() {
    try {
        if (playlist::namesPlaylist(form1_.ParamLine)) {
            playlist_.clear();
            playlist::ReadPlaylist(playlist::trimmedParamLine(form1_.ParamLine), playlist_);
            if (playlist_.count() > 0) {
                form1_.MediaPlayer.setFileName(playlist_.text(0).toStdString());
                form1_.meplay1Click();
                // Only now: the first start still sees the main window's own play mode.
                form1_.PlayMode = pmList;
            }
        } else {
            playlist_.clear();
            playlist::ReadPlaylist(playlist::defaultPlaylistPath(), playlist_);
        }
        if (playlist_.count() > 0) {
            playlist_.setSelected(0, true);
        }
    } catch (const playlist::FileError&) {
        // Above all a missing playlist file: nothing is reported, the hidden window is closed.
        FormCloseQuery();
        hide();
    } catch (...) {
        // Start-up goes on without the rest of the playlist's work and without a report.
    }
}

void TForm2::BitBtn9Click() {
    if (playlist_.count() == 0) {
        BitBtn8Click();
        return;
    }
    form1_.MediaPlayer.Close();
    form1_.MediaPlayer.setFileName(playlist_.text(playlist_.currentIndex()).toStdString());
    form1_.setEnabled(true);
    hide();
    form1_.PlayMode = pmList;
    form1_.Paused = false;
    form1_.meplay1Click();
    // Whatever the play command did, the panel and the two buttons are set after it.
    form1_.playBar->setPanelText(4, QStringLiteral("文件列表播放"));
    const bool several = playlist_.count() != 1;
    form1_.meplay4->setEnabled(several);
    form1_.meplay5->setEnabled(several);
}
