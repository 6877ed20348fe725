#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "platform/AppTitle.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistWindow.h"
#include "support/MainWindowRig.h"

// What the start-up load of the playlist window means for the exit: a default playlist that is
// there but cannot be read is told once and left as it is, unless the user changes the list.

namespace {

QString defaultPath() {
    return QFile::decodeName(playlist::defaultPlaylistPath());
}

void putFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

std::optional<QByteArray> regularFileBytes(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).isSymLink() ||
        !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// What is at `path`, without following a link: "missing", "fifo", "folder", "link to <end>" or
// "file <bytes>".
std::string whatIsAt(const QString& path) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) != 0) {
        return "missing";
    }
    if (S_ISFIFO(info.st_mode)) {
        return "fifo";
    }
    if (S_ISDIR(info.st_mode)) {
        return "folder";
    }
    if (S_ISLNK(info.st_mode)) {
        return "link to " + QFileInfo(path).symLinkTarget().toStdString();
    }
    return "file " + regularFileBytes(path).value_or("?").toStdString();
}

void removeAt(const QString& path) {
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
    }
}

// `ahead`: the default playlist is read from the program's start on, as a real start does;
// otherwise at the playlist window's step. Every case below holds for both.
testsupport::MainWindowRig::Options withPlaylistWindow(QByteArray commandLine = {},
                                                       bool ahead = false) {
    testsupport::MainWindowRig::Options options;
    options.commandLine = std::move(commandLine);
    options.playlistWindow = true;
    options.readDefaultPlaylistAhead = ahead;
    options.files.emplace_back("/m/a.mp3", 60 * 1045);
    return options;
}

class PlaylistAtExitTest : public ::testing::Test {
  protected:
    void SetUp() override { removeAt(defaultPath()); }
    void TearDown() override { removeAt(defaultPath()); }
    QString inDir(const char* name) const { return dir_.path() + '/' + name; }
    QTemporaryDir dir_;
};

TEST_F(PlaylistAtExitTest, UnreadableDefaultPlaylistIsToldOnceAndKeptUntilTheListChanges) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> plant;
        std::string planted;        // what whatIsAt() says after planting
        const char* reasonPart;     // part of the box's text
        std::string afterEditExit;  // what the exit after an edit leaves at the path
        bool editedExitFails;       // the write itself fails and is reported
    };
    const QString gone = inDir("unmounted/qyl.qyl");
    const std::vector<Case> cases = {
        {"a FIFO",
         [](const QString& path) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         "fifo", "不是普通文件", "file x\r\n", false},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, "folder",
         "qyl.qyl", "folder", true},
        {"a link whose end is gone",
         [&gone](const QString& path) { ASSERT_TRUE(QFile::link(gone, path)); },
         "link to " + gone.toStdString(), "unmounted", "link to " + gone.toStdString(), true},
    };
    for (const bool ahead : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? ", read ahead" : ", read at the step"));
            SetUp();
            c.plant(defaultPath());
            ASSERT_EQ(whatIsAt(defaultPath()), c.planted);
            testsupport::MainWindowRig rig(withPlaylistWindow({}, ahead));

            // One box over the main window, with the file and the reason; the window is hidden
            // and the main window takes input.
            ASSERT_EQ(rig.messages().size(), 1);
            EXPECT_EQ(rig.messages()[0].caption, QString::fromUtf8(platform::kApplicationTitle));
            EXPECT_EQ(rig.messages()[0].buttons, platform::Buttons::Ok);
            EXPECT_TRUE(rig.messages()[0].text.contains("qyl.qyl"))
                << rig.messages()[0].text.toStdString();
            EXPECT_TRUE(rig.messages()[0].text.contains(c.reasonPart))
                << rig.messages()[0].text.toStdString();
            EXPECT_EQ(rig.playlist.count(), 0);
            EXPECT_FALSE(rig.playlistWindow->isVisible());
            EXPECT_TRUE(rig.window->isEnabled());

            // An exit without an edit leaves the file alone and still ends.
            EXPECT_TRUE(rig.window->runExitSequence());
            EXPECT_EQ(whatIsAt(defaultPath()), c.planted);
            EXPECT_TRUE(rig.dialogs.errors.isEmpty());
            EXPECT_EQ(rig.messages().size(), 1) << "told once";

            // After an edit the exit writes the list as it would any other time.
            rig.playlist.append(QByteArray("x"));
            EXPECT_EQ(rig.window->runExitSequence(), !c.editedExitFails);
            EXPECT_EQ(rig.dialogs.errors.size(), c.editedExitFails ? 1 : 0);
            EXPECT_EQ(whatIsAt(defaultPath()), c.afterEditExit);
            removeAt(defaultPath());
        }
    }
}

