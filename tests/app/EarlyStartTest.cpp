/*
 * Tests when the start plays the command line's file ahead of the windows, and that the sound is
 * handed over or stopped correctly. StartRig lays out a start in which everything is in place, and
 * the cases take away or change one thing at a time. startWillPlay() gives the decision alone,
 * while EarlyStart makes it and acts on it with a real engine on the null output. The device is
 * then taken out of EarlyStart and asked what it is doing.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>

#include "app/EarlyStart.h"
#include "app/InstanceGuard.h"
#include "media/EngineDevice.h"
#include "media/MediaDevice.h"
#include "settings/Background.h"
#include "settings/SettingsFiles.h"
#include "support/MediaFixtures.h"

// Whether the command line's file is played before the windows, from what the start-up will
// find: the command line, another player, the background picture and the settings.

using app::EarlyStart;
using app::StartPlaces;

namespace {

// A start whose outcome is certain, unless a case takes one thing away.
struct StartRig {
    // Members are initialised in this order: places needs dir, and song needs files. Destruction
    // runs backwards, so otherPlayer is gone before the folder that holds its socket.
    QTemporaryDir dir;
    StartPlaces places{dir.filePath(QStringLiteral("mp3 play")),
                       dir.filePath(QStringLiteral("qyl.bmp"))};
    mediatest::TempDir files;
    std::string song = files.file("song.wav");
    std::optional<app::InstanceGuard> otherPlayer;
    // The windows' reader, for the bitmaps the start does not read itself.
    app::PictureCheck byToolkit = settings::Background::loads;

    StartRig() {
        // The settings file is not in the rig's own folder, so what an earlier rig planted is
        // cleared first.
        settingsrig::resetFiles();
        settingsrig::plantSettings(QStringLiteral("1"), QStringLiteral("0"));
        settingsrig::writeFile(places.backgroundFile,
                               settingsrig::bitmapBytes(settingsrig::solid(8, 8, Qt::blue)));
        // 6 * 44100 frames at 44100 a second last six seconds, so the sound is still running when
        // isPlaying() is asked.
        mediatest::writeFile(song, mediatest::toneWav(44100, 6 * 44100, 440, 440));
    }
    QByteArray commandLine() const { return " " + QByteArray::fromStdString(song); }
    // A background of a kind the start leaves to the windows' reader.
    void plantPaletteBackground() const {
        settingsrig::writeFile(
            places.backgroundFile,
            settingsrig::bitmapBytes(
                settingsrig::solid(8, 8, Qt::blue).convertToFormat(QImage::Format_Indexed8)));
    }
};

}  // namespace

TEST(EarlyStartTest, PlaysAheadOnlyWhenTheStartIsSureToPlayTheFile) {
    struct Case {
        const char* name;
        std::function<void(StartRig&)> change;
        std::function<QByteArray(const StartRig&)> commandLine;
        bool willPlay;
    };
    const auto asGiven = [](const StartRig& rig) { return rig.commandLine(); };
    const Case cases[] = {
        {"a media file, all in place", [](StartRig&) {}, asGiven, true},
        {"a playlist", [](StartRig&) {}, [](const StartRig&) { return QByteArray(" list.QyL"); },
         false},
        {"nothing on the command line", [](StartRig&) {},
         [](const StartRig&) { return QByteArray(); }, false},
        {"another player answers",
         [](StartRig& rig) {
             rig.otherPlayer.emplace(rig.places.socketPath);
             // False means that claim() found no other player, so this guard holds the place
             // itself and the start will meet it. A failed ASSERT leaves only this lambda, not the
             // test.
             ASSERT_FALSE(rig.otherPlayer->claim());
         },
         asGiven, false},
        {"no background file", [](StartRig& rig) { QFile::remove(rig.places.backgroundFile); },
         asGiven, false},
        {"a background file that is no picture",
         [](StartRig& rig) { settingsrig::writeFile(rig.places.backgroundFile, "BMnonsense"); },
         asGiven, false},
        {"a background of a kind the windows' reader reads",
         [](StartRig& rig) { rig.plantPaletteBackground(); }, asGiven, true},
        {"no reader for a background of another kind",
         [](StartRig& rig) {
             rig.plantPaletteBackground();
             // The same file as in the case before, which plays; without a reader the start cannot
             // be sure of the picture and must not play.
             rig.byToolkit = nullptr;
         },
         asGiven, false},
        {"a setting missing",
         [](StartRig&) { settingsrig::plantSettings(QStringLiteral("1"), std::nullopt); }, asGiven,
         false},
        {"a setting that is not a string",
         [](StartRig&) { settingsrig::plantSettings(QStringLiteral("1"), QVariant(7)); }, asGiven,
         false},
        {"no settings at all", [](StartRig&) { settingsrig::resetFiles(); }, asGiven, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRig rig;
        c.change(rig);
        const QByteArray line = c.commandLine(rig);
        // Asked apart from EarlyStart below, so that a wrong decision can be told from an engine
        // that failed to play.
        EXPECT_EQ(app::startWillPlay(line, rig.places, rig.byToolkit), c.willPlay);
        // "missing" stands for no file, so the case without settings also fails if deciding
        // creates one.
        const QByteArray settingsBefore =
            settingsrig::readFile(settingsrig::settingsFile()).value_or("missing");

        media::EngineDevice::Options options;
        options.output = media::OutputKind::Null;
        // The true says that sound output is wanted, though the engine's own output is null; with
        // false nothing would play ahead, as a later test shows.
        EarlyStart early(line, std::make_unique<media::EngineDevice>(options), true, rig.places,
                         rig.byToolkit);
        EXPECT_EQ(early.started(), c.willPlay);
        const std::unique_ptr<media::MediaDevice> device = early.takeDevice();
        int error = media::kOk;
        EXPECT_EQ(device->isPlaying(error), c.willPlay);
        // Deciding wrote nothing.
        EXPECT_EQ(settingsrig::readFile(settingsrig::settingsFile()).value_or("missing"),
                  settingsBefore);
        // Sound that no player has taken up by the end of the start-up does not go on.
        device->startUpDone();
        EXPECT_FALSE(device->isPlaying(error));
    }
}

// The start reads the bitmaps the program writes itself and asks the windows' reader only about
// the other kinds, so that the common start plays before the windows' libraries are mapped.
TEST(EarlyStartTest, OnlyAnUncommonBackgroundIsAskedOfTheWindowsReader) {
    const QImage picture = settingsrig::solid(8, 8, Qt::blue);
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;  // none: no file
        bool asked;
        bool loads;
    };
    const Case cases[] = {
        {"the program's own kind", settingsrig::bitmapBytes(picture), false, true},
        {"no file", std::nullopt, false, false},
        {"no bitmap", settingsrig::pngBytes(picture), false, false},
        {"a palette bitmap",
         settingsrig::bitmapBytes(picture.convertToFormat(QImage::Format_Indexed8)), true, true},
        {"a plain bitmap cut short, which the toolkit reads",
         settingsrig::bitmapBytes(picture).chopped(3), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qyl.bmp"));
        if (c.bytes) {
            settingsrig::writeFile(file, *c.bytes);
        }
        bool asked = false;
        // Notes the question and passes it to the real reader, so the result is still a true
        // verdict on the file.
        const bool loads = app::backgroundLoads(file, [&asked](const QString& named) {
            asked = true;
            return settings::Background::loads(named);
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(loads, c.loads);
        // The start's verdict must match the windows' reader, or it would play ahead for a picture
        // that then fails to load.
        EXPECT_EQ(settings::Background::loads(file), c.loads);
    }
}

// The file and the output are the engine's to open: a file that does not open, or the null
// output chosen on purpose, plays nothing ahead.
TEST(EarlyStartTest, NothingAheadWithoutAFileThatOpensOrWithTheNullOutputChosen) {
    struct Case {
        const char* name;
        bool soundOutput;
        bool fileOpens;
    };
    const Case cases[] = {
        {"a file that does not open", true, false},
        {"the null output chosen", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRig rig;
        if (!c.fileOpens) {
            // Only the contents change: the name, the picture and the settings still speak for
            // playing, so the failure comes from the engine opening the file.
            mediatest::writeFile(rig.song, "not a sound");
        }
        media::EngineDevice::Options options;
        options.output = media::OutputKind::Null;
        EarlyStart early(rig.commandLine(), std::make_unique<media::EngineDevice>(options),
                         c.soundOutput, rig.places, rig.byToolkit);
        EXPECT_FALSE(early.started());
        const std::unique_ptr<media::MediaDevice> device = early.takeDevice();
        // Stricter than not playing: no file may be left open in the device either.
        EXPECT_FALSE(device->isOpen());
    }
}

// A start that goes another way stops the sound at once.
TEST(EarlyStartTest, StoppedWhenTheStartGoesAnotherWay) {
    StartRig rig;
    media::EngineDevice::Options options;
    options.output = media::OutputKind::Null;
    auto owned = std::make_unique<media::EngineDevice>(options);
    // Taken before the move below, to watch the engine while EarlyStart owns it; it is used only
    // inside the block, where that owner lives.
    media::EngineDevice& engine = *owned;
    {
        EarlyStart early(rig.commandLine(), std::move(owned), true, rig.places, rig.byToolkit);
        ASSERT_TRUE(early.started());
        EXPECT_TRUE(engine.playingAhead());
        early.stop();
        EXPECT_FALSE(engine.playingAhead());
        EXPECT_FALSE(engine.isOpen());
    }
}
