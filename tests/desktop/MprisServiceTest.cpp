/*
 * Drives the service as a desktop would and checks three sides of it: the answers to calls, the
 * commands that reach the fake controls, and the signals sent. Property reads follow
 * controls_.current directly, while signals come from comparing states, so tests of signals change
 * the state and then call refresh(). Most tests are tables whose rows start from playingState(),
 * but the steps in the two signal tests build on one another and depend on their order.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "desktop/MprisServiceFixture.h"

namespace {

using namespace mpristest;

TEST_F(MprisServiceTest, TakesItsNameAndDescribesThePlayer) {
    EXPECT_EQ(service_->busName(), QStringLiteral("org.mpris.MediaPlayer2.xingfan_player"));
    // The bus itself is asked, so the name is known to be taken and not just remembered by the
    // service.
    EXPECT_TRUE(client_->interface()->isServiceRegistered(service_->busName()));
    EXPECT_EQ(get(kRoot, "Identity").toString(), QStringLiteral("星帆mp3播放器"));
    EXPECT_EQ(get(kRoot, "DesktopEntry").toString(), QStringLiteral("xingfan-player"));
    EXPECT_EQ(get(kRoot, "CanRaise"), QVariant(true));
    EXPECT_EQ(get(kRoot, "CanQuit"), QVariant(true));
    EXPECT_EQ(get(kRoot, "HasTrackList"), QVariant(false));
    EXPECT_EQ(get(kRoot, "SupportedUriSchemes").toStringList(), QStringList{"file"});
    EXPECT_TRUE(get(kRoot, "SupportedMimeTypes").toStringList().contains("audio/mpeg"));
    // The three rates being equal tells a desktop that the speed cannot be changed.
    for (const char* rate : {"Rate", "MinimumRate", "MaximumRate"}) {
        EXPECT_EQ(get(kPlayer, rate).toDouble(), 1.0) << rate;
    }
    EXPECT_EQ(get(kPlayer, "CanControl"), QVariant(true));
}

// The first service from SetUp still holds the plain name, so the second one has to take the
// longer name and leave the first in place. Both live in this process, hence the test's own
// process id.
TEST_F(MprisServiceTest, ASecondPlayerAddsItsProcessIdToTheName) {
    const QString name = serverName_ + QStringLiteral("-second");
    {
        // The inner block ends before the connection is closed by name, so the second service and
        // its handle are gone by then.
        const QDBusConnection second = bus_->connect(name);
        desktoptest::FakePlayerControls controls;
        MprisService another(controls);
        QString problem;
        ASSERT_TRUE(another.publish(second, &problem)) << problem.toStdString();
        EXPECT_EQ(another.busName(),
                  QStringLiteral("org.mpris.MediaPlayer2.xingfan_player.instance%1")
                      .arg(QCoreApplication::applicationPid()));
        EXPECT_TRUE(client_->interface()->isServiceRegistered(another.busName()));
        EXPECT_TRUE(client_->interface()->isServiceRegistered(service_->busName()));
    }
    QDBusConnection::disconnectFromBus(name);
}

// Whatever cannot run is answered an error that says why; play while playing, pause while
// paused or stopped, and stop while stopped are taken and change nothing.
TEST_F(MprisServiceTest, CommandsRunWhereTheyMeanSomethingAndSayWhyNotElsewhere) {
    using Change = std::function<void(PlayerState&)>;
    // Makes a change that clears one flag, given as a pointer to a member, so that a row can name
    // the flag that its command depends on.
    const auto without = [](bool PlayerState::*flag) -> Change {
        return [flag](PlayerState& s) { s.*flag = false; };
    };
    const auto status = [](PlaybackStatus status) -> Change {
        return [status](PlayerState& s) { s.status = status; };
    };
    const Change busy = [](PlayerState& s) { s.takesInput = false; };
    const Change asIs = [](PlayerState&) {};
    // Input stays enabled, so that the refusal comes from there being nothing to play and not from
    // a busy window.
    const Change nothingLoaded = [](PlayerState& s) {
        s = PlayerState();
        s.takesInput = true;
    };
    // The change is applied to a fresh playing state before the command is sent; runs is what the
    // controls must then have recorded.
    struct Case {
        const char* method;
        Change state;
        QString error;
        QStringList runs;
    };
    // The same state can suit one command and not another: while playing, Play is accepted without
    // running anything, Pause runs "pause", and PlayPause also becomes "pause". From paused or
    // stopped, PlayPause becomes "play". Busy is answered for all six methods.
    const Case cases[] = {
        {"Play", status(PlaybackStatus::Paused), {}, {"play"}},
        {"Play", status(PlaybackStatus::Stopped), {}, {"play"}},
        {"Play", asIs, {}, {}},
        {"Play", nothingLoaded, kUnavailable, {}},
        {"Play", busy, kBusy, {}},
        {"Pause", asIs, {}, {"pause"}},
        {"Pause", status(PlaybackStatus::Paused), {}, {}},
        {"Pause", status(PlaybackStatus::Stopped), {}, {}},
        {"Pause", nothingLoaded, kUnavailable, {}},
        {"Pause", busy, kBusy, {}},
        {"PlayPause", asIs, {}, {"pause"}},
        {"PlayPause", status(PlaybackStatus::Paused), {}, {"play"}},
        {"PlayPause", status(PlaybackStatus::Stopped), {}, {"play"}},
        {"PlayPause", nothingLoaded, kUnavailable, {}},
        {"PlayPause", busy, kBusy, {}},
        {"Stop", asIs, {}, {"stop"}},
        {"Stop", status(PlaybackStatus::Paused), {}, {"stop"}},
        {"Stop", status(PlaybackStatus::Stopped), {}, {}},
        {"Stop", nothingLoaded, kUnavailable, {}},
        {"Stop", busy, kBusy, {}},
        {"Next", asIs, {}, {"next"}},
        {"Next", without(&PlayerState::canGoNext), kUnavailable, {}},
        {"Next", busy, kBusy, {}},
        {"Previous", asIs, {}, {"previous"}},
        {"Previous", without(&PlayerState::canGoPrevious), kUnavailable, {}},
        {"Previous", busy, kBusy, {}},
    };
    for (const Case& c : cases) {
        // The whole state is put back, since a flag left cleared by one row would change the
        // answer in the next.
        controls_.current = playingState();
        c.state(controls_.current);
        controls_.calls.clear();
        EXPECT_EQ(command(QString::fromLatin1(c.method)), c.error) << c.method;
        EXPECT_EQ(controls_.calls, c.runs) << c.method;
    }

    controls_.current = playingState();
    controls_.calls.clear();
    // Quit belongs to the root interface, so it is sent there and kept out of the table.
    EXPECT_EQ(command("Quit", {}, kRoot), QString());
    EXPECT_EQ(controls_.calls, QStringList{"quit"});
    controls_.calls.clear();
    controls_.current.takesInput = false;
    EXPECT_EQ(command("Quit", {}, kRoot), kBusy);
    EXPECT_TRUE(controls_.calls.isEmpty());
}

// Here controls_.current still says that input is taken, so the service has to notice the modal
// window by itself.
TEST_F(MprisServiceTest, AnOpenModalBoxHoldsBackEveryCommandButRaise) {
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    // The commands below mean something only once Qt reports the box as the active modal widget.
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    EXPECT_EQ(command("Pause"), kBusy);
    EXPECT_EQ(command("Next"), kBusy);
    EXPECT_EQ(command("Quit", {}, kRoot), kBusy);
    EXPECT_EQ(set("Volume", 0.5), kBusy);
    EXPECT_EQ(set("LoopStatus", QStringLiteral("Track")), kBusy);
    EXPECT_EQ(command("Raise", {}, kRoot), QString());
    // The list has not been cleared since the test began, so this also shows that none of the
    // refused commands got through.
    EXPECT_EQ(controls_.calls, QStringList{"raise"});
    // The capabilities have to agree with the refusals, or a desktop would offer buttons that only
    // give errors.
    for (const char* flag : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"}) {
        EXPECT_EQ(get(kPlayer, flag), QVariant(false)) << flag;
    }
    EXPECT_EQ(get(kRoot, "CanQuit"), QVariant(false));

    // The same command goes through once the box is hidden, so nothing of the block is left
    // behind.
    box.hide();
    controls_.calls.clear();
    EXPECT_EQ(command("Pause"), QString());
    EXPECT_EQ(controls_.calls, QStringList{"pause"});
}

// Both methods take microseconds and end in the same progress bar, but differ at the limits: Seek
// stops at the start and goes on to the next file at the end, while SetPosition ignores a target
// out of range without an error.
TEST_F(MprisServiceTest, SeekAndSetPositionMoveTheProgressBar) {
    const qint64 second = 1000000;
    struct Case {
        const char* what;
        bool setPosition;  // else Seek
        qint64 microseconds;
        bool canSeek, canGoNext, staleTrack;
        // The number after "seekTo" is in units, not microseconds.
        const char* runs;  // empty: nothing
        QString error;
    };
    // The rows start at 10450 units of 209000. One second adds 1045 and gives 11495; 957
    // microseconds back are one unit and give 10449. Seeking 190 seconds on lands exactly on
    // 209000, which already counts as past the end and runs "next", whereas SetPosition to that
    // same point is carried out. The two extreme offsets check that adding to the position does
    // not wrap round.
    const Case cases[] = {
        {"one second on", false, second, true, true, false, "seekTo 11495", {}},
        {"one unit back", false, -957, true, true, false, "seekTo 10449", {}},
        {"back past the start stops at it", false, -20 * second, true, true, false, "seekTo 0", {}},
        {"past the end is the next file", false, 190 * second, true, true, false, "next", {}},
        {"past the end without a next file", false, 190 * second, true, false, false, "",
         kUnavailable},
        {"the largest offset",
         false,
         std::numeric_limits<qint64>::max(),
         true,
         true,
         false,
         "next",
         {}},
        {"the smallest offset",
         false,
         std::numeric_limits<qint64>::min(),
         true,
         true,
         false,
         "seekTo 0",
         {}},
        {"no seeking while the bar is disabled", false, second, false, true, false, "",
         kUnavailable},
        {"to five seconds", true, 5 * second, true, true, false, "seekTo 5225", {}},
        {"to the very end", true, 200 * second, true, true, false, "seekTo 209000", {}},
        // Stale or out of range: ignored, as the media player interface has it.
        {"beyond the end", true, 201 * second, true, true, false, "", {}},
        {"before the start", true, -1, true, true, false, "", {}},
        {"for another file", true, 5 * second, true, true, true, "", {}},
        {"while the bar is disabled", true, 5 * second, false, true, false, "", kUnavailable},
    };
    for (const Case& c : cases) {
        controls_.current = playingState();
        controls_.current.canSeek = c.canSeek;
        controls_.current.canGoNext = c.canGoNext;
        // The service takes in the restored position before the command is sent, so that it is not
        // mixed up with the move under test.
        service_->refresh();
        controls_.calls.clear();
        listener_.seeks.clear();
        if (c.setPosition) {
            // The id is read back from the metadata, as a desktop would do, because SetPosition
            // acts only on the file that is loaded now.
            QDBusObjectPath track =
                metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
            if (c.staleTrack) {
                // A desktop may still hold the id of an earlier file; its request is taken without
                // an error and moves nothing.
                track = QDBusObjectPath(QStringLiteral("/org/xingfan_player/track/0"));
            }
            EXPECT_EQ(command("SetPosition", {QVariant::fromValue(track), c.microseconds}), c.error)
                << c.what;
        } else {
            EXPECT_EQ(command("Seek", {c.microseconds}), c.error) << c.what;
        }
        const QStringList expected =
            *c.runs ? QStringList{QString::fromLatin1(c.runs)} : QStringList{};
        EXPECT_EQ(controls_.calls, expected) << c.what;
        if (QByteArray(c.runs).startsWith("seekTo")) {
            ASSERT_TRUE(waitUntil([this] { return !listener_.seeks.isEmpty(); })) << c.what;
            // The last signal is the one compared, since restoring the position for this row may
            // have announced a jump of its own.
            EXPECT_EQ(listener_.seeks.last(),
                      desktop::unitsToMicroseconds(controls_.current.position))
                << c.what;
        }
    }
}

// The desktop was told the length in whole microseconds; SetPosition takes up to exactly that
// and nothing past it, whichever way the length in microseconds was rounded.
TEST_F(MprisServiceTest, SetPositionTakesUpToTheLengthTheDesktopWasGiven) {
    struct Case {
        qint64 lengthUnits;
        qint64 microseconds;
        const char* runs;  // empty: nothing
    };
    // A comparison in units alone would be too loose: 200000478 microseconds are 209000.4995 units
    // and round to 209000, yet they lie past the length told. A comparison with the exact length
    // would be too strict: one unit is 956.94 microseconds but is told as 957, and 957 has to be
    // accepted. So the limit is the rounded length in microseconds.
    const Case cases[] = {
        // 200 s exactly.
        {209000, 200000000, "seekTo 209000"},
        {209000, 200000001, ""},
        {209000, 200000478, ""},  // within half a unit of the end
        {209000, 199999999, "seekTo 209000"},
        // 10 units are 9569.38 µs, told as 9569.
        {10, 9569, "seekTo 10"},
        {10, 9570, ""},
        // 1 unit is 956.94 µs, told as 957.
        {1, 957, "seekTo 1"},
        {1, 958, ""},
        {0, 0, "seekTo 0"},
        {0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lengthUnits << " units, " << c.microseconds << " µs");
        controls_.current = playingState();
        controls_.current.length = c.lengthUnits;
        // Position 0 lies within even the shortest file in the table, the one of length 0.
        controls_.current.position = 0;
        service_->refresh();
        controls_.calls.clear();
        const QVariantMap meta = metadata();
        // The limit rests on the length told to the desktop, so that is checked before it is used.
        EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(),
                  desktop::unitsToMicroseconds(c.lengthUnits));
        const auto track = meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
        // The answer is left aside here; what counts is whether the bar was moved.
        command("SetPosition", {QVariant::fromValue(track), c.microseconds});
        const QStringList expected =
            *c.runs ? QStringList{QString::fromLatin1(c.runs)} : QStringList{};
        EXPECT_EQ(controls_.calls, expected);
    }
}

// No refresh() is called between a change and the read, so each Get has to take its value from the
// controls at that moment and not from the state published last.
TEST_F(MprisServiceTest, PropertiesShowTheState) {
    struct Case {
        PlaybackStatus status;
        const char* text;
    };
    for (const Case& c :
         {Case{PlaybackStatus::Playing, "Playing"}, Case{PlaybackStatus::Paused, "Paused"},
          Case{PlaybackStatus::Stopped, "Stopped"}}) {
        controls_.current.status = c.status;
        EXPECT_EQ(get(kPlayer, "PlaybackStatus").toString(), QString::fromLatin1(c.text));
    }
    controls_.current.position = 1045;
    EXPECT_EQ(get(kPlayer, "Position").toLongLong(), 1000000);

    struct Volume {
        int bar;
        double volume;
    };
    // The bar runs the other way from the volume: 0 is the loudest and 65535 is silence. The value
    // is 1 - bar / 65535, so 13107, a fifth of the range, gives 0.8.
    for (const Volume& v : {Volume{0, 1.0}, Volume{65535, 0.0}, Volume{13107, 0.8}}) {
        controls_.current.volumeBarPosition = v.bar;
        EXPECT_DOUBLE_EQ(get(kPlayer, "Volume").toDouble(), v.volume) << v.bar;
    }

    // Pairs each property with the flag behind it, so that one loop can test them all alike.
    const std::pair<const char*, bool PlayerState::*> flags[] = {
        {"CanPlay", &PlayerState::canPlay},     {"CanPause", &PlayerState::canPause},
        {"CanGoNext", &PlayerState::canGoNext}, {"CanGoPrevious", &PlayerState::canGoPrevious},
        {"CanSeek", &PlayerState::canSeek},
    };
    for (const auto& [name, flag] : flags) {
        for (bool on : {true, false}) {
            controls_.current.*flag = on;
            EXPECT_EQ(get(kPlayer, name).toBool(), on) << name;
        }
        // Nothing is offered while the main window takes no input.
        controls_.current.*flag = true;
        controls_.current.takesInput = false;
        EXPECT_EQ(get(kPlayer, name).toBool(), false) << name << " behind another window";
        // Input is given back before the next flag, whose first check expects true.
        controls_.current.takesInput = true;
    }

    struct Loop {
        desktop::LoopStatus loop;
        const char* text;
    };
    for (const Loop& l :
         {Loop{desktop::LoopStatus::None, "None"}, Loop{desktop::LoopStatus::Track, "Track"},
          Loop{desktop::LoopStatus::Playlist, "Playlist"}}) {
        controls_.current.loop = l.loop;
        EXPECT_EQ(get(kPlayer, "LoopStatus").toString(), QString::fromLatin1(l.text));
    }
}

TEST_F(MprisServiceTest, MetadataNamesTheFileByItsBytes) {
    // The working folder's own name may hold characters that a URL escapes, so the expected text
    // is built from its bytes; the slashes stay as they are.
    const QByteArray cwd = QFile::encodeName(QDir::currentPath()).toPercentEncoding("/");
    struct Case {
        const char* what;
        QByteArray fileName;
        QString title;
        QString url;
    };
    // The title is decoded for reading, but the URL keeps the bytes of the name. The bytes B8 E8
    // are not valid UTF-8: the title shows them as the GB2312 letter, while the URL has %B8%E8 and
    // not the UTF-8 form of that letter, which would name a different file. A leading blank is
    // dropped from both when no file of that name is there.
    const Case cases[] = {
        {"a plain name", "/music/a.mp3", "a.mp3", "file:///music/a.mp3"},
        {"Chinese letters and a blank", QByteArray("/music/我的 歌.mp3"), "我的 歌.mp3",
         "file:///music/%E6%88%91%E7%9A%84%20%E6%AD%8C.mp3"},
        {"GB2312 bytes", "/m/\xb8\xe8.mp3", "歌.mp3", "file:///m/%B8%E8.mp3"},
        {"the command line's leading blank", " /music/a.mp3", "a.mp3", "file:///music/a.mp3"},
        {"a name relative to the working folder", "a.mp3", "a.mp3",
         QString::fromLatin1("file://" + cwd + "/a.mp3")},
        {"signs that a URL must escape", "/m/#1?%.mp3", "#1?%.mp3", "file:///m/%231%3F%25.mp3"},
    };
    for (const Case& c : cases) {
        controls_.current.fileName = c.fileName;
        const QVariantMap map = metadata();
        EXPECT_EQ(map.value("xesam:title").toString(), c.title) << c.what;
        EXPECT_EQ(map.value("xesam:url").toString(), c.url) << c.what;
        EXPECT_EQ(map.value("mpris:length").toLongLong(), 200000000) << c.what;
        EXPECT_TRUE(map.value("mpris:trackid").canConvert<QDBusObjectPath>()) << c.what;
    }

    controls_.current.fileName = "/music/a.mp3";
    // The id is compared between reads and not with a fixed text, since what counts is that it
    // changes with the file and only then.
    const QVariant first = metadata().value("mpris:trackid");
    EXPECT_EQ(metadata().value("mpris:trackid"), first) << "the same file keeps its id";
    controls_.current.fileName = "/music/b.mp3";
    EXPECT_NE(metadata().value("mpris:trackid"), first) << "another file has another id";

    controls_.current.fileName.clear();
    // With no file loaded the map is empty, rather than holding blank entries.
    EXPECT_TRUE(metadata().isEmpty()) << "nothing loaded";
}

// The file that the media layer opened: here the command line's blank belongs to the name,
// since a file of that name, in bytes that are not UTF-8, lies in the working folder.
TEST_F(MprisServiceTest, ABlankThatBelongsToTheNameStaysInItsUrl) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The working folder belongs to the whole process, so it is remembered here and put back for
    // the tests that follow.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QByteArray name = " \xb8\xe8.mp3";
    // The file is made with the system call because the name is given as raw bytes; going through
    // a QString could change bytes that are not UTF-8.
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    controls_.current.fileName = name;
    // The blank shows up as %20, unlike in the test above, because a file whose name begins with
    // it exists here.
    const QByteArray url =
        "file://" + QFile::encodeName(folder.path()).toPercentEncoding("/") + "/%20%B8%E8.mp3";
    EXPECT_EQ(metadata().value("xesam:url").toString().toStdString(), url.toStdString());
    ::unlink(name.constData());
    // The old folder is restored before the temporary one is removed at the end of the test.
    ASSERT_TRUE(QDir::setCurrent(previous));
}

TEST_F(MprisServiceTest, WritingTheVolumeMovesTheVolumeBar) {
    struct Case {
        double volume;
        bool barEnabled;
        const char* runs;
        QString error;
    };
    // The bar position is (1 - volume) * 65535, rounded: 0.5 gives 32767.5 and so 32768, and 0.8
    // gives 13107. Values outside 0 to 1 are brought to the nearer end, so 1.7 acts as 1.0 and
    // -3.0 as 0.0. NaN has no nearer end and is refused as an invalid argument.
    const Case cases[] = {
        {1.0, true, "volume 0", {}},
        {0.0, true, "volume 65535", {}},
        {0.5, true, "volume 32768", {}},
        {0.8, true, "volume 13107", {}},
        {1.7, true, "volume 0", {}},
        {-3.0, true, "volume 65535", {}},
        {std::nan(""), true, "", kInvalidArgs},
        {0.5, false, "", kUnavailable},  // muted: the bar is disabled
    };
    for (const Case& c : cases) {
        // None of the expected positions is 100, so each accepted write is a real move of the bar.
        controls_.current.volumeBarPosition = 100;
        controls_.current.canSetVolume = c.barEnabled;
        controls_.calls.clear();
        EXPECT_EQ(set(QStringLiteral("Volume"), c.volume), c.error) << c.volume;
        const QStringList expected =
            *c.runs ? QStringList{QString::fromLatin1(c.runs)} : QStringList{};
        EXPECT_EQ(controls_.calls, expected) << c.volume;
    }
}

// Each step changes the state left by the step before, and refresh() must then announce just the
// difference. The steps therefore cannot be moved around or dropped without checking those that
// follow.
TEST_F(MprisServiceTest, PropertiesChangedNamesWhatChangedAndNothingElse) {
    struct Step {
        const char* what;
        std::function<void(PlayerState&)> change;
        const char* interface;  // null: no signal
        QStringList names;
    };
    const Step steps[] = {
        {"nothing changed", [](PlayerState&) {}, nullptr, {}},
        {"the position moved on with playback",
         [this](PlayerState& s) {
             // Clock and position go forward by the same second, 1000 milliseconds and 1045 units,
             // so this is ordinary playback.
             nowMs_ += 1000;
             s.position += 1045;
         },
         nullptr,
         {}},
        {"next became disabled",
         [](PlayerState& s) { s.canGoNext = false; },
         MprisService::kPlayerInterface,
         {"CanGoNext"}},
        {"paused: play and pause both stay offered",
         [](PlayerState& s) { s.status = PlaybackStatus::Paused; },
         MprisService::kPlayerInterface,
         {"PlaybackStatus"}},
        {"the file was closed",
         [](PlayerState& s) { s.canPause = false; },
         MprisService::kPlayerInterface,
         {"CanPause"}},
        {"the volume bar moved",
         [](PlayerState& s) { s.volumeBarPosition = 40000; },
         MprisService::kPlayerInterface,
         {"Volume"}},
        {"another file",
         [](PlayerState& s) { s.fileName = "/music/b.mp3"; },
         MprisService::kPlayerInterface,
         {"Metadata"}},
        {"its length was refined",
         [](PlayerState& s) { s.length += 10; },
         MprisService::kPlayerInterface,
         {"Metadata"}},
        {"the exit command became unreachable",
         [](PlayerState& s) { s.canQuit = false; },
         MprisService::kRootInterface,
         {"CanQuit"}},
        {"repeat one was switched on in the window",
         [](PlayerState& s) { s.loop = desktop::LoopStatus::Track; },
         MprisService::kPlayerInterface,
         {"LoopStatus"}},
        {"seeking became disabled, the bar enabled",
         [](PlayerState& s) {
             s.canSeek = false;
             // Whether the volume can be set has no property of its own in the interface, so only
             // CanSeek is expected in the signal.
             s.canSetVolume = false;
         },
         MprisService::kPlayerInterface,
         {"CanSeek"}},
    };
    for (const Step& step : steps) {
        listener_.changes.clear();
        step.change(controls_.current);
        service_->refresh();
        if (step.interface) {
            // Waiting for the first signal and then settling gives a surplus second one time to
            // arrive, so that the count below can find it.
            ASSERT_TRUE(waitUntil([this] { return !listener_.changes.isEmpty(); })) << step.what;
        }
        settle();
        // For a step without a signal there is nothing to wait for; the round trip in settle() is
        // what shows that none was sent.
        if (!step.interface) {
            EXPECT_TRUE(listener_.changes.isEmpty()) << step.what;
            continue;
        }
        ASSERT_EQ(listener_.changes.size(), 1) << step.what;
        EXPECT_EQ(listener_.changes[0].interface, QString::fromLatin1(step.interface)) << step.what;
        // The keys of the map come out sorted, so the names in a step have to be in alphabetical
        // order.
        EXPECT_EQ(listener_.changes[0].changed.keys(), step.names) << step.what;
    }
    // A window shown over the main one takes every command away at once.
    controls_.current = playingState();
    // The steps above left several capabilities off. They are switched on again and those signals
    // are let through and thrown away, so that all of them change in what follows.
    service_->refresh();
    settle();
    listener_.changes.clear();
    controls_.current.takesInput = false;
    service_->refresh();
    // One signal speaks for one interface, so the single change of input gives two: first the
    // player's, then the root's.
    ASSERT_TRUE(waitUntil([this] { return listener_.changes.size() == 2; }));
    // The maps are compared whole: the volume and the loop mode must not be in them, although
    // writing them is refused as well in this state.
    EXPECT_EQ(listener_.changes[0].changed, (QVariantMap{{"CanGoNext", false},
                                                         {"CanGoPrevious", false},
                                                         {"CanPause", false},
                                                         {"CanPlay", false},
                                                         {"CanSeek", false}}));
    EXPECT_EQ(listener_.changes[1].changed, (QVariantMap{{"CanQuit", false}}));

    // The values sent are the new ones.
    listener_.changes.clear();
    controls_.current.status = PlaybackStatus::Stopped;
    controls_.current.fileName = "/music/c.mp3";
    service_->refresh();
    ASSERT_TRUE(waitUntil([this] { return !listener_.changes.isEmpty(); }));
    const QVariantMap changed = listener_.changes[0].changed;
    EXPECT_EQ(changed.value("PlaybackStatus").toString(), QStringLiteral("Stopped"));
    // The metadata is a map within the map of changes and is still packed when it arrives.
    const QVariantMap map = qdbus_cast<QVariantMap>(changed.value("Metadata"));
    EXPECT_EQ(map.value("xesam:title").toString(), QStringLiteral("c.mp3"));
}

// The test does not call refresh() after the write, so the signal has to come from the service's
// own handling of the command.
TEST_F(MprisServiceTest, ACommandPublishesWhatItChanged) {
    controls_.current.volumeBarPosition = 0;
    // The loudest position is published first, so that the write of 0.0 is a change against what
    // the desktop knows.
    service_->refresh();
    settle();
    listener_.changes.clear();
    call(kProperties, QStringLiteral("Set"),
         {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.0))});
    ASSERT_TRUE(waitUntil([this] { return !listener_.changes.isEmpty(); }));
    EXPECT_EQ(listener_.changes[0].changed.value("Volume").toDouble(), 0.0);
}

// While playing, the service expects the position to move on with its clock, and a position
// elsewhere is announced as a jump. While paused or stopped, it expects the position to stay where
// it is.
TEST_F(MprisServiceTest, SeekedTellsWhenThePositionJumps) {
    struct Step {
        const char* what;
        std::function<void(PlayerState&)> change;
        bool seeked;
    };
    // The steps run on from 10450 units. Playback gives 11495; a second later 12540 would be
    // expected but 17540 is found, so Seeked is sent; then the position drops to 14540, another
    // jump. Five seconds passing while paused move nothing and announce nothing. Stopping puts the
    // position back to 0, which is a jump within the same file.
    const Step steps[] = {
        {"playback goes on", [this](PlayerState& s) { nowMs_ += 1000, s.position += 1045; }, false},
        {"a jump forward", [this](PlayerState& s) { nowMs_ += 1000, s.position += 1045 + 5000; },
         true},
        {"a jump back", [this](PlayerState& s) { nowMs_ += 1000, s.position -= 3000; }, true},
        {"paused", [](PlayerState& s) { s.status = PlaybackStatus::Paused; }, false},
        {"time passes while paused", [this](PlayerState&) { nowMs_ += 5000; }, false},
        {"stopped at the start",
         [](PlayerState& s) {
             s.status = PlaybackStatus::Stopped;
             s.position = 0;
         },
         true},
        {"another file starts at its beginning",
         [](PlayerState& s) {
             s.status = PlaybackStatus::Playing;
             s.fileName = "/music/b.mp3";
             s.position = 0;
         },
         false},
    };
    for (const Step& step : steps) {
        listener_.seeks.clear();
        step.change(controls_.current);
        service_->refresh();
        if (step.seeked) {
            ASSERT_TRUE(waitUntil([this] { return !listener_.seeks.isEmpty(); })) << step.what;
            // The list is compared whole, so a jump has to give one signal, carrying the new
            // position in microseconds.
            EXPECT_EQ(listener_.seeks,
                      QList<qlonglong>{desktop::unitsToMicroseconds(controls_.current.position)})
                << step.what;
        } else {
            // When no jump is expected, the round trip makes sure that a signal sent by refresh()
            // would have been seen.
            settle();
            EXPECT_TRUE(listener_.seeks.isEmpty()) << step.what;
        }
    }
}

}  // namespace
