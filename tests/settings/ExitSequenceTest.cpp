/*
 * Drives the main window out of the program and checks what is left on disk, what is reported and
 * whether the sound has stopped. The tests meet two ways out: runExitSequence(), which the menu,
 * the tool button and closing the window lead to as well, gives up at the first failing step and
 * lets the program go on, while endSession() runs the remaining steps too and always ends. Tests
 * share one set of data files and one settings store, so resetFiles() comes before each case and
 * once more at the end. Files and settings meant for start-up must be planted before the Window is
 * built, and answers to dialogs queued before the command that asks for them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "SettingsRig.h"
#include "platform/StretchedPicture.h"
#include "settings/BitmapFile.h"

namespace {

using namespace settingsrig;

// Sixty steps of 1045, 62700 in all. startPlaying() advances by one step, so the file is still far
// from its end when an exit comes and cannot have stopped by itself.
constexpr std::int64_t kLength = 60 * 1045;

// The window in the middle of playing a file, with the timer running.
void startPlaying(Window& w) {
    w.device->addFile("/music/a.mp3", kLength);
    w.player.setFileName("/music/a.mp3");
    w.player.Open();
    w.player.Play();
    w.device->advance(1045);
    // Started explicitly, so that an inactive timer after an exit means that the exit stopped it
    // and not that it never ran.
    w.window->Timer->start();
}

// The loop-all switch as the settings set it (the switch itself belongs to playback).
void setLoopAll(MainWindow& window, bool on) {
    window.playback().setLoopAll(on);
}

// QImage's == compares the pixel format too, so both sides are brought to RGB32 first; the same
// colours held in two formats would otherwise count as different.
QImage asRgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(ExitSequenceTest, WritesPlaylistSettingsAndPictureThenStopsTheSound) {
    struct Case {
        const char* name;
        // Bytes and not QString: the last name of the first case is not valid UTF-8 and must reach
        // the playlist file unchanged.
        QList<QByteArray> entries;
        bool hideBackground, loopAll;
        // CRLF follows every entry, the empty one included, so three entries give three line ends.
        // An empty playlist gives a file of zero bytes, which is not the same as no file.
        QByteArray playlistFile;
        QString background, loop;
    };
    const std::vector<Case> cases = {
        {"entries, background hidden, loop off",
         {"/music/a.mp3", "", "/music/\xd0\xc7\xb7\xab.mp3"},
         true,
         false,
         "/music/a.mp3\r\n\r\n/music/\xd0\xc7\xb7\xab.mp3\r\n",
         "0",
         "0"},
        {"empty playlist, background shown, loop on", {}, false, true, "", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFiles();
        // The background starts as shown and the loop as off, so each case has one stored value
        // that must change: the first turns the background to "0", the second the loop to "1".
        plantSettings(QString("1"), QString("0"));
        Window w;
        w.playlist.append(c.entries);
        if (c.hideBackground) {
            w.window->N16->trigger();
        }
        setLoopAll(*w.window, c.loopAll);
        startPlaying(w);
        // Taken before the exit, as the reference for the bitmap that the exit writes.
        const QImage picture = w.window->Image1->pixmap().toImage();

        EXPECT_TRUE(w.window->runExitSequence());

        EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(readFile(dataFile("qyl.qyl")), c.playlistFile);
        EXPECT_EQ(storedSetting(settings::kBackgroundShown), c.background);
        EXPECT_EQ(storedSetting(settings::kLoopAll), c.loop);
        const std::optional<QByteArray> saved = readFile(dataFile("qyl.bmp"));
        ASSERT_TRUE(saved.has_value());
        EXPECT_TRUE(saved->startsWith("BM"));
        EXPECT_EQ(asRgb(settings::loadBitmapFile(dataFile("qyl.bmp"))), asRgb(picture));
        // Nothing plays on once the sequence has ended.
        EXPECT_FALSE(w.device->isOpen());
        EXPECT_FALSE(w.device->playing());
        EXPECT_FALSE(w.window->Timer->isActive());
    }
    resetFiles();
}

TEST(ExitSequenceTest, NextRunStartsWithWhatTheLastOneSaved) {
    resetFiles();
    {
        // The inner scope destroys this window before the next one is built, so only the files and
        // the settings carry anything over.
        Window w;
        w.dialogs.files.push_back({QFile::encodeName(dataFile("mine.bmp"))});
        writeFile(dataFile("mine.bmp"), bitmapBytes(solid(30, 20, Qt::blue)));
        w.window->N17->trigger();
        setLoopAll(*w.window, false);
        ASSERT_TRUE(w.window->runExitSequence());
    }
    Window next;
    // 30 by 20 is the size of the picture chosen in the first run, so it came back through the
    // saved background file.
    EXPECT_EQ(next.window->Image1->pixmap().size(), QSize(30, 20));
    EXPECT_TRUE(next.window->N16->isChecked());
    EXPECT_FALSE(next.window->N28->isChecked());
    EXPECT_TRUE(next.window->ToolButton9->isEnabled());
    resetFiles();
}

TEST(ExitSequenceTest, EveryExitCommandClosesTheWindow) {
    const std::vector<std::pair<const char*, std::function<void(MainWindow&)>>> commands = {
        {"menu", [](MainWindow& f) { f.N7->trigger(); }},
        {"tool button", [](MainWindow& f) { f.ToolButton8->click(); }},
        {"closing the window", [](MainWindow& f) { f.close(); }},
    };
    for (const auto& [name, exit] : commands) {
        SCOPED_TRACE(name);
        resetFiles();
        Window w;
        // Shown first, since a window that was never visible would pass the isVisible() check
        // below without closing.
        w.window->show();
        startPlaying(w);
        exit(*w.window);
        EXPECT_FALSE(w.window->isVisible());
        EXPECT_TRUE(w.dialogs.errors.isEmpty());
        EXPECT_TRUE(readFile(dataFile("qyl.qyl")).has_value());
        EXPECT_TRUE(readFile(dataFile("qyl.bmp")).has_value());
        EXPECT_FALSE(w.device->isOpen());
    }
    resetFiles();
}

// The flags of the cases give the order playlist, settings, picture, and the first failure ends
// the sequence. A blocked playlist leaves the settings as they were; blocked settings come after a
// playlist already written. What was written before the failure stays written.
TEST(ExitSequenceTest, AFailingStepIsReportedAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        QString blocked;          // made a folder, so that it cannot be written
        bool blockSettings;       // the settings store cannot be written
        const char* reportNames;  // part of the error text
        // There is no flag for the picture because no case gets it written: its step is either not
        // reached or the one that is blocked.
        bool playlistWritten, settingsWritten;
    };
    const std::vector<Case> cases = {
        {"default playlist", "qyl.qyl", false, "qyl.qyl", false, false},
        {"settings", {}, true, "是否选择背景图", true, false},
        {"background picture", "qyl.bmp", false, "qyl.bmp", true, true},
    };
    const QByteArray oldPlaylist = "/music/old.mp3\r\n";
    const QByteArray oldPicture = bitmapBytes(solid(8, 8, Qt::green));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFiles();
        // What the previous run left.
        plantSettings(QString("1"), QString("1"));
        writeFile(dataFile("qyl.qyl"), oldPlaylist);
        writeFile(dataFile("qyl.bmp"), oldPicture);
        Window w;
        w.window->show();
        // Blocked only after start-up has read the old files. The old file has to go first, as a
        // folder cannot be made where a file of that name stands.
        if (!c.blocked.isEmpty()) {
            removePath(dataFile(c.blocked));
            QDir().mkpath(dataFile(c.blocked));
        }
        if (c.blockSettings) {
            blockSettingsStore();
        }
        // Read after the store is blocked, so the later comparison sees only what the exits did.
        const std::optional<QByteArray> settingsBefore = readFile(settingsFile());
        w.playlist.append(QByteArray("/music/new.mp3"));
        // Hides the background; the second trigger below shows it again, so the stored value
        // expected at the end is "1" while the loop goes from "1" to "0".
        w.window->N16->trigger();
        setLoopAll(*w.window, false);
        w.dialogs.files.push_back({QFile::encodeName(dataFile("new.bmp"))});
        // A red 9 by 9 picture against the old green 8 by 8 one, so that a picture step that did
        // run would change the file.
        writeFile(dataFile("new.bmp"), bitmapBytes(solid(9, 9, Qt::red)));
        w.window->N16->trigger();
        w.window->N17->trigger();
        startPlaying(w);

        // All four run one after another on the same window. This works only because a failed exit
        // leaves it visible and playing, which is checked after each.
        const std::vector<std::pair<const char*, std::function<void()>>> exits = {
            {"sequence", [&] { EXPECT_FALSE(w.window->runExitSequence()); }},
            {"menu", [&] { w.window->N7->trigger(); }},
            {"tool button", [&] { w.window->ToolButton8->click(); }},
            {"closing the window", [&] { w.window->close(); }},
        };
        for (const auto& [how, exit] : exits) {
            SCOPED_TRACE(how);
            // Cleared for each exit, so that the count of one below means one report per attempt.
            w.dialogs.errors.clear();
            exit();
            ASSERT_EQ(w.dialogs.errors.size(), 1);
            EXPECT_TRUE(w.dialogs.errors[0].contains(c.reportNames))
                << w.dialogs.errors[0].toStdString();
            EXPECT_TRUE(w.window->isVisible());
            EXPECT_TRUE(w.device->playing());
            EXPECT_TRUE(w.window->Timer->isActive());
        }

        // A blocked path is a folder now and has no content to compare.
        if (c.blocked != "qyl.qyl") {
            EXPECT_EQ(readFile(dataFile("qyl.qyl")),
                      c.playlistWritten ? QByteArray("/music/new.mp3\r\n") : oldPlaylist);
        }
        if (c.settingsWritten) {
            EXPECT_EQ(storedSetting(settings::kBackgroundShown), "1");
            EXPECT_EQ(storedSetting(settings::kLoopAll), "0");
        } else {
            EXPECT_EQ(readFile(settingsFile()), settingsBefore);
        }
        if (c.blocked != "qyl.bmp") {
            EXPECT_EQ(readFile(dataFile("qyl.bmp")), oldPicture);  // the picture step never ran
        }
        // Hidden and not closed, because closing would run the failing exit once more.
        w.window->hide();
    }
    resetFiles();
}

TEST(ExitSequenceTest, ABackgroundFileThatDidNotLoadIsKeptUnlessAPictureIsChosen) {
    struct Case {
        const char* name;
        std::function<void()> plant;  // what start-up finds at qyl.bmp
        bool choose;                  // the user chooses a picture before the exit
        // nullopt: reading the path gives nothing, as its link leads nowhere.
        std::optional<QByteArray> after;
    };
    const QByteArray damaged = "BM and then nothing of a bitmap";
    const QByteArray chosen = bitmapBytes(solid(9, 9, Qt::red));
    const auto plantDamaged = [&] { writeFile(dataFile("qyl.bmp"), damaged); };
    const std::vector<Case> cases = {
        {"damaged file: kept", plantDamaged, false, damaged},
        {"damaged file, a picture chosen: replaced", plantDamaged, true, chosen},
        {"a link whose end is gone: kept",
         [] { QFile::link(dataFile("gone/qyl.bmp"), dataFile("qyl.bmp")); }, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFiles();
        c.plant();
        Window w;
        // The state the cases rest on: start-up found something at the path but could not load it.
        // A dangling link counts as such, not as a missing file.
        EXPECT_TRUE(w.window->background().keepsFile());
        if (c.choose) {
            writeFile(dataFile("chosen.bmp"), chosen);
            w.dialogs.files.push_back({QFile::encodeName(dataFile("chosen.bmp"))});
            w.window->N17->trigger();
        }
        EXPECT_TRUE(w.window->runExitSequence());
        EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join('\n').toStdString();
        const std::optional<QByteArray> saved = readFile(dataFile("qyl.bmp"));
        if (c.choose) {
            ASSERT_TRUE(saved.has_value());
            // The pictures are compared and not the bytes, since the program writes the bitmap
            // itself and does not have to repeat the chosen file's headers.
            EXPECT_EQ(asRgb(settings::loadBitmapFile(dataFile("qyl.bmp"))),
                      asRgb(solid(9, 9, Qt::red)));
        } else {
            EXPECT_EQ(saved, c.after);
        }
        // Reading gives nullopt for a dangling link and for no file alike, so this tells a kept
        // link from a removed one. Only the link case has nullopt in after, which therefore serves
        // as the expected answer.
        EXPECT_EQ(QFileInfo(dataFile("qyl.bmp")).isSymLink(), c.after == std::nullopt);
        // The settings are written all the same.
        EXPECT_EQ(storedSetting(settings::kLoopAll), "1");
    }
    resetFiles();
}

// The end of the session: every step runs whatever failed before it, a failure is written to
// stderr and not shown, and the program ends.
TEST(ExitSequenceTest, SessionEndRunsEveryStepAndEndsWhateverFails) {
    struct Case {
        const char* name;
        QString blocked;  // made a folder, so that it cannot be written
        bool blockSettings;
        const char* stderrPart;  // empty: nothing on stderr
        // A blocked step clears its own flag and no other: with the playlist blocked, settings and
        // picture are still written, where runExitSequence() would have stopped.
        bool playlistWritten, settingsWritten, pictureWritten;
    };
    const std::vector<Case> cases = {
        {"nothing fails", {}, false, "", true, true, true},
        {"default playlist", "qyl.qyl", false, "qyl.qyl", false, true, true},
        {"settings", {}, true, "是否选择背景图", true, false, true},
        {"background picture", "qyl.bmp", false, "qyl.bmp", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFiles();
        Window w;
        w.window->show();
        if (!c.blocked.isEmpty()) {
            QDir().mkpath(dataFile(c.blocked));
        }
        if (c.blockSettings) {
            blockSettingsStore();
        }
        w.playlist.append(QByteArray("/music/new.mp3"));
        setLoopAll(*w.window, false);
        startPlaying(w);

        // The capture spans only endSession(), so warnings from start-up stay out of it.
        testing::internal::CaptureStderr();
        w.window->endSession();
        const std::string errors = testing::internal::GetCapturedStderr();

        if (*c.stderrPart == '\0') {
            // Looks for the program's own prefix and does not ask for an empty stream, so other
            // output on stderr does not fail the case.
            EXPECT_EQ(errors.find("xingfan-player: "), std::string::npos) << errors;
        } else {
            EXPECT_NE(errors.find(std::string("xingfan-player: ")), std::string::npos) << errors;
            EXPECT_NE(errors.find(c.stderrPart), std::string::npos) << errors;
        }
        EXPECT_TRUE(w.dialogs.errors.isEmpty());
        EXPECT_TRUE(w.dialogs.messages.isEmpty());
        EXPECT_EQ(readFile(dataFile("qyl.qyl")) == QByteArray("/music/new.mp3\r\n"),
                  c.playlistWritten);
        EXPECT_EQ(storedSetting(settings::kLoopAll) == QString("0"), c.settingsWritten);
        // No picture was planted, so a readable file here can only come from the exit.
        EXPECT_EQ(readFile(dataFile("qyl.bmp")).has_value(), c.pictureWritten);
        EXPECT_FALSE(w.window->isVisible());
        EXPECT_FALSE(w.device->isOpen());
        EXPECT_FALSE(w.window->Timer->isActive());
    }
    resetFiles();
}

// A box is open when the session ends: the end runs inside its loop, and whatever the box's
// caller does with the answer starts no playback and writes nothing more.
TEST(ExitSequenceTest, SessionEndDuringABoxLeavesNothingToDoAfterIt) {
    resetFiles();
    Window w;
    // Only b.mp3 is known to the device. The missing file brings up the box, and b.mp3 could
    // really play if the caller went on after it.
    w.device->addFile("/music/b.mp3", kLength);
    setLoopAll(*w.window, false);
    bool ended = false;
    w.onMessage([&] {
        // A further message must neither end the session again nor enter another loop that nothing
        // would quit.
        if (ended) {
            return;
        }
        ended = true;
        // The signal arrives while the box waits for an answer.
        QTimer::singleShot(0, w.window.get(), [&w] { w.window->endSession(); });
        // Stands in for the box's own loop. The zero timer fires only once this loop runs, so
        // endSession() is called from inside it.
        QEventLoop box;
        box.exec();  // returns only because the end quits every loop
    });
    // Even the answer that would go on with the next file.
    w.dialogs.answers.push_back(platform::Answer::Ok);
    w.dialogs.files.push_back({"/music/missing.mp3", "/music/b.mp3"});
    w.window->N2Click();

    // Without this the checks below could pass with no box shown and no session ended.
    ASSERT_TRUE(ended);
    EXPECT_FALSE(w.device->isOpen());
    EXPECT_FALSE(w.device->playing());
    EXPECT_FALSE(w.window->Timer->isActive());
    // The file exists but is empty: the playlist was written as it stood while the box was open,
    // and neither dialog file was written to it afterwards.
    EXPECT_EQ(readFile(dataFile("qyl.qyl")), QByteArray());
    // A second exit request finds the program ending and writes nothing.
    QFile::remove(dataFile("qyl.qyl"));
    // The playlist file was removed just before, so a write by this close would bring it back.
    w.window->close();
    EXPECT_FALSE(readFile(dataFile("qyl.qyl")).has_value());
    resetFiles();
}

}  // namespace
