/*
 * Exercises the player's bus interface end to end. Audio files are made once for the suite. For
 * each test the window gets one connection to a private bus and the test gets a second, over which
 * it sends method calls and property reads, then checks the replies against the window's model.
 * Both sides live on one thread, so every wait has to keep the event loop turning. A command is
 * followed by a property read, which puts its effect before the checks. Change signals gather in a
 * listener that tests clear before the step they watch.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "desktop/MprisRefusal.h"
#include "desktop/MprisService.h"
#include "desktop/TrackInfo.h"
#include "media/EngineDevice.h"
#include "platform/TrackBar.h"
#include "player/DesktopControls.h"
#include "support/Id3Fixture.h"
#include "support/MainWindowRig.h"
#include "support/PrivateSessionBus.h"
#include "support/TagFixtures.h"

// The main window on a session bus of the test's own, driven and read as the desktop's media
// keys and sound controls drive and read it, with the real engine playing generated MP3 files.

class MediaControlsListener : public QObject {
    Q_OBJECT
  public:
    // One map per signal for the player interface, oldest first, holding the properties that
    // signal reported as changed with their new values.
    QList<QVariantMap> changes;

  public slots:
    // The parameter types must match the SLOT text in SetUp, because the connection is made by
    // signature string. The third argument lists properties announced as invalid without a value;
    // it is dropped, so a change announced only that way would not be noticed here.
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        // The signal belongs to the whole bus object and names the interface it speaks for, so
        // changes of other interfaces are left out.
        if (interface == QLatin1String(desktop::MprisService::kPlayerInterface)) {
            changes.append(changed);
        }
    }
};

namespace {

using desktop::MprisService;

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Called anew for each test as the argument of the base constructor, before any member of the
// fixture exists, so it must not depend on them. The about window is requested because one test
// opens it to block the main window.
testsupport::MainWindowRig::Options engineOptions() {
    testsupport::MainWindowRig::Options options;
    options.device = media::createEngineDevice();
    options.loopAllOff = true;
    options.aboutWindow = true;
    return options;
}

class MediaControlsTest : public testsupport::MainWindowTest {
  protected:
    // Needs ffmpeg on the search path. A failed assertion leaves this function at once, so the
    // files after it are not made.
    static void SetUpTestSuite() {
        bus_ = new testsupport::PrivateSessionBus;
        folder_ = new QTemporaryDir;
        ASSERT_TRUE(folder_->isValid());
        // Eight seconds leave room to seek to second five and to pause and resume before the file
        // ends. The metadata test relies on this length too, as about 8,000,000 microseconds.
        for (const char* name : {"one", "two"}) {
            QProcess ffmpeg;
            ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    "sine=frequency=440:duration=8", "-ac", "2", "-c:a",
                                    "libmp3lame", "-b:a", "64k", path(name)});
            // This also fails when ffmpeg could not be started at all, before the exit code below
            // would mean anything.
            ASSERT_TRUE(ffmpeg.waitForFinished(60000));
            ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        }
        // Without tags of their own: the tag cases write theirs into them.
        for (const char* name : {"plain.wav", "plain.flac"}) {
            QProcess ffmpeg;
            // The metadata switches keep ffmpeg from copying tags or adding its encoder name. The
            // container follows from the file extension, so the same arguments produce both
            // formats.
            ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    "sine=frequency=440:duration=2", "-ac", "2", "-map_metadata",
                                    "-1", "-fflags", "+bitexact", folder_->filePath(name)});
            ASSERT_TRUE(ffmpeg.waitForFinished(60000));
            ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        }
    }
    // Deleting the temporary folder also removes what the tests wrote into it. The pointers are
    // cleared so that nothing dangles if the suite is run again in the same process.
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
        delete bus_;
        bus_ = nullptr;
    }

    // Adds the extension, so path("one") is one.mp3 in the suite's folder. It can be used only
    // after SetUpTestSuite has made that folder.
    static QString path(const char* name) { return folder_->filePath(QString(name) + ".mp3"); }
    // An unreadable file gives an empty string and no failure, so callers assert that the bytes
    // are not empty before building other files from them.
    static std::string bytesOf(const QString& name) {
        QFile in(name);
        return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
    }
    static QString folderPath(const QString& name) { return folder_->filePath(name); }
    // The model takes file names as bytes in the file system's encoding, not as QString.
    static QByteArray file(const char* name) { return QFile::encodeName(path(name)); }

    MediaControlsTest() : MainWindowTest(engineOptions()) {}

    // The order is fixed: the window must offer its controls before their bus name can be asked
    // for, and the client needs that name to subscribe.
    void SetUp() override {
        ASSERT_TRUE(bus_->isRunning()) << bus_->problem().toStdString();
        // Qt keeps connections in a process-wide table by name. A number that grows from test to
        // test keeps each test from getting an earlier connection back: the third one set up uses
        // player3 and desktop3.
        static int serial = 0;
        ++serial;
        playerName_ = QStringLiteral("player%1").arg(serial);
        clientName_ = QStringLiteral("desktop%1").arg(serial);
        // The player gets a connection apart from the client's, so calls between them cross the
        // bus as they would between two programs.
        window->offerMediaControls(bus_->connect(playerName_));
        ASSERT_NE(window->mediaControls(), nullptr);
        client_ = std::make_unique<QDBusConnection>(bus_->connect(clientName_));
        ASSERT_TRUE(client_->isConnected());
        const QString name = window->mediaControls()->busName();
        // Subscribed before the test body runs, so changes caused by its first action are caught.
        // Connecting returns false when the slot text does not match the listener, which fails
        // here and not later as a missing signal.
        ASSERT_TRUE(client_->connect(name, MprisService::kObjectPath, kProperties,
                                     QStringLiteral("PropertiesChanged"), &listener_,
                                     SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    }

    // Playback is closed while both connections still exist. The client's handle is then dropped
    // before its connection is closed by name, since destroying a QDBusConnection object does not
    // close the connection itself.
    void TearDown() override {
        model().closeAll();
        client_.reset();
        QDBusConnection::disconnectFromBus(clientName_);
        QDBusConnection::disconnectFromBus(playerName_);
    }

    // The player and the desktop share this thread: a call waits with the event loop running.
    // (A QDBusInterface would block it while it introspects the player.)
    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            window->mediaControls()->busName(), MprisService::kObjectPath, interface, method);
        message.setArguments(arguments);
        // With a plain blocking call the player could not answer on this thread, and each call
        // would end in a timeout after ten seconds. Because events run during the wait, timers
        // fire too, so playback may move on between two reads.
        return client_->call(message, QDBus::BlockWithGui, 10000);
    }

    // A command that must be taken; it has run when this returns (see errorOf()).
    void command(const QString& method, const QVariantList& arguments = {}) {
        EXPECT_EQ(errorOf(method, arguments), QString()) << method.toStdString();
    }

    // The error a call is answered; empty when it was taken. The command it stands for has run
    // when this returns: it runs right after the answer, before the next call is taken.
    QString errorOf(const QString& method, const QVariantList& arguments = {},
                    const char* interface = MprisService::kPlayerInterface) {
        // The reply is kept while the Position read below acts as a barrier: its value is thrown
        // away, but its answer can only come after the command has run.
        const QDBusMessage reply = call(QString::fromLatin1(interface), method, arguments);
        get("Position");
        // A timeout is also delivered as an error message, so a player that never answers shows up
        // here as an error name and is not mistaken for a command that was taken.
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
    }
    // Set takes its value as a bus variant. The value is therefore wrapped in a QDBusVariant
    // first; a bare QVariant would be sent as its plain type, such as a double, and the signature
    // would not match.
    QString setError(const char* property, const QVariant& value) {
        return errorOf(QStringLiteral("Set"),
                       {QString::fromLatin1(MprisService::kPlayerInterface),
                        QString::fromLatin1(property), QVariant::fromValue(QDBusVariant(value))},
                       "org.freedesktop.DBus.Properties");
    }

    // The value comes back inside a QDBusVariant and is unwrapped here. After an error reply the
    // failure is recorded and an invalid QVariant returned, which reads as false, zero or an empty
    // string, so the test goes on.
    QVariant get(const char* property) {
        const QDBusMessage reply = call(
            kProperties, QStringLiteral("Get"),
            {QString::fromLatin1(MprisService::kPlayerInterface), QString::fromLatin1(property)});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << property;
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QString status() { return get("PlaybackStatus").toString(); }
    // In microseconds, the unit of times on this interface.
    qlonglong position() { return get("Position").toLongLong(); }
    // A map nested in a variant arrives as a QDBusArgument that is not decoded yet. Calling
    // toMap() on it would give an empty map, so it has to go through qdbus_cast.
    QVariantMap metadata() { return qdbus_cast<QVariantMap>(get("Metadata")); }

    // The condition is tested before any event is processed, so one that already holds returns at
    // once. It may itself make bus calls, which run the event loop too; the deadline is looked at
    // only between tests of the condition, so a slow condition can overrun it.
    static bool pumpUntil(const std::function<bool()>& done, int deadlineMs = 20000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > deadlineMs) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents returns as soon as nothing is pending, so without this pause the loop
            // would spin at full speed.
            QThread::msleep(5);
        }
        return true;
    }

    // The files are queued first because openSeveral() asks for them while it runs. The assertion
    // leaves only this helper, not the calling test. The set starts with one.mp3 at index 0.
    void openBoth() {
        chooseFiles({file("one"), file("two")});
        model().openSeveral();
        ASSERT_EQ(model().playMode(), PlayMode::Multi);
    }

    MediaControlsListener listener_;
    // Held by pointer because the connection can be made only in SetUp, and so that TearDown can
    // drop it before closing the connection.
    std::unique_ptr<QDBusConnection> client_;

  private:
    // Created and deleted by the suite functions, not by static construction, so the bus and the
    // folder live exactly as long as the suite needs them.
    static inline testsupport::PrivateSessionBus* bus_ = nullptr;
    static inline QTemporaryDir* folder_ = nullptr;
    QString playerName_;
    QString clientName_;
};

// What playerctl reads before it sends a command: play and pause are offered alike whether the
// file plays or not, and nothing while a window is shown over the main one.
TEST_F(MediaControlsTest, OffersWhatMeansSomethingInEachState) {
    // One stage of a single run: what to do, how to tell that it has taken effect, and what the
    // bus must then report.
    struct Step {
        const char* what;
        std::function<void()> action;
        std::function<bool()> reached;
        const char* status;
        bool play, pause, next, previous;
    };
    // The order matters, as each action starts from the state the one before it left. Stopping
    // leaves the file loaded, so play and pause stay offered with the status Stopped, unlike the
    // first stage, where nothing is loaded and nothing is offered. The playing stage waits for the
    // progress bar and a position above zero, because opening alone does not guarantee either.
    const Step steps[] = {
        {"nothing loaded", [] {}, [] { return true; }, "Stopped", false, false, false, false},
        {"playing", [this] { openBoth(); },
         [this] { return window->Track->isEnabled() && position() > 0; }, "Playing", true, true,
         true, true},
        {"paused", [this] { window->meplay2->click(); }, [this] { return model().paused(); },
         "Paused", true, true, true, true},
        {"stopped", [this] { window->meplay3->click(); },
         [this] { return !window->meplay3->isEnabled(); }, "Stopped", true, true, true, true},
        {"the about window over the main one", [this] { window->N26Click(); },
         [this] { return !window->isEnabled(); }, "Stopped", false, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        // Fatal, since later stages would start from the wrong state.
        ASSERT_TRUE(pumpUntil(step.reached));
        EXPECT_EQ(status(), QString::fromLatin1(step.status));
        EXPECT_EQ(get("CanPlay").toBool(), step.play);
        EXPECT_EQ(get("CanPause").toBool(), step.pause);
        EXPECT_EQ(get("CanGoNext").toBool(), step.next);
        EXPECT_EQ(get("CanGoPrevious").toBool(), step.previous);
        // Not in the table but derived from the window: seeking must be offered exactly when both
        // the window and its progress bar accept input.
        EXPECT_EQ(get("CanSeek").toBool(), window->isEnabled() && window->Track->isEnabled());
        EXPECT_TRUE(get("CanControl").toBool());
    }
    // Behind the about window every command is answered why it did nothing.
    const QString busy = QString::fromLatin1(desktop::kBusyError);
    // The last stage left the about window open. A method and a property write are both tried
    // because they reach the player by different bus interfaces, and both must be refused alike.
    EXPECT_EQ(errorOf("Play"), busy);
    EXPECT_EQ(setError("Volume", 0.5), busy);
    EXPECT_EQ(status(), "Stopped");
}

TEST_F(MediaControlsTest, PlayPauseTogglesAndPlayWhilePlayingChangesNothing) {
    openBoth();
    ASSERT_TRUE(pumpUntil([&] { return position() > 0; }));
    struct Step {
        const char* method;
        bool paused;
    };
    // Starting from a playing file, the calls run in sequence: Play changes nothing, PlayPause
    // pauses, Pause on a paused file keeps it paused, PlayPause resumes and then pauses again, and
    // Play resumes.
    for (const Step& step :
         {Step{"Play", false}, Step{"PlayPause", true}, Step{"Pause", true},
          Step{"PlayPause", false}, Step{"PlayPause", true}, Step{"Play", false}}) {
        EXPECT_EQ(errorOf(QString::fromLatin1(step.method)), QString()) << step.method;
        // The window's pause button must agree with the bus: enabled while playing, disabled while
        // paused.
        EXPECT_EQ(window->meplay2->isEnabled(), !step.paused) << step.method;
        EXPECT_EQ(status(), step.paused ? "Paused" : "Playing") << step.method;
    }
    // Still the first file and no message box, so none of the calls moved through the set or ran
    // into an error.
    EXPECT_EQ(model().trackIndex(), 0);
    EXPECT_TRUE(messages().isEmpty());
}

// OpenUri plays a file as the open-one dialog plays the file chosen in it.
TEST_F(MediaControlsTest, OpenUriPlaysALocalFile) {
    // Starting in Multi mode makes the outcome visible: a refused address must leave it, while an
    // accepted one switches to Single.
    openBoth();
    struct Case {
        const char* what;
        QString uri;
        QString error;
    };
    // The second address ends in .mp3 as well, so it is the scheme and not the file name that gets
    // it refused.
    const Case refused[] = {
        {"a missing file", QUrl::fromLocalFile(path("gone")).toString(),
         QStringLiteral("org.freedesktop.DBus.Error.FileNotFound")},
        {"another scheme", QStringLiteral("https://example.org/one.mp3"),
         QStringLiteral("org.freedesktop.DBus.Error.NotSupported")},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(errorOf("OpenUri", {c.uri}), c.error) << c.what;
        EXPECT_EQ(model().playMode(), PlayMode::Multi) << c.what;
    }
    EXPECT_EQ(errorOf("OpenUri", {QUrl::fromLocalFile(path("two")).toString()}), QString());
    ASSERT_TRUE(pumpUntil([&] { return model().playMode() == PlayMode::Single; }));
    EXPECT_EQ(QByteArray::fromStdString(model().fileName()), file("two"));
    EXPECT_EQ(status(), "Playing");
    // The generated file carries no title tag, so its short name is given as the title.
    EXPECT_EQ(metadata().value("xesam:title").toString(), "two.mp3");
    EXPECT_EQ(model().statusTexts().mode, QStringLiteral("单曲播放"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MediaControlsTest, LoopStatusFollowsTheRepeatButtonAndTheLoopAllItem) {
    openBoth();
    // Loop-all disarms a repeat without touching the button's picture.
    struct Write {
        const char* loop;
        bool repeatArmed, loopAll, button;
    };
    // Track arms the repeat and presses the button. Playlist then disarms it but leaves the button
    // pressed, so repeatOne() is true while repeatArmed() is false. The second Track must arm
    // again although the button already looks pressed, and it also clears loop-all. None clears
    // all three.
    for (const Write& w : {Write{"Track", true, false, true}, Write{"Playlist", false, true, true},
                           Write{"Track", true, false, true}, Write{"None", false, false, false}}) {
        EXPECT_EQ(setError("LoopStatus", QString::fromLatin1(w.loop)), QString()) << w.loop;
        EXPECT_EQ(model().repeatArmed(), w.repeatArmed) << w.loop;
        EXPECT_EQ(model().repeatOne(), w.button) << w.loop;
        EXPECT_EQ(model().loopAll(), w.loopAll) << w.loop;
        EXPECT_EQ(window->N28->isChecked(), w.loopAll) << w.loop;
        EXPECT_EQ(get("LoopStatus").toString(), QString::fromLatin1(w.loop));
    }

    // The opposite direction, from the window to the bus. Exactly one of action and button is set
    // in each entry.
    struct Click {
        QAction* action;
        QToolButton* button;
        const char* loop;
    };
    // The writes above ended with None. The button gives Track, checking the menu item gives
    // Playlist, and unchecking it gives None, not Track: the repeat that loop-all disarmed does
    // not come back.
    for (const Click& c :
         {Click{nullptr, window->ToolButton9, "Track"}, Click{window->N28, nullptr, "Playlist"},
          Click{window->N28, nullptr, "None"}}) {
        // Without this, an entry collected earlier with the same loop value could satisfy the wait
        // below.
        listener_.changes.clear();
        if (c.action != nullptr) {
            c.action->trigger();
        } else {
            c.button->click();
        }
        ASSERT_TRUE(pumpUntil([&] {
            return std::any_of(listener_.changes.begin(), listener_.changes.end(),
                               [&](const QVariantMap& m) {
                                   return m.value("LoopStatus") == QString::fromLatin1(c.loop);
                               });
        })) << c.loop;
    }
}

// Tags of every format give the desktop title, artist, album, track and picture, as valid and
// bounded text; a file without them is shown by its short name. The window shows the file's
// short name as before.
TEST_F(MediaControlsTest, MetadataComesFromTheFilesTags) {
    using namespace testsupport;
    // ffmpeg puts an ID3v2 tag of its own in front. It is removed so that the tag built below is
    // the only one at the start of the file.
    const std::string mp3 = withoutId3v2(bytesOf(path("one")));
    const std::string wav = bytesOf(folderPath("plain.wav"));
    const std::string flac = bytesOf(folderPath("plain.flac"));
    ASSERT_TRUE(!mp3.empty() && !wav.empty() && !flac.empty());
    // The pictures are only a format signature followed by filler. That is enough to be accepted
    // as a picture and lets the delivered cover be compared byte for byte.
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + "cover";
    // The blank ends the hex escape; without it the letters "bac" would be read as further hex
    // digits.
    const std::string jpeg = "\xFF\xD8\xFF back";
    // A third comment that claims more bytes than its block holds ends the comments there.
    std::string brokenComments =
        vorbisComments({"TITLE=" + std::string(5000, 'x'), "TRACKNUMBER=A1"}) +
        littleEndian32(1000) + "ARTIST=lost";
    // Offset 8 holds the comment count, behind a four-byte length and the vendor text. Raising it
    // from 2 to 3 sends the reader on to the appended comment, which claims 1000 bytes where only
    // the 11 of "ARTIST=lost" follow.
    brokenComments.replace(8, 4, littleEndian32(3));
    // A track of 0 means that no number is given, since a missing map entry also reads as 0. An
    // empty picture means that no cover address may be present.
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        QString title;
        QStringList artist;
        QString album;
        int track;
        std::string picture;
    };
    // Expected text is cleaned: the title loses its control character and the blank before it, and
    // a broken UTF-8 byte becomes U+FFFD. Track "4/10" gives 4, "07" gives 7 and "A1" none. In the
    // FLAC file the picture of type 3 wins although one of type 4 comes first. In the damaged file
    // the 5000-character title is cut to the limit, the artist is lost, and bytes without a
    // picture signature give no cover.
    const Case cases[] = {
        {"MP3 with ID3 tags",
         "tagged.mp3",
         id3v2({id3Text("TIT2", "标题 \x01"), id3Text("TPE1", "Artist \xFF"),
                id3Text("TALB", "Album"), id3Text("TRCK", "4/10"),
                id3Picture("image/png", 3, png)}) +
             mp3,
         QStringLiteral("标题"),
         {"Artist \uFFFD"},
         "Album",
         4,
         png},
        {"WAV with an INFO list",
         "info.wav",
         wavWith(wav, riffInfo({{"INAM", "标题 \x01"},
                                {"IART", "Artist \xFF"},
                                {"IPRD", "Album"},
                                {"ITRK", "3/12"}})),
         QStringLiteral("标题"),
         {"Artist \uFFFD"},
         "Album",
         3,
         ""},
        {"FLAC with comments and pictures",
         "comments.flac",
         flacWith(flac, {{kFlacComments, vorbisComments({"TITLE=Song", "ARTIST=Band",
                                                         "ALBUM=Caf\xC3", "TRACKNUMBER=07"})},
                         {kFlacPicture, flacPicture(4, "image/jpeg", jpeg)},
                         {kFlacPicture, flacPicture(3, "image/png", png)}}),
         "Song",
         {"Band"},
         "Caf\uFFFD",
         7,
         png},
        {"no tags", "plain.wav", wav, "plain.wav", {}, {}, 0, ""},
        {"damaged and overlong tags",
         "damaged.flac",
         flacWith(flac, {{kFlacComments, brokenComments},
                         {kFlacPicture, flacPicture(3, "image/png", "not a picture")}}),
         QString(desktop::kMaxTagCharacters, u'x'),
         {},
         {},
         0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of their own keeps the "no tags" case from overwriting the plain.wav that the
        // suite generated.
        const QString name = folderPath(QString::fromLatin1("tags/") + c.name);
        ASSERT_TRUE(QDir().mkpath(folderPath("tags")));
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes.data(), qint64(c.bytes.size()));
        // Closing flushes the bytes, so the player and the tag reader find the complete file.
        out.close();

        chooseFiles({QFile::encodeName(name)});
        model().openOne();
        // The address is part of the wait because the first two cases share a title: by title
        // alone, the second would pass on the metadata still shown for the first.
        const QString url = QUrl::fromLocalFile(name).toString();
        // The tags are read off the GUI thread and announced once they are in.
        ASSERT_TRUE(pumpUntil([&] {
            const QVariantMap shown = metadata();
            return status() == "Playing" && shown.value("xesam:url").toString() == url &&
                   shown.value("xesam:title").toString() == c.title;
        }));
        const QVariantMap map = metadata();
        EXPECT_EQ(map.value("xesam:title").toString(), c.title);
        EXPECT_EQ(map.value("xesam:artist").toStringList(), c.artist);
        EXPECT_EQ(map.value("xesam:album").toString(), c.album);
        EXPECT_EQ(map.value("xesam:trackNumber").toInt(), c.track);
        if (c.picture.empty()) {
            EXPECT_FALSE(map.contains("mpris:artUrl"));
        } else {
            // The cover is handed over as the address of a file on disk, which must hold the
            // embedded picture's bytes unchanged and lie in the cover folder.
            QFile art(QUrl(map.value("mpris:artUrl").toString()).toLocalFile());
            ASSERT_TRUE(art.open(QIODevice::ReadOnly)) << art.fileName().toStdString();
            EXPECT_EQ(art.readAll().toStdString(), c.picture);
            EXPECT_TRUE(art.fileName().startsWith(desktop::coverArtFolder()));
        }
        EXPECT_EQ(model().statusTexts().fileName, QString::fromLatin1(c.name));
        EXPECT_TRUE(messages().isEmpty());
    }
}

// The tags are those of the file the media player opens for the name: the command line's leading
// blank goes only where the name without it is the file; a trailing blank is part of the name.
TEST_F(MediaControlsTest, TagsAreReadFromTheFileTheNameMeans) {
    using namespace testsupport;
    const std::string mp3 = withoutId3v2(bytesOf(path("one")));
    ASSERT_FALSE(mp3.empty());
    ASSERT_TRUE(QDir().mkpath(folderPath("blanks")));
    const QByteArray song = QFile::encodeName(folderPath("blanks/song.mp3"));
    // The two names differ only in a trailing blank, and each file gets its own title, so the
    // title that is read tells which file was opened.
    for (const auto& [name, title] :
         {std::pair{song, "Plain"}, std::pair{song + ' ', "Trailing"}}) {
        QFile out(QFile::decodeName(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const std::string bytes = id3v2({id3Text("TIT2", title)}) + mp3;
        out.write(bytes.data(), qint64(bytes.size()));
    }
    struct Case {
        const char* what;
        QByteArray given;
        QString title;
    };
    // No file exists under a name with the leading blank, so that blank is dropped. The last case
    // shows that only the leading one goes: trimming both ends would read "Plain".
    const Case cases[] = {
        {"a plain name", song, "Plain"},
        {"a trailing blank", song + ' ', "Trailing"},
        {"the command line's blank before a plain name", ' ' + song, "Plain"},
        {"the command line's blank before a trailing blank", ' ' + song + ' ', "Trailing"},
    };
    // The reader is called directly, without the bus, so its result is there when the call
    // returns. The controls object is declared first and so outlives the reader taken from it.
    const DesktopControls controls(model(), player, {});
    const desktop::TagReader read = controls.tagReader();
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.given).title, c.title) << c.what;
    }
}

TEST_F(MediaControlsTest, PauseAndPlayRunTheTransportRoutines) {
    openBoth();
    ASSERT_TRUE(pumpUntil([&] { return position() > 0; }));
    EXPECT_EQ(status(), "Playing");
    const QVariantMap tags = metadata();
    EXPECT_EQ(tags.value("xesam:title").toString(), "one.mp3");
    EXPECT_EQ(tags.value("xesam:url").toString(), QUrl::fromLocalFile(path("one")).toString());
    // MP3 is stored in whole frames with encoder padding, so the length is only close to eight
    // seconds.
    EXPECT_NEAR(tags.value("mpris:length").toLongLong(), 8'000'000, 200'000);

    command("Pause");
    EXPECT_TRUE(model().paused());
    EXPECT_TRUE(window->meplay1->isEnabled());
    EXPECT_FALSE(window->meplay2->isEnabled());
    EXPECT_EQ(status(), "Paused");
    // Once the engine has stopped, every answer gives the same position.
    ASSERT_TRUE(pumpUntil([&] {
        int error = 0;
        // Pause can be answered before the device has come to rest. A position taken earlier might
        // still move and make the comparisons below fail by chance.
        return !player.device().isPlaying(error);
    }));
    const qlonglong stoppedAt = position();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(position(), stoppedAt);
    }

    command("Play");
    EXPECT_FALSE(window->meplay1->isEnabled());
    EXPECT_EQ(status(), "Playing");
    EXPECT_TRUE(pumpUntil([&] { return position() > stoppedAt; }));
}

TEST_F(MediaControlsTest, NextMovesToTheNextTrackAsItsButtonDoes) {
    openBoth();
    command("Next");
    // The end is seen by the tick, which starts the second file.
    ASSERT_TRUE(pumpUntil([&] { return model().trackIndex() == 1; }));
    EXPECT_EQ(checkedItem(), 1);
    // Waited for separately, because the bus may still describe the first file for a moment after
    // the index has changed.
    ASSERT_TRUE(pumpUntil([&] { return metadata().value("xesam:title") == "two.mp3"; }));
    EXPECT_EQ(status(), "Playing");
}

TEST_F(MediaControlsTest, SetPositionMovesTheProgressBarAndSeeks) {
    openBoth();
    // Seeking is offered only while the progress bar is enabled, which may come a little after
    // opening.
    ASSERT_TRUE(pumpUntil([&] { return window->Track->isEnabled(); }));
    // The call has to name the current track. The MPRIS standard has players ignore a position
    // meant for another one, so the id is read just before it is used.
    const QDBusObjectPath track = qdbus_cast<QDBusObjectPath>(metadata().value("mpris:trackid"));
    command("SetPosition", {QVariant::fromValue(track), qlonglong(5'000'000)});
    // The bar counts 1045 units to the second: 5,000,000 microseconds is 5225, and anything from
    // 4180 to 6270 passes, which leaves room for playback going on meanwhile.
    EXPECT_NEAR(window->Track->Position(), 5 * 1045, 1045);
    EXPECT_GE(position(), 4'500'000);
}

// A command whose button is disabled is not run: the state stays as it was.
TEST_F(MediaControlsTest, DisabledCommandsDoNothing) {
    // One file opened on its own, with no set opened before it, leaves the previous and next
    // buttons disabled.
    chooseFiles({file("one")});
    model().openOne();
    ASSERT_FALSE(window->meplay5->isEnabled());
    const QString unavailable = QString::fromLatin1(desktop::kUnavailableError);
    EXPECT_EQ(errorOf("Next"), unavailable);
    EXPECT_EQ(errorOf("Previous"), unavailable);
    EXPECT_EQ(model().playMode(), PlayMode::Single);
    EXPECT_EQ(status(), "Playing");
    EXPECT_TRUE(messages().isEmpty());

    // While the playlist window is open the main window takes no input, nor from the desktop;
    // the desktop sees it playing on, with nothing to press.
    window->setEnabled(false);
    // Disabling the window makes the offer disappear, but not necessarily at once, so the test
    // waits until the bus reports it before sending the command.
    ASSERT_TRUE(pumpUntil([&] { return !get("CanPause").toBool(); }));
    EXPECT_EQ(errorOf("Pause"), QString::fromLatin1(desktop::kBusyError));
    EXPECT_FALSE(model().paused());
    EXPECT_EQ(status(), "Playing");
    window->setEnabled(true);
    ASSERT_TRUE(pumpUntil([&] { return get("CanPause").toBool(); }));
    // The same command that was refused as busy is taken once the window accepts input again.
    command("Pause");
    EXPECT_TRUE(model().paused());
}

TEST_F(MediaControlsTest, StateChangesAreAnnounced) {
    openBoth();
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(
            listener_.changes.begin(), listener_.changes.end(),
            [](const QVariantMap& m) { return m.value("PlaybackStatus") == "Playing"; });
    }));
    // Drops the announcements of the start, so that whatever arrives next comes from the click.
    listener_.changes.clear();
    // A click on the window's own button is announced as well as a command from the bus.
    window->meplay2->click();
    ASSERT_TRUE(pumpUntil([&] { return !listener_.changes.isEmpty(); }));
    EXPECT_EQ(listener_.changes.last().value("PlaybackStatus"), "Paused");
    EXPECT_FALSE(listener_.changes.last().contains("CanPause")) << "pause stays offered";

    listener_.changes.clear();
    // The volume bar runs the other way round from the bus value: its position 65535 is silence,
    // announced as 0.0.
    window->TrackBar2->userMoveTo(65535);
    ASSERT_TRUE(pumpUntil([&] { return !listener_.changes.isEmpty(); }));
    EXPECT_EQ(listener_.changes.last().value("Volume").toDouble(), 0.0);
}

}  // namespace

#include "MediaControlsTest.moc"
