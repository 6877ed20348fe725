#include <QAction>
#include <QMenu>

#include "media/MediaPlayer.h"
#include "platform/FileNames.h"
#include "player/MainWindow.h"
#include "player/PlaybackSupport.h"

// The track menu of play mode 2.

void MainWindow::playTrack(QAction* item) {
    playback::trackItem(*menu, trackIndex_)->setChecked(false);
    trackIndex_ = static_cast<int>(menu->actions().indexOf(item));
    playback::trackItem(*menu, trackIndex_)->setChecked(true);
    loadFile(playback::trackFile(trackFiles_, trackIndex_));
    paused_ = false;
    play();
}

void MainWindow::fillTrackMenu() {
    clearTrackMenu();
    for (int k = 0; k < trackFiles_.size(); ++k) {
        // Owned by the window; clearing the menu destroys it.
        auto* item = new QAction(platform::shortNameText(trackFiles_.at(k)), this);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this,
                [this, item] { runReported([this, item] { playTrack(item); }); });
        menu->addAction(item);
        if (k == 0) {
            item->setChecked(true);
        }
    }
    menu->menuAction()->setVisible(true);
}

void MainWindow::clearTrackMenu() {
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items) {
        menu->removeAction(item);
        item->deleteLater();  // it may be the item whose click is running now
    }
    menu->menuAction()->setVisible(false);
}