// A default playlist read ahead is still told at the playlist window's step: after what the
// main window's start-up shows (here the failure of a file named on the command line).
TEST_F(PlaylistAtExitTest, TheUnreadableDefaultPlaylistIsToldAfterTheMainWindowsBoxes) {
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "read ahead" : "read at the step");
        SetUp();
        ASSERT_EQ(::mkfifo(QFile::encodeName(defaultPath()).constData(), 0600), 0);
        testsupport::MainWindowRig rig(withPlaylistWindow(" /m/gone.mp3", ahead));
        ASSERT_EQ(rig.messages().size(), 2);
        EXPECT_FALSE(rig.messages()[0].text.contains("默认播放列表"))
            << rig.messages()[0].text.toStdString();
        EXPECT_TRUE(rig.messages()[1].text.contains("默认播放列表"))
            << rig.messages()[1].text.toStdString();
        EXPECT_TRUE(rig.messages()[1].text.contains("不是普通文件"))
            << rig.messages()[1].text.toStdString();
    }
}

TEST_F(PlaylistAtExitTest, ThePlaylistReadAtStartIsWhatTheExitWrites) {
    struct Case {
        const char* name;
        const char* argument;                    // a playlist on the command line, or null
        std::optional<QByteArray> argumentFile;  // its content; none: missing
        std::optional<QByteArray> defaultFile;   // none: missing
        bool edit;                               // the user adds an entry before the exit
        std::string written;                     // what the exit leaves at the default path
    };
    const std::vector<Case> cases = {
        {"no default playlist yet: created, empty", nullptr, std::nullopt, std::nullopt, false,
         "file "},
        {"default playlist read: written back", nullptr, std::nullopt, "/m/a.mp3\r\nb", false,
         "file /m/a.mp3\r\nb\r\n"},
        {"command line playlist missing: the default stays", "gone.qyl", std::nullopt,
         "/m/old.mp3\r\n", false, "file /m/old.mp3\r\n"},
        {"command line playlist missing, then an edit: written", "gone.qyl", std::nullopt,
         "/m/old.mp3\r\n", true, "file x\r\n"},
        {"command line playlist missing, no default: created", "gone.qyl", std::nullopt,
         std::nullopt, false, "file "},
        {"command line playlist read, its first entry fails to play: written", "list.qyl",
         "/m/unknown.mp3\r\n/m/a.mp3\r\n", "/m/old.mp3\r\n", false,
         "file /m/unknown.mp3\r\n/m/a.mp3\r\n"},
        {"command line playlist read: written", "list.qyl", "/m/a.mp3\r\n", "/m/old.mp3\r\n", false,
         "file /m/a.mp3\r\n"},
    };
    for (const bool ahead : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? ", read ahead" : ", read at the step"));
            SetUp();
            QByteArray paramLine;
            if (c.argument != nullptr) {
                const QString file = inDir(c.argument);
                QFile::remove(file);
                paramLine = " " + QFile::encodeName(file);
                if (c.argumentFile) {
                    putFile(file, *c.argumentFile);
                }
            }
            if (c.defaultFile) {
                putFile(defaultPath(), *c.defaultFile);
            }
            testsupport::MainWindowRig rig(withPlaylistWindow(paramLine, ahead));
            if (c.edit) {
                rig.playlist.append(QByteArray("x"));
            }
            EXPECT_TRUE(rig.window->runExitSequence());
            EXPECT_TRUE(rig.dialogs.errors.isEmpty())
                << rig.dialogs.errors.join('\n').toStdString();
            EXPECT_EQ(whatIsAt(defaultPath()), c.written);
            for (const auto& message : rig.messages()) {
                EXPECT_FALSE(message.text.contains("默认播放列表")) << message.text.toStdString();
            }
        }
    }
}

}  // namespace
