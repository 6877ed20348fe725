#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "media/MediaPlayer.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "player/MainWindow.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"
#include "settings/BitmapFile.h"
#include "settings/SettingsKeys.h"

// Settings, the background picture and the exit sequence.

namespace {

QString dataFile(const QString& name) {
    return platform::Paths::dataDir() + u'/' + name;
}

QString backgroundFile() {
    return dataFile(QStringLiteral("qyl.bmp"));
}

// A main-window setting: missing or empty is written as "1" and used so.
QString readWithDefault(platform::Registry& registry, const QString& name) {
    QString text = registry.ReadString(name);
    if (text.isEmpty()) {
        registry.WriteString(name, settings::kOn);
        text = settings::kOn;
    }
    return text;
}

}  // namespace

// A missing, unreadable or damaged background file is no failure of start-up: the built-in
// picture stays and the settings are still read. Only a missing one may be written at exit; a
// file that is there but does not load (a picture on a share that is not mounted, a file another
// program is writing) is kept until the user chooses a picture.
void MainWindow::loadBackground() {
    const QString path = backgroundFile();
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink()) {
        return;
    }
    try {
        Image1->setPixmap(QPixmap::fromImage(settings::loadBitmapFile(path)));
    } catch (const settings::PictureError& e) {
        keepBackgroundFile_ = true;
        qWarning("xingfan-player: %s，仍用内置的背景图", e.what());
    }
}

void MainWindow::readSettings() {
    platform::Registry registry(platform::Registry::LocalMachine);
    registry.OpenKey(settings::kSettingsKey, true);

    const bool background = settings::isOn(readWithDefault(registry, settings::kBackgroundShown));
    N16->setChecked(background);
    Image1->setVisible(background);
    N17->setEnabled(background);

    playback_.setLoopAll(settings::isOn(readWithDefault(registry, settings::kLoopAll)));

    registry.CloseKey();
}

// Hiding the background keeps the picture: it is still saved at exit.
void MainWindow::toggleBackground() {
    if (backgroundShown()) {
        N16->setChecked(false);
        N17->setEnabled(false);
        Image1->setVisible(false);
    } else {
        N16->setChecked(true);
        N17->setEnabled(true);
        Image1->setVisible(true);
    }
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
    Image1->setPixmap(QPixmap::fromImage(settings::loadBitmapFile(QFile::decodeName(files[0]))));
    keepBackgroundFile_ = false;
}

void MainWindow::exitProgram() {
    if (!runExitSequence()) {
        return;
    }
    playback_.setExiting();  // the window's close below must not run the sequence again
    close();
    QApplication::quit();
}

// The playlist, the settings, the picture, and the end of the sound: the steps that a close
// request and the end of the session both run.
std::vector<std::function<void()>> MainWindow::exitSteps() {
    return {
        // A playlist file whose reading failed in this run stays as it is until the user has
        // changed the list.
        [this] {
            playlist::saveDefaultPlaylist(playlist::defaultPlaylistPath(), playlist, loadRecord_);
        },
        [this] {
            platform::Registry registry(platform::Registry::LocalMachine);
            registry.OpenKey(settings::kSettingsKey, true);
            registry.WriteString(settings::kBackgroundShown, settings::onOff(backgroundShown()));
            registry.WriteString(settings::kLoopAll, settings::onOff(playback_.loopAll()));
            registry.CloseKey();
        },
        [this] {
            if (!keepBackgroundFile_) {
                settings::saveBitmapFile(Image1->pixmap().toImage(), backgroundFile());
            }
        },
        // The end: nothing may sound once the window is gone.
        [this] { playback_.endPlayback(); },
    };
}

// Each step runs only when the one before it succeeded; a failure is reported and the program
// goes on, with what was written before it kept.
bool MainWindow::runExitSequence() {
    for (const std::function<void()>& step : exitSteps()) {
        if (!platform::runReported(dialogs, this, step)) {
            return false;
        }
    }
    return true;
}

// Nobody is there to answer a box: every step runs, a failure is only written down, and the
// program ends whatever failed. A box that is open now returns when the event loops end, and
// the commands after it find the program ending (the player's exiting flag) and start nothing.
void MainWindow::endSession() {
    if (!playback_.exiting()) {
        playback_.setExiting();
        for (const std::function<void()>& step : exitSteps()) {
            try {
                step();
            } catch (...) {
                std::fprintf(stderr, "xingfan-player: %s\n",
                             platform::failureText(std::current_exception()).toUtf8().constData());
            }
        }
    }
    close();
    // Not quit(), which asks every window first and does nothing outside the event loop: exit()
    // ends the event loop and every loop nested in it, a box's included.
    QApplication::exit(0);
}
