/*
 * Checks the two ends of the default playlist's life: the read at start-up and the write at exit.
 * Tests plant a file, a FIFO, a folder or a link in a temporary directory, read it with
 * readDefaultPlaylist or through a DefaultPlaylistReader, and compare outcome, message and
 * entries. For the exit, a failed load is noted in a PlaylistLoadRecord together with the list's
 * revision, and saveDefaultPlaylist uses that record to decide whether to write. The failure must
 * be noted before the list is edited, or the edit would not count as a change.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "playlist/DefaultPlaylist.h"
#include "playlist/DefaultPlaylistReader.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

using namespace playlist;
using Outcome = DefaultPlaylistRead::Outcome;

namespace {

QList<QByteArray> entriesOf(const PlaylistModel& list) {
    QList<QByteArray> entries;
    for (int i = 0; i < list.count(); ++i) {
        entries << list.text(i);
    }
    return entries;
}

class DefaultPlaylistTest : public ::testing::Test {
  protected:
    QByteArray path(const char* name) const { return QFile::encodeName(dir_.filePath(name)); }
    // A failed ASSERT returns only from this helper, so the test is marked failed but goes on. The
    // data is written out by the time of return, since the QFile closes as it goes out of scope.
    void putFile(const char* name, const QByteArray& data) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // Must not be used on a FIFO: opening one for reading waits for a writer, and these tests have
    // none.
    QByteArray fileBytes(const char* name) const {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // lstat looks at the link itself; stat would follow it and fail on a link whose end is gone.
    bool isLink(const char* name) const {
        struct stat info {};
        return ::lstat(path(name).constData(), &info) == 0 && S_ISLNK(info.st_mode);
    }
    QTemporaryDir dir_;
};

TEST_F(DefaultPlaylistTest, StartUpTellsAMissingFileFromOneThatCannotBeRead) {
    putFile("good.qyl", "a\r\nb\r\n");
    // No process writes to this FIFO, so a plain blocking open would hang here; the read has to
    // notice the kind of file and return.
    ASSERT_EQ(::mkfifo(path("fifo.qyl").constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.qyl"));
    // Opening a dead link fails with the same ENOENT as a missing file. The outcomes must still
    // differ, because something is at the path that the exit could replace.
    ASSERT_EQ(::symlink("/nonexistent-share/list.qyl", path("unmounted.qyl").constData()), 0);
    struct Case {
        const char* name;
        Outcome outcome;
        int entries;
        // Parts the message must contain; an empty list means that there must be no message at
        // all.
        QStringList messageHolds;
    };
    const QString consequence = QStringLiteral("退出时不会改写这个文件");
    const std::vector<Case> cases = {
        {"good.qyl", Outcome::Read, 2, {}},
        {"missing.qyl", Outcome::Missing, 0, {}},
        {"fifo.qyl",
         Outcome::Unreadable,
         0,
         {dir_.filePath("fifo.qyl"), QStringLiteral("不是普通文件"), consequence}},
        {"folder.qyl",
         Outcome::Unreadable,
         0,
         {dir_.filePath("folder.qyl"), "Is a directory", consequence}},
        {"unmounted.qyl",
         Outcome::Unreadable,
         0,
         {dir_.filePath("unmounted.qyl"), "No such file or directory",
          "/nonexistent-share/list.qyl", consequence}},
    };
    for (const auto& c : cases) {
        PlaylistModel list;
        const DefaultPlaylistRead read = readDefaultPlaylist(path(c.name), list);
        EXPECT_EQ(read.outcome, c.outcome) << c.name;
        EXPECT_EQ(list.count(), c.entries) << c.name;
        EXPECT_EQ(read.message.isEmpty(), c.messageHolds.isEmpty()) << c.name;
        for (const QString& part : c.messageHolds) {
            EXPECT_TRUE(read.message.contains(part))
                << c.name << ": " << read.message.toStdString() << " lacks " << part.toStdString();
        }
    }
}

// Read on a worker from the program's start, the list and the outcome handed over are those of a
// read at the playlist window's step, whatever is at the path.
TEST_F(DefaultPlaylistTest, AReadingAheadHandsOverWhatAReadAtTheStepGives) {
    putFile("good.qyl", "a\r\n\r\nb");
    // The literal is split after \x1a because a hex escape takes in as many hex digits as follow,
    // and the b would become part of it.
    putFile("ended.qyl",
            "a\r\n\x1a"
            "b\r\n");
    putFile("empty.qyl", "");
    ASSERT_EQ(::mkfifo(path("fifo.qyl").constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.qyl"));
    ASSERT_EQ(::symlink("/nonexistent-share/list.qyl", path("unmounted.qyl").constData()), 0);
    for (const char* name : {"good.qyl", "ended.qyl", "empty.qyl", "missing.qyl", "fifo.qyl",
                             "folder.qyl", "unmounted.qyl"}) {
        SCOPED_TRACE(name);
        // The direct read gives the expected result, so this test does not itself fix how a blank
        // line, a \x1a or a missing line end is treated.
        PlaylistModel atTheStep;
        const DefaultPlaylistRead expected = readDefaultPlaylist(path(name), atTheStep);

        DefaultPlaylistReader reader(path(name));
        EXPECT_EQ(reader.path(), path(name));
        PlaylistModel list;
        const DefaultPlaylistRead read = reader.takeInto(list);
        EXPECT_EQ(read.outcome, expected.outcome);
        EXPECT_EQ(read.message, expected.message);
        EXPECT_EQ(entriesOf(list), entriesOf(atTheStep));
    }
}

// A long list arrives whole and in order, after the entries the list already had; a second
// hand-over reads the file anew rather than giving nothing.
TEST_F(DefaultPlaylistTest, AReadingAheadHandsOverTheWholeList) {
    QList<QByteArray> entries;
    for (int i = 0; i < 100000; ++i) {
        entries << "/music/" + QByteArray::number(i) + ".mp3";
    }
    WritePlaylist(path("long.qyl"), entries);

    DefaultPlaylistReader reader(path("long.qyl"));
    PlaylistModel list;
    // An entry already in the list shows that the hand-over appends: the result is "kept" followed
    // by the 100000 entries read.
    list.append(QByteArray("kept"));
    EXPECT_EQ(reader.takeInto(list).outcome, Outcome::Read);
    EXPECT_EQ(entriesOf(list), QList<QByteArray>{"kept"} + entries);

    PlaylistModel again;
    EXPECT_EQ(reader.takeInto(again).outcome, Outcome::Read);
    EXPECT_EQ(entriesOf(again), entries);
}

// The program may end before the playlist window is made: the reading is then dropped unharmed.
TEST_F(DefaultPlaylistTest, AReadingAheadNeverTakenEndsWithTheProgram) {
    putFile("good.qyl", "a\r\nb\r\n");
    { DefaultPlaylistReader reader(path("good.qyl")); }
    EXPECT_EQ(fileBytes("good.qyl"), "a\r\nb\r\n");
}

TEST_F(DefaultPlaylistTest, AFileWithoutReadPermissionIsUnreadable) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root: permissions do not stop reads";
    }
    putFile("locked.qyl", "mine\r\n");
    // Mode 0 stops the read but not the clean-up, since removing a file needs rights on its
    // directory and not on the file.
    ASSERT_EQ(::chmod(path("locked.qyl").constData(), 0), 0);
    PlaylistModel list;
    const DefaultPlaylistRead read = readDefaultPlaylist(path("locked.qyl"), list);
    EXPECT_EQ(read.outcome, Outcome::Unreadable);
    EXPECT_TRUE(read.message.contains("Permission denied")) << read.message.toStdString();
}

// The start-up load and the exit's write, as the two windows do them, on the files a user may
// have: nothing that could not be read is replaced unless the user changed the list.
TEST_F(DefaultPlaylistTest, TheExitKeepsAFileItCouldNotReadUntilTheListChanges) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // The start-up load: false when it failed.
        std::function<bool(PlaylistModel&)> load;
        std::function<void(PlaylistModel&)> userEdits;
        bool written;
    };
    const auto loadDefault = [&](PlaylistModel& list) {
        // A missing default file counts as a good load, so the first run goes on to create it.
        return readDefaultPlaylist(path("qyl.qyl"), list).outcome != Outcome::Unreadable;
    };
    // Unlike the default one, a named playlist that is missing counts as failed, because
    // ReadPlaylist throws FileError for it.
    const auto loadCommandLine = [&](PlaylistModel& list) {
        try {
            ReadPlaylist(path("named.qyl"), list);
            return true;
        } catch (const FileError&) {
            return false;
        }
    };
    const auto nothing = [](PlaylistModel&) {};
    const auto mkfifoDefault = [&] { ASSERT_EQ(::mkfifo(path("qyl.qyl").constData(), 0600), 0); };
    // In the last case the load fails and nothing is edited, yet the file is written: nothing
    // exists at the default path, so there is nothing to keep.
    const std::vector<Case> cases = {
        {"the first run creates the file", [] {}, loadDefault, nothing, true},
        {"a file read whole is written back", [&] { putFile("qyl.qyl", "old\r\n"); }, loadDefault,
         nothing, true},
        {"a fifo stays", mkfifoDefault, loadDefault, nothing, false},
        {"a fifo, then a selection only", mkfifoDefault, loadDefault,
         [](PlaylistModel& l) { l.setSelected(-1, true); }, false},
        {"a fifo, then an added entry", mkfifoDefault, loadDefault,
         [](PlaylistModel& l) { l.append(QByteArray("new")); }, true},
        {"a missing playlist on the command line keeps the default one",
         [&] { putFile("qyl.qyl", "old\r\n"); }, loadCommandLine, nothing, false},
        {"a folder on the command line, then an added entry",
         [&] {
             putFile("qyl.qyl", "old\r\n");
             QDir(dir_.path()).mkdir("named.qyl");
         },
         loadCommandLine, [](PlaylistModel& l) { l.append(QByteArray("new")); }, true},
        {"a missing playlist on the command line on the first run", [] {}, loadCommandLine, nothing,
         true},
    };
    for (const auto& c : cases) {
        // Either name may hold a file, a FIFO or a folder from the case before, so both removals
        // are tried; the one that does not fit fails without effect.
        for (const char* name : {"qyl.qyl", "named.qyl"}) {
            QFile::remove(dir_.filePath(name));
            QDir(dir_.path()).rmdir(name);
        }
        c.arrange();
        PlaylistModel list;
        PlaylistLoadRecord record;
        // The revision at the failure is the mark that later edits are measured against: append
        // moves past it, while the setSelected case shows that a selection does not count.
        if (!c.load(list)) {
            record.recordFailure(list.revision());
        }
        c.userEdits(list);
        struct stat info {};
        const bool wasFifo =
            ::lstat(path("qyl.qyl").constData(), &info) == 0 && S_ISFIFO(info.st_mode);
        const QByteArray before = wasFifo ? QByteArray() : fileBytes("qyl.qyl");
        EXPECT_EQ(saveDefaultPlaylist(path("qyl.qyl"), list, record), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(fileBytes("qyl.qyl"), formatPlaylist(entriesOf(list))) << c.name;
        } else if (wasFifo) {
            EXPECT_TRUE(::lstat(path("qyl.qyl").constData(), &info) == 0 && S_ISFIFO(info.st_mode))
                << c.name;
        } else {
            EXPECT_EQ(fileBytes("qyl.qyl"), before) << c.name;
        }
    }
}

// A link to a share that is not mounted: kept as it is at exit; once the user changes the
// list, the file at the link's end is written and the link stays.
TEST_F(DefaultPlaylistTest, ALinkWhoseEndIsGoneStaysALink) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("share"));
    // The link is relative, so it is resolved from its own directory: share exists but list.qyl in
    // it does not, which lets the later write create the file.
    ASSERT_EQ(::symlink("share/list.qyl", path("qyl.qyl").constData()), 0);
    PlaylistModel list;
    PlaylistLoadRecord record;
    const DefaultPlaylistRead read = readDefaultPlaylist(path("qyl.qyl"), list);
    ASSERT_EQ(read.outcome, Outcome::Unreadable);
    record.recordFailure(list.revision());

    EXPECT_FALSE(saveDefaultPlaylist(path("qyl.qyl"), list, record));
    EXPECT_TRUE(isLink("qyl.qyl"));
    // A refused save must neither replace the link nor create the file at its end.
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("share/list.qyl")));

    list.append(QByteArray("new"));
    EXPECT_TRUE(saveDefaultPlaylist(path("qyl.qyl"), list, record));
    EXPECT_TRUE(isLink("qyl.qyl"));
    EXPECT_EQ(fileBytes("share/list.qyl"), "new\r\n");
}

}  // namespace
