/*
 * Copies the state held in playback_ to the buttons, menu items, seek bar and status panels. Most
 * of it is written again on each call of render, which ends by bringing the track menu up to date.
 * The repeat button's look and the track menu's items are replaced only when the model differs
 * from shownRepeatOne_ or shownTrackMenu_, the record of what was drawn last. Starting and
 * stopping the timer stands apart and follows the caller's flag.
 */
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "platform/Accessibility.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/MainWindow.h"
#include "player/Pictures.h"

// The controls of playback, drawn from the player's state.

namespace {

constexpr int kRepeatOffImage = 6;
constexpr int kRepeatOnImage = 7;

}  // namespace

void MainWindow::render() {
    const playback::CommandStates& commands = playback_.commands();
    meplay1->setEnabled(commands.play);
    meplay2->setEnabled(commands.pause);
    meplay3->setEnabled(commands.stop);
    meplay4->setEnabled(commands.previous);
    meplay5->setEnabled(commands.next);
    meplay6->setEnabled(commands.stepBack);
    meplay7->setEnabled(commands.stepForward);
    ToolButton5->setEnabled(commands.closeAll);
    N6->setEnabled(commands.closeAll);
    N9->setEnabled(commands.playItem);
    N11->setEnabled(commands.pauseItem);
    N10->setEnabled(commands.stopItem);
    N13->setEnabled(commands.forwardBackItems);
    N14->setEnabled(commands.forwardBackItems);
    ToolButton9->setEnabled(commands.repeatOne);
    // setChecked emits toggled but not triggered, so a handler connected to triggered does not run
    // from here.
    N28->setChecked(playback_.loopAll());

    // The repeat button keeps the picture that start-up gave it until repeat-one first changes.
    if (playback_.repeatOne() != shownRepeatOne_) {
        // Stored first, because the picture and the tip below are both chosen from the new value.
        shownRepeatOne_ = playback_.repeatOne();
        ToolButton9->setIcon(pictures::buttonIcon(
            ImageList1.value(shownRepeatOne_ ? kRepeatOnImage : kRepeatOffImage)));
        ToolButton9->setToolTip(shownRepeatOne_ ? QStringLiteral("取消循环播放")
                                                : QStringLiteral("循环播放"));
    }
    platform::notePressedState(ToolButton9);

    const playback::ProgressBar& bar = playback_.progressBar();
    Track->showState(bar.min(), bar.max(), bar.position());
    Track->setFrequency(bar.frequency());
    Track->setSelStart(0);
    // When repeat is not armed, start and end are both 0 and the band is empty.
    Track->setSelEnd(playback_.repeatArmed() ? playback::PlaybackModel::kRepeatBandEnd : 0);
    Track->setEnabled(bar.enabled());

    const playback::StatusTexts& texts = playback_.statusTexts();
    playBar->setPanelText(0, texts.elapsed);
    playBar->setPanelText(1, texts.total);
    playBar->setPanelText(2, texts.state);
    playBar->setPanelText(3, texts.fileName);
    playBar->setPanelText(4, texts.mode);

    renderTrackMenu();
}

// New items for each filling; their check marks and the menu's visibility each time.
void MainWindow::renderTrackMenu() {
    const playback::TrackMenu& trackMenu = playback_.trackMenu();
    // An unchanged generation keeps the present QAction objects, so only their marks and the
    // menu's visibility are touched below.
    if (trackMenu.generation != shownTrackMenu_) {
        shownTrackMenu_ = trackMenu.generation;
        // actions() returns its own copy of the list, so removing items from the menu does not
        // disturb the loop.
        for (QAction* item : menu->actions()) {
            menu->removeAction(item);
            item->deleteLater();  // it may be the item whose click is running now
        }
        for (const QString& caption : trackMenu.captions) {
            // Owned by the window.
            auto* item = new QAction(caption, this);
            item->setCheckable(true);
            connect(item, &QAction::triggered, this,
                    [this, item] { runReported([this, item] { TrackMenuClick(item); }); });
            menu->addAction(item);
        }
    }
    const QList<QAction*> items = menu->actions();
    // Stops at the shorter list: with 3 items and 2 marks, the third item keeps the mark it has.
    for (int k = 0; k < items.size() && k < trackMenu.checked.size(); ++k) {
        items[k]->setChecked(trackMenu.checked[k]);
    }
    menu->menuAction()->setVisible(trackMenu.visible);
}

// Repeated calls with the same flag have no further effect, so the tick is not put off by frequent
// callers.
void MainWindow::switchTimer(bool running) {
    if (!running) {
        Timer->stop();
    } else if (!Timer->isActive()) {
        // Started anew only when it stands: a running timer keeps its second.
        Timer->start();
    }
}
