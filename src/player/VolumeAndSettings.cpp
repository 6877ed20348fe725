#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QToolButton>

#include "platform/Dialogs.h"
#include "platform/StretchedPicture.h"
#include "platform/TrackBar.h"
#include "player/MainWindow.h"
#include "settings/ExitSequence.h"
#include "settings/Settings.h"

// The window's side of volume, mute and channels, the settings, the background picture and the
// exit: the collaborators hold the state, the window shows it.

void MainWindow::connectCollaborators() {
    volume_.onChange = [this] { showVolume(); };
    channels_.onChange = [this] { showChannel(); };
    background_.onChange = [this] { showBackground(); };
}

// The volume control has set the volume for the bar's new place already: the bar only shows it.
void MainWindow::showVolume() {
    TrackBar2->showState(TrackBar2->Min(), TrackBar2->Max(), volume_.position());
    TrackBar2->setEnabled(!volume_.muted());
    N27->setChecked(volume_.muted());
}

// Plain check marks, not a radio group: each choice sets all three, in the order in which its
// command always has.
void MainWindow::showChannel() {
    switch (channels_.channel()) {
        case audio::Channel::Left:
            N20->setChecked(false);
            N19->setChecked(true);
            N21->setChecked(false);
            break;
        case audio::Channel::Right:
            N19->setChecked(false);
            N21->setChecked(false);
            N20->setChecked(true);
            break;
        case audio::Channel::Stereo:
            N21->setChecked(true);
            N20->setChecked(false);
            N19->setChecked(false);
            break;
    }
}

// The choose item is there only while the picture shows; hidden, the picture stays loaded.
void MainWindow::showBackground() {
    const bool shown = background_.shown();
    N16->setChecked(shown);
    N17->setEnabled(shown);
    Image1->setVisible(shown);
    showBackgroundPicture();
}

// The picture's pixels are shared with the one the window keeps.
void MainWindow::showBackgroundPicture() {
    const QImage& picture = background_.picture();
    if (picture.cacheKey() != shownBackground_) {
        Image1->setPixmap(QPixmap::fromImage(picture));
        shownBackground_ = picture.cacheKey();
    }
}

// Each setting is applied as soon as it is read: when reading the second one fails, the start-up
// ends there with the first one applied.
void MainWindow::readSettings() {
    settings::Settings stored;
    background_.setShown(stored.readBackgroundShown());
    playback_.setLoopAll(stored.readLoopAll());
}

// A file that is not a bitmap raises, so the error report shows it and the picture stays.
void MainWindow::chooseBackground() {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Picture;
    request.filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    const QList<QByteArray> files = dialogs.chooseFiles(this, request);
    if (files.isEmpty()) {
        return;
    }
    background_.choose(QFile::decodeName(files[0]));
}

settings::ExitSequence MainWindow::exitSequence() {
    return settings::ExitSequence({
        .playlist = playlist,
        .loadRecord = loadRecord_,
        .background = background_,
        .loopAll = [this] { return playback_.loopAll(); },
        .endSound = [this] { playback_.endPlayback(); },
        .markExiting = [this] { playback_.setExiting(); },
    });
}

// The sequence marks the program as ending: the window's close below does not run it again.
void MainWindow::exitProgram() {
    if (!runExitSequence()) {
        return;
    }
    close();
    QApplication::quit();
}

bool MainWindow::runExitSequence() {
    return exitSequence().run([this](const QString& text) { dialogs.reportError(this, text); });
}

// A box that is open now returns when the event loops end, and the commands after it find the
// program ending and start nothing.
void MainWindow::endSession() {
    if (!playback_.exiting()) {
        exitSequence().runUnattended();
    }
    close();
    // Not quit(), which asks every window first and does nothing outside the event loop: exit()
    // ends the event loop and every loop nested in it, a box's included.
    QApplication::exit(0);
}
