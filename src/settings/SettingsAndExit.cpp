#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "media/MediaPlayer.h"
#include "platform/Dialogs.h"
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
// picture stays and the settings are still read.
void MainWindow::loadBackground() {
    const QString path = backgroundFile();
    if (!QFile::exists(path)) {
        return;
    }
    try {
        Image1->setPixmap(QPixmap::fromImage(settings::loadBitmapFile(path)));
    } catch (const settings::PictureError& e) {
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

    const bool loopAll = settings::isOn(readWithDefault(registry, settings::kLoopAll));
    N28->setChecked(loopAll);
    ToolButton9->setEnabled(!loopAll);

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
}

void MainWindow::exitProgram() {
    if (!runExitSequence()) {
        return;
    }
    exiting_ = true;  // the window's close below must not run the sequence again
    close();
    QApplication::quit();
}


// Each step runs only when the one before it succeeded; a failure is reported and the program
// goes on, with what was written before it kept.
bool MainWindow::runExitSequence() {
    bool ended = false;
    runReported([&] {
        playlist::WritePlaylist(playlist::defaultPlaylistPath(), playlist);

        platform::Registry registry(platform::Registry::LocalMachine);
        registry.OpenKey(settings::kSettingsKey, true);
        registry.WriteString(settings::kBackgroundShown, settings::onOff(backgroundShown()));
        registry.WriteString(settings::kLoopAll, settings::onOff(loopAll()));
        registry.CloseKey();

        settings::saveBitmapFile(Image1->pixmap().toImage(), backgroundFile());

        // The end: nothing may sound once the window is gone.
        Timer->stop();
        MediaPlayer.Close();
        ended = true;
    });
    return ended;
}
