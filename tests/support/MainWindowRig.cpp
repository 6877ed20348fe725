/*
 * Builds the main window and its companions in start-up order over a device and scripted dialogs,
 * then drives them through the handlers that clicks and the timer would run. Actions that open a
 * dialog queue its answer first and click afterwards. The query methods read the live menu, play
 * bar and playlist, so they show the state at the moment of the call.
 */
#include "support/MainWindowRig.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "platform/FileNames.h"
#include "platform/StatusBar.h"

namespace testsupport {

// takeDevice() sets `device` while `player` is being initialised. That works because `device` is
// declared before `player`; declared after it, its null initialiser would wipe the pointer.
MainWindowRig::MainWindowRig(Options options) : player(takeDevice(options)) {
    if (device != nullptr) {
        for (const auto& [name, length] : options.files) {
            device->addFile(name, length);
        }
    }
    // Nothing is read ahead when the command line names a playlist; the playlist window then gets
    // a null reader.
    if (options.readDefaultPlaylistAhead && !platform::isPlaylistName(options.commandLine)) {
        earlyRead.emplace(playlist::defaultPlaylistPath(false));
    }
    window =
        std::make_unique<MainWindow>(player, dialogs, playlist, loadRecord, options.commandLine);
    if (options.playlistWindow) {
        playlistWindow = std::make_unique<PlaylistWindow>(
            *window, *window, dialogs, playlist, loadRecord, earlyRead ? &*earlyRead : nullptr);
    }
    if (options.aboutWindow) {
        aboutWindow = std::make_unique<AboutWindow>(*window);
    }
    if (options.associationWindow) {
        associationWindow = std::make_unique<AssociationWindow>(dialogs);
    }
    // Windows that were not asked for are passed as null.
    window->setWindows(playlistWindow.get(), aboutWindow.get(), associationWindow.get());
    if (options.loopAllOff) {
        if (model().loopAll()) {
            window->N28Click();
        }
        // Cleared after the click, so that anything the click makes the device record goes too.
        if (device != nullptr) {
            device->clearRecords();
        }
    }
}

// Members go in reverse order of declaration: the other windows before the main window they refer
// to, and that before the playlist, dialogs and player.
MainWindowRig::~MainWindowRig() = default;

// A device from the options is moved to the player and `device` stays null. Otherwise the player
// owns the simulated one and `device` only points at it.
std::unique_ptr<media::MediaDevice> MainWindowRig::takeDevice(Options& options) {
    if (options.device) {
        return std::move(options.device);
    }
    auto simulated = std::make_unique<media::SimulatedDevice>();
    device = simulated.get();
    return simulated;
}

void MainWindowRig::chooseFiles(const QList<QByteArray>& files) {
    dialogs.files.push_back(files);
}

void MainWindowRig::answer(platform::Answer answer) {
    dialogs.answers.push_back(answer);
}

void MainWindowRig::onMessage(std::function<void()> check) {
    dialogs.onMessage = std::move(check);
}

void MainWindowRig::openSeveral(const QList<QByteArray>& files) {
    // Queued before the click, since a file dialog that finds the queue empty acts as cancelled.
    chooseFiles(files);
    window->N2Click();
}

void MainWindowRig::openOne(const QByteArray& file) {
    chooseFiles({file});
    window->N3Click();
}

void MainWindowRig::playList(const QList<QByteArray>& entries) {
    playlist.append(entries);
    window->meplay1Click();
}

void MainWindowRig::tick(std::int64_t units) {
    // Needs the simulated device. It moves first, so the handler sees the new position.
    device->advance(units);
    window->TimerTimer();
}

void MainWindowRig::playOn(std::int64_t units) {
    device->advance(units);
    deliverPosted();
}

void MainWindowRig::deliverPosted() {
    QCoreApplication::sendPostedEvents();
}

int MainWindowRig::checkedItem() const {
    const QList<QAction*> items = window->menu->actions();
    int found = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked()) {
            // A second check mark fails the test but does not stop it; the last marked index is
            // returned.
            EXPECT_EQ(found, -1) << "more than one item bears the check mark";
            found = i;
        }
    }
    return found;
}

QStringList MainWindowRig::itemCaptions() const {
    QStringList captions;
    for (QAction* item : window->menu->actions()) {
        captions << item->text();
    }
    return captions;
}

bool MainWindowRig::trackMenuVisible() const {
    return window->menu->menuAction()->isVisible();
}

QString MainWindowRig::panel(int index) const {
    return window->playBar->panelText(index);
}

std::vector<int> MainWindowRig::selectedEntries() const {
    std::vector<int> selected;
    for (int i = 0; i < playlist.count(); ++i) {
        if (playlist.isSelected(i)) {
            selected.push_back(i);
        }
    }
    return selected;
}

namespace {

MainWindowRig::Options playbackOptions(QByteArray commandLine,
                                       std::vector<std::pair<std::string, std::int64_t>> files) {
    MainWindowRig::Options options;
    options.commandLine = std::move(commandLine);
    options.files = std::move(files);
    // These paths and lengths must match kA to kC and kLengthA to kLengthC in PlaybackTest.
    options.files.emplace_back("/music/a.mp3", 5000);
    options.files.emplace_back("/music/b.mp3", 6000);
    options.files.emplace_back("/music/c.mp3", 7000);
    options.loopAllOff = true;
    return options;
}

}  // namespace

PlaybackTest::PlaybackTest(QByteArray commandLine,
                           std::vector<std::pair<std::string, std::int64_t>> moreFiles)
    : MainWindowTest(playbackOptions(std::move(commandLine), std::move(moreFiles))) {}

}  // namespace testsupport
