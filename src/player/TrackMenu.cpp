#include <QAction>
#include <QMenu>

#include "media/MediaPlayer.h"
#include "player/PlaybackSupport.h"
#include "player/TForm1.h"
#include "playlist/DisplayText.h"

// The track menu of play mode 2.

void TForm1::TrackMenuClick(QAction* item) {
    playback::trackItem(*menu, TrackIndex)->setChecked(false);
    TrackIndex = static_cast<int>(menu->actions().indexOf(item));
    playback::trackItem(*menu, TrackIndex)->setChecked(true);
    MediaPlayer.setFileName(playback::trackFile(OpenfileFiles, TrackIndex).toStdString());
    Paused = false;
    meplay1Click();
}

void TForm1::FillTrackMenu() {
    ClearTrackMenu();
    for (int k = 0; k < OpenfileFiles.size(); ++k) {
        // Owned by the window; clearing the menu destroys it.
        auto* item = new QAction(playlist::displayText(shortName(OpenfileFiles.at(k))), this);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this,
                [this, item] { runReported([this, item] { TrackMenuClick(item); }); });
        menu->addAction(item);
        if (k == 0) {
            item->setChecked(true);
        }
    }
    menu->menuAction()->setVisible(true);
}

void TForm1::ClearTrackMenu() {
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items) {
        menu->removeAction(item);
        item->deleteLater();  // it may be the item whose click is running now
    }
    menu->menuAction()->setVisible(false);
}
