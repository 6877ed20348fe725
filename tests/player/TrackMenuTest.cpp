#include <QStringEncoder>

#include "support/MainWindowRig.h"

// The track menu of several files opened at once.

namespace {

class TrackMenuTest : public testsupport::PlaybackTest {};

TEST_F(TrackMenuTest, FillingListsEveryFileAndChecksTheFirst) {
    openSeveral({kA, kB, kC});
    EXPECT_EQ(model().playMode(), PlayMode::Multi);
    EXPECT_EQ(model().trackIndex(), 0);
    EXPECT_EQ(panel(4), "多曲播放");
    EXPECT_TRUE(trackMenuVisible());
    EXPECT_EQ(itemCaptions(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
    for (QAction* item : form->menu->actions()) {
        EXPECT_TRUE(item->isCheckable());
        EXPECT_EQ(item->parent(), form.get());
    }
    EXPECT_EQ(checkedItem(), 0);
    EXPECT_EQ(openFile(), kA.toStdString());
}

// Opening several files again replaces the items; the mark stands on the first.
TEST_F(TrackMenuTest, RefillingReplacesTheItems) {
    openSeveral({kA, kB, kC});
    form->TrackMenuClick(form->menu->actions().at(2));
    openSeveral({kC, kB});
    EXPECT_EQ(itemCaptions(), (QStringList{"c.mp3", "b.mp3"}));
    EXPECT_EQ(checkedItem(), 0);
    EXPECT_EQ(model().trackIndex(), 0);
}

TEST_F(TrackMenuTest, MarkFollowsTheEndOfEachFile) {
    form->N28Click();
    openSeveral({kA, kB, kC});
    const int expected[] = {1, 2, 0};
    for (const int item : expected) {
        playToEnd();
        EXPECT_EQ(checkedItem(), item);
        EXPECT_EQ(model().trackIndex(), item);
    }
}

// Choosing an item, also the checked one or while paused, starts its file from the beginning.
TEST_F(TrackMenuTest, ChoosingAnItemStartsItsFile) {
    openSeveral({kA, kB, kC});
    struct Case {
        int item;
        bool pauseFirst;
    };
    const Case cases[] = {{2, false}, {2, false}, {1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        device->advance(400);
        if (c.pauseFirst) {
            form->meplay2Click();
        }
        device->clearRecords();
        form->menu->actions().at(c.item)->trigger();
        EXPECT_EQ(checkedItem(), c.item);
        EXPECT_EQ(model().trackIndex(), c.item);
        EXPECT_FALSE(model().paused());
        EXPECT_EQ(device->calls().at(1).rfind("open ", 0), 0u);  // after closing the file in play
        EXPECT_EQ(openFile(), (QList<QByteArray>{kA, kB, kC}).at(c.item).toStdString());
        EXPECT_EQ(device->rawPosition(), 0);
        EXPECT_TRUE(device->playing());
    }
}

TEST_F(TrackMenuTest, SameNameInTwoFoldersStartsEachItsOwnFile) {
    device->addFile("/x/song.mp3", 1000);
    device->addFile("/y/song.mp3", 2000);
    openSeveral({"/x/song.mp3", "/y/song.mp3"});
    EXPECT_EQ(itemCaptions(), (QStringList{"song.mp3", "song.mp3"}));
    form->menu->actions().at(1)->trigger();
    EXPECT_EQ(openFile(), "/y/song.mp3");
    form->menu->actions().at(0)->trigger();
    EXPECT_EQ(openFile(), "/x/song.mp3");
}

// Names are bytes: a GB18030 name opens as it is and is shown decoded.
TEST_F(TrackMenuTest, NonUtf8NamesAreShownDecoded) {
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QByteArray gbName = "/music/" + QByteArray(gb.encode(QStringLiteral("星帆歌曲.mp3")));
    const QByteArray utf8Name = QStringLiteral("/music/小夜曲.mp3").toUtf8();
    device->addFile(gbName.toStdString(), 1000);
    device->addFile(utf8Name.toStdString(), 1000);
    openSeveral({gbName, utf8Name});
    EXPECT_EQ(itemCaptions(), (QStringList{"星帆歌曲.mp3", "小夜曲.mp3"}));
    EXPECT_EQ(panel(3), "星帆歌曲.mp3");
    EXPECT_EQ(openFile(), gbName.toStdString());
}

// A start in another mode sets the menu aside; close all empties it.
TEST_F(TrackMenuTest, OtherModesHideTheMenuAndCloseAllEmptiesIt) {
    openSeveral({kA, kB});
    playlist.append(kC);
    form->N6Click();
    EXPECT_FALSE(trackMenuVisible());
    EXPECT_TRUE(form->menu->actions().isEmpty());
    EXPECT_EQ(model().trackIndex(), 0);

    openSeveral({kA, kB});
    form->TrackMenuClick(form->menu->actions().at(1));
    openOne(kC);
    EXPECT_FALSE(trackMenuVisible());
    EXPECT_EQ(itemCaptions().size(), 2);
    form->N6Click();
    EXPECT_EQ(model().trackIndex(), 1);  // kept until the next opening of several files
    form->meplay1Click();                // falls back to the playlist
    EXPECT_EQ(model().playMode(), PlayMode::List);
    EXPECT_FALSE(trackMenuVisible());
}

}  // namespace

namespace {

// Giving up on a missing file destroys the items, the chosen one included, while its choice
// is still being handled.
TEST_F(TrackMenuTest, GivingUpOnAChosenMissingFileEmptiesTheMenu) {
    openSeveral({kA, "/music/missing.mp3"});
    answer(platform::Answer::Cancel);
    form->menu->actions().at(1)->trigger();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(form->menu->actions().isEmpty());
    EXPECT_EQ(model().playMode(), PlayMode::None);
}

}  // namespace
