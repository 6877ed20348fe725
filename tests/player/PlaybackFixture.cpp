/*
 * Drives the window through its own click and timer handlers: helpers queue a scripted dialog
 * result, then trigger the handler that uses it, and readers turn the menu, panels and playlist
 * into plain values to compare. The device stays reachable through a raw pointer while the player
 * owns it.
 */
#include "PlaybackFixture.h"

// `device` is declared before `player`, so its null initializer has already run when makeDevice()
// sets it.
PlaybackTest::PlaybackTest(QByteArray paramLine,
                           const std::vector<std::pair<std::string, std::int64_t>>& moreFiles)
    : player(makeDevice()) {
    // Files are added before the window is built, since its command line may name one.
    for (const auto& [name, length] : moreFiles) {
        device->addFile(name, length);
    }
    device->addFile(kA.toStdString(), kLengthA);
    device->addFile(kB.toStdString(), kLengthB);
    device->addFile(kC.toStdString(), kLengthC);
    form = std::make_unique<TForm1>(player, dialogs, playlist, paramLine);
    // A first run reads loop-all as missing and turns it on; the cases start from it off.
    if (form->N28->isChecked()) {
        form->N28Click();
    }
    // Drops the calls made during start-up, so a case sees just its own.
    device->clearRecords();
}

std::unique_ptr<media::MediaDevice> PlaybackTest::makeDevice() {
    auto owned = std::make_unique<media::SimulatedDevice>();
    device = owned.get();
    return owned;
}

void PlaybackTest::chooseFiles(const QList<QByteArray>& files) {
    dialogs.scripted.files.push_back(files);
}

void PlaybackTest::answer(platform::Answer answer) {
    dialogs.scripted.answers.push_back(answer);
}

void PlaybackTest::onMessage(std::function<void()> check) {
    dialogs.onMessage = std::move(check);
}

void PlaybackTest::openSeveral(const QList<QByteArray>& files) {
    chooseFiles(files);
    form->N2Click();
}

void PlaybackTest::openOne(const QByteArray& file) {
    chooseFiles({file});
    form->N3Click();
}

void PlaybackTest::playList(const QList<QByteArray>& entries) {
    playlist.append(entries);
    form->meplay1Click();
}

void PlaybackTest::tick(std::int64_t units) {
    // Time moves first, so the handler sees the new position: tick(5000) from the start of a.mp3
    // finds it at its end.
    device->advance(units);
    form->TimerTimer();
}

// Gives -1 when nothing is checked; with items 0 and 2 checked it records a failure and returns 2.
int PlaybackTest::checkedItem() const {
    const QList<QAction*> items = form->menu->actions();
    int found = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked()) {
            EXPECT_EQ(found, -1) << "more than one item bears the check mark";
            found = i;
        }
    }
    return found;
}

QStringList PlaybackTest::itemCaptions() const {
    QStringList captions;
    for (QAction* item : form->menu->actions()) {
        captions << item->text();
    }
    return captions;
}

bool PlaybackTest::trackMenuVisible() const {
    return form->menu->menuAction()->isVisible();
}

QString PlaybackTest::panel(int index) const {
    return form->playBar->panelText(index);
}

std::vector<int> PlaybackTest::selectedEntries() const {
    std::vector<int> selected;
    for (int i = 0; i < playlist.count(); ++i) {
        if (playlist.isSelected(i)) {
            selected.push_back(i);
        }
    }
    return selected;
}
