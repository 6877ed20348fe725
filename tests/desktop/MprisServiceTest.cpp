#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <memory>

#include "desktop/FakePlayerControls.h"
#include "desktop/MediaTime.h"
#include "desktop/MprisService.h"
#include "desktop/TrackInfo.h"
#include "support/PrivateSessionBus.h"

namespace {

using desktop::MprisService;
using desktop::PlaybackStatus;
using desktop::PlayerState;

const QString kPlayer = QString::fromLatin1(MprisService::kPlayerInterface);
const QString kRoot = QString::fromLatin1(MprisService::kRootInterface);
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

const QString kBusy = QString::fromLatin1(desktop::kBusyError);
const QString kUnavailable = QString::fromLatin1(desktop::kUnavailableError);
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kNotSupported = QStringLiteral("org.freedesktop.DBus.Error.NotSupported");

// Ten seconds into a file of 200 seconds, playing, every command meaningful.
PlayerState playingState() {
    PlayerState state;
    state.status = PlaybackStatus::Playing;
    state.takesInput = true;
    state.canPlay = state.canPause = state.canStop = state.canGoNext = state.canGoPrevious = true;
    state.canSeek = state.canSetVolume = state.canQuit = true;
    state.fileName = "/music/a.mp3";
    state.length = 200 * 1045;
    state.position = 10 * 1045;
    return state;
}

bool waitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

}  // namespace

// What the player sends on the bus: PropertiesChanged and Seeked.
class BusListener : public QObject {
    Q_OBJECT

  public:
    struct Change {
        QString interface;
        QVariantMap changed;
    };
    QList<Change> changes;
    QList<qlonglong> seeks;

  public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        changes.append({interface, changed});
    }
    void seeked(qlonglong position) { seeks.append(position); }
};

namespace {

class MprisServiceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bus_ = new testsupport::PrivateSessionBus; }
    static void TearDownTestSuite() {
        delete bus_;
        bus_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(bus_->isRunning()) << bus_->problem().toStdString();
        static int serial = 0;
        ++serial;
        serverName_ = QStringLiteral("server%1").arg(serial);
        clientName_ = QStringLiteral("client%1").arg(serial);
        server_ = std::make_unique<QDBusConnection>(bus_->connect(serverName_));
        client_ = std::make_unique<QDBusConnection>(bus_->connect(clientName_));
        ASSERT_TRUE(server_->isConnected());
        ASSERT_TRUE(client_->isConnected());
        controls_.current = playingState();
        service_ = std::make_unique<MprisService>(controls_, [this] { return nowMs_; });
        QString problem;
        ASSERT_TRUE(service_->publish(*server_, &problem)) << problem.toStdString();
        ASSERT_TRUE(client_->connect(service_->busName(), MprisService::kObjectPath, kProperties,
                                     QStringLiteral("PropertiesChanged"), &listener_,
                                     SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(client_->connect(service_->busName(), MprisService::kObjectPath, kPlayer,
                                     QStringLiteral("Seeked"), &listener_,
                                     SLOT(seeked(qlonglong))));
    }

    void TearDown() override {
        service_.reset();
        server_.reset();
        client_.reset();
        QDBusConnection::disconnectFromBus(serverName_);
        QDBusConnection::disconnectFromBus(clientName_);
    }

    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            service_->busName(), MprisService::kObjectPath, interface, method);
        message.setArguments(arguments);
        return client_->call(message, QDBus::BlockWithGui, 10000);
    }

    QVariant get(const QString& interface, const QString& property) {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, property});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << property.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    QVariantMap metadata() {
        return qdbus_cast<QVariantMap>(get(kPlayer, QStringLiteral("Metadata")));
    }

    // Runs a command over the bus and lets the player act on it; the error it was answered,
    // empty when none.
    QString command(const QString& method, const QVariantList& arguments = {},
                    const QString& interface = kPlayer) {
        const QDBusMessage reply = call(interface, method, arguments);
        settle();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            EXPECT_FALSE(reply.errorMessage().isEmpty()) << reply.errorName().toStdString();
            return reply.errorName();
        }
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString();
        return {};
    }

    // Writes a property; the error it was answered, empty when none.
    QString set(const QString& property, const QVariant& value) {
        const QDBusMessage reply =
            call(kProperties, QStringLiteral("Set"),
                 {kPlayer, property, QVariant::fromValue(QDBusVariant(value))});
        settle();
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
    }

    // One more round trip: whatever the player sent before its answer has arrived.
    void settle() {
        QCoreApplication::processEvents();
        call(kPlayer, QStringLiteral("Position"));
        get(kPlayer, QStringLiteral("Position"));
        QCoreApplication::processEvents();
    }

    static testsupport::PrivateSessionBus* bus_;
    QString serverName_, clientName_;
    std::unique_ptr<QDBusConnection> server_, client_;
    desktoptest::FakePlayerControls controls_;
    qint64 nowMs_ = 100000;
    std::unique_ptr<MprisService> service_;
    BusListener listener_;
};

testsupport::PrivateSessionBus* MprisServiceTest::bus_ = nullptr;

TEST_F(MprisServiceTest, TakesItsNameAndDescribesThePlayer) {
    EXPECT_EQ(service_->busName(), QStringLiteral("org.mpris.MediaPlayer2.xingfan_player"));
    EXPECT_TRUE(client_->interface()->isServiceRegistered(service_->busName()));
    EXPECT_EQ(get(kRoot, "Identity").toString(), QStringLiteral("星帆mp3播放器"));
    EXPECT_EQ(get(kRoot, "DesktopEntry").toString(), QStringLiteral("xingfan-player"));
    EXPECT_EQ(get(kRoot, "CanRaise"), QVariant(true));
    EXPECT_EQ(get(kRoot, "CanQuit"), QVariant(true));
    EXPECT_EQ(get(kRoot, "HasTrackList"), QVariant(false));
    EXPECT_EQ(get(kRoot, "SupportedUriSchemes").toStringList(), QStringList{"file"});
    EXPECT_TRUE(get(kRoot, "SupportedMimeTypes").toStringList().contains("audio/mpeg"));
    for (const char* rate : {"Rate", "MinimumRate", "MaximumRate"}) {
        EXPECT_EQ(get(kPlayer, rate).toDouble(), 1.0) << rate;
    }
    EXPECT_EQ(get(kPlayer, "CanControl"), QVariant(true));
}

TEST_F(MprisServiceTest, ASecondPlayerAddsItsProcessIdToTheName) {
    const QString name = serverName_ + QStringLiteral("-second");
    {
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
    const auto without = [](bool PlayerState::*flag) -> Change {
        return [flag](PlayerState& s) { s.*flag = false; };
    };
    const auto status = [](PlaybackStatus status) -> Change {
        return [status](PlayerState& s) { s.status = status; };
    };
    const Change busy = [](PlayerState& s) { s.takesInput = false; };
    const Change asIs = [](PlayerState&) {};
    const Change nothingLoaded = [](PlayerState& s) {
        s = PlayerState();
        s.takesInput = true;
    };
    struct Case {
        const char* method;
        Change state;
        QString error;
        QStringList runs;
    };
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
        controls_.current = playingState();
        c.state(controls_.current);
        controls_.calls.clear();
        EXPECT_EQ(command(QString::fromLatin1(c.method)), c.error) << c.method;
        EXPECT_EQ(controls_.calls, c.runs) << c.method;
    }

    controls_.current = playingState();
    controls_.calls.clear();
    EXPECT_EQ(command("Quit", {}, kRoot), QString());
    EXPECT_EQ(controls_.calls, QStringList{"quit"});
    controls_.calls.clear();
    controls_.current.takesInput = false;
    EXPECT_EQ(command("Quit", {}, kRoot), kBusy);
    EXPECT_TRUE(controls_.calls.isEmpty());
}

TEST_F(MprisServiceTest, AnOpenModalBoxHoldsBackEveryCommandButRaise) {
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    EXPECT_EQ(command("Pause"), kBusy);
    EXPECT_EQ(command("Next"), kBusy);
    EXPECT_EQ(command("Quit", {}, kRoot), kBusy);
    EXPECT_EQ(set("Volume", 0.5), kBusy);
    EXPECT_EQ(set("LoopStatus", QStringLiteral("Track")), kBusy);
    EXPECT_EQ(command("Raise", {}, kRoot), QString());
    EXPECT_EQ(controls_.calls, QStringList{"raise"});
    for (const char* flag : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"}) {
        EXPECT_EQ(get(kPlayer, flag), QVariant(false)) << flag;
    }
    EXPECT_EQ(get(kRoot, "CanQuit"), QVariant(false));

    box.hide();
    controls_.calls.clear();
    EXPECT_EQ(command("Pause"), QString());
    EXPECT_EQ(controls_.calls, QStringList{"pause"});
}

TEST_F(MprisServiceTest, SeekAndSetPositionMoveTheProgressBar) {
    const qint64 second = 1000000;
    struct Case {
        const char* what;
        bool setPosition;  // else Seek
        qint64 microseconds;
        bool canSeek, canGoNext, staleTrack;
        const char* runs;  // empty: nothing
        QString error;
    };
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
        service_->refresh();
        controls_.calls.clear();
        listener_.seeks.clear();
        if (c.setPosition) {
            QDBusObjectPath track =
                metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
            if (c.staleTrack) {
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
        controls_.current.position = 0;
        service_->refresh();
        controls_.calls.clear();
        const QVariantMap meta = metadata();
        EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(),
                  desktop::unitsToMicroseconds(c.lengthUnits));
        const auto track = meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
        command("SetPosition", {QVariant::fromValue(track), c.microseconds});
        const QStringList expected =
            *c.runs ? QStringList{QString::fromLatin1(c.runs)} : QStringList{};
        EXPECT_EQ(controls_.calls, expected);
    }
}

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
    for (const Volume& v : {Volume{0, 1.0}, Volume{65535, 0.0}, Volume{13107, 0.8}}) {
        controls_.current.volumeBarPosition = v.bar;
        EXPECT_DOUBLE_EQ(get(kPlayer, "Volume").toDouble(), v.volume) << v.bar;
    }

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
    const QByteArray cwd = QFile::encodeName(QDir::currentPath()).toPercentEncoding("/");
    struct Case {
        const char* what;
        QByteArray fileName;
        QString title;
        QString url;
    };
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
    const QVariant first = metadata().value("mpris:trackid");
    EXPECT_EQ(metadata().value("mpris:trackid"), first) << "the same file keeps its id";
    controls_.current.fileName = "/music/b.mp3";
    EXPECT_NE(metadata().value("mpris:trackid"), first) << "another file has another id";

    controls_.current.fileName.clear();
    EXPECT_TRUE(metadata().isEmpty()) << "nothing loaded";
}

TEST_F(MprisServiceTest, WritingTheVolumeMovesTheVolumeBar) {
    struct Case {
        double volume;
        bool barEnabled;
        const char* runs;
        QString error;
    };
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
        controls_.current.volumeBarPosition = 100;
        controls_.current.canSetVolume = c.barEnabled;
        controls_.calls.clear();
        EXPECT_EQ(set(QStringLiteral("Volume"), c.volume), c.error) << c.volume;
        const QStringList expected =
            *c.runs ? QStringList{QString::fromLatin1(c.runs)} : QStringList{};
        EXPECT_EQ(controls_.calls, expected) << c.volume;
    }
}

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
            ASSERT_TRUE(waitUntil([this] { return !listener_.changes.isEmpty(); })) << step.what;
        }
        settle();
        if (!step.interface) {
            EXPECT_TRUE(listener_.changes.isEmpty()) << step.what;
            continue;
        }
        ASSERT_EQ(listener_.changes.size(), 1) << step.what;
        EXPECT_EQ(listener_.changes[0].interface, QString::fromLatin1(step.interface)) << step.what;
        EXPECT_EQ(listener_.changes[0].changed.keys(), step.names) << step.what;
    }
    // A window shown over the main one takes every command away at once.
    controls_.current = playingState();
    service_->refresh();
    settle();
    listener_.changes.clear();
    controls_.current.takesInput = false;
    service_->refresh();
    ASSERT_TRUE(waitUntil([this] { return listener_.changes.size() == 2; }));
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
    const QVariantMap map = qdbus_cast<QVariantMap>(changed.value("Metadata"));
    EXPECT_EQ(map.value("xesam:title").toString(), QStringLiteral("c.mp3"));
}

TEST_F(MprisServiceTest, ACommandPublishesWhatItChanged) {
    controls_.current.volumeBarPosition = 0;
    service_->refresh();
    settle();
    listener_.changes.clear();
    call(kProperties, QStringLiteral("Set"),
         {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.0))});
    ASSERT_TRUE(waitUntil([this] { return !listener_.changes.isEmpty(); }));
    EXPECT_EQ(listener_.changes[0].changed.value("Volume").toDouble(), 0.0);
}

TEST_F(MprisServiceTest, SeekedTellsWhenThePositionJumps) {
    struct Step {
        const char* what;
        std::function<void(PlayerState&)> change;
        bool seeked;
    };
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
            EXPECT_EQ(listener_.seeks,
                      QList<qlonglong>{desktop::unitsToMicroseconds(controls_.current.position)})
                << step.what;
        } else {
            settle();
            EXPECT_TRUE(listener_.seeks.isEmpty()) << step.what;
        }
    }
}

TEST_F(MprisServiceTest, OpenUriPlaysALocalFileAndRefusesTheRest) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString song = folder.filePath(QStringLiteral("我的 歌.mp3"));
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString songUrl = QUrl::fromLocalFile(song).toString(QUrl::FullyEncoded);
    struct Case {
        const char* what;
        QString uri;
        bool busy;
        QString error;  // empty: the file is opened
    };
    const Case cases[] = {
        {"a local file", songUrl, false, {}},
        {"as typed, unencoded", QStringLiteral("file://") + song, false, {}},
        {"on localhost",
         QStringLiteral("file://localhost") + QUrl::fromLocalFile(song).path(QUrl::FullyEncoded),
         false,
         {}},
        {"while a box is open", songUrl, true, kBusy},
        {"a missing file", QUrl::fromLocalFile(folder.filePath("gone.mp3")).toString(), false,
         QStringLiteral("org.freedesktop.DBus.Error.FileNotFound")},
        {"a folder", QUrl::fromLocalFile(folder.path()).toString(), false, kInvalidArgs},
        {"a NUL in the name", songUrl + QStringLiteral("%00.txt"), false, kInvalidArgs},
        {"another scheme", QStringLiteral("http://example.org/a.mp3"), false, kNotSupported},
        {"another host", QStringLiteral("file://elsewhere/music/a.mp3"), false, kNotSupported},
        {"no URI at all", QStringLiteral("/music/a.mp3"), false, kInvalidArgs},
        {"a malformed URI", QStringLiteral("file://[::1/a.mp3"), false, kInvalidArgs},
        {"empty", QString(), false, kInvalidArgs},
    };
    for (const Case& c : cases) {
        controls_.current.takesInput = !c.busy;
        controls_.calls.clear();
        EXPECT_EQ(command("OpenUri", {c.uri}), c.error) << c.what;
        const QStringList expected =
            c.error.isEmpty() ? QStringList{QStringLiteral("open ") + song} : QStringList{};
        EXPECT_EQ(controls_.calls, expected) << c.what;
    }
    EXPECT_EQ(get(kRoot, "SupportedUriSchemes").toStringList(), QStringList{"file"});
}

TEST_F(MprisServiceTest, LoopStatusIsWrittenThroughThePlayer) {
    using desktop::LoopStatus;
    struct Case {
        LoopStatus before;
        QString written;
        bool busy;
        QString error;
        QStringList runs;
    };
    const Case cases[] = {
        {LoopStatus::None, "Track", false, {}, {"loop 1"}},
        {LoopStatus::None, "Playlist", false, {}, {"loop 2"}},
        {LoopStatus::Playlist, "None", false, {}, {"loop 0"}},
        {LoopStatus::Track, "Playlist", false, {}, {"loop 2"}},
        {LoopStatus::Track, "Track", false, {}, {}},
        {LoopStatus::None, "track", false, kInvalidArgs, {}},
        {LoopStatus::None, "Track", true, kBusy, {}},
    };
    for (const Case& c : cases) {
        controls_.current.loop = c.before;
        controls_.current.takesInput = !c.busy;
        controls_.calls.clear();
        EXPECT_EQ(set(QStringLiteral("LoopStatus"), c.written), c.error) << c.written.toStdString();
        EXPECT_EQ(controls_.calls, c.runs) << c.written.toStdString();
    }
}

TEST_F(MprisServiceTest, PropertyWritesSayWhyTheyAreRefused) {
    struct Case {
        QString interface;
        const char* property;
        QVariant value;
        QString error;
    };
    const Case cases[] = {
        {kPlayer, "Rate", 1.0, {}},
        {kPlayer, "Rate", 2.0, kNotSupported},
        {kPlayer, "Volume", QStringLiteral("loud"), kInvalidArgs},
        {kPlayer, "LoopStatus", 1, kInvalidArgs},
        {kPlayer, "PlaybackStatus", QStringLiteral("Paused"),
         QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly")},
        {kRoot, "Identity", QStringLiteral("x"),
         QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly")},
        {kRoot, "Volume", 0.5, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty")},
        {kPlayer, "Loudness", 0.5, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty")},
        {QStringLiteral("org.example.Other"), "Volume", 0.5,
         QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface")},
        {QString(), "Volume", 0.5, {}},
    };
    for (const Case& c : cases) {
        controls_.calls.clear();
        const QDBusMessage reply = call(kProperties, QStringLiteral("Set"),
                                        {c.interface, QString::fromLatin1(c.property),
                                         QVariant::fromValue(QDBusVariant(c.value))});
        settle();
        EXPECT_EQ(reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString(),
                  c.error)
            << c.property;
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(reply.errorMessage().isEmpty()) << c.property;
            EXPECT_TRUE(controls_.calls.isEmpty()) << c.property;
        }
    }
    // Reading still goes through.
    EXPECT_EQ(get(kPlayer, "Rate").toDouble(), 1.0);
    const QDBusMessage all = call(kProperties, QStringLiteral("GetAll"), {kPlayer});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(qdbus_cast<QVariantMap>(all.arguments().value(0)).contains("LoopStatus"));
}

// What a desktop reads from the introspection: each property's access, and that the position,
// which moves all the time, is never announced.
TEST_F(MprisServiceTest, IntrospectionTellsAccessAndChangeSignals) {
    const QDBusMessage reply =
        call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    QXmlStreamReader xml(reply.arguments().value(0).toString());
    QMap<QString, QString> access;  // "interface.property" -> access
    QStringList quiet;              // properties that emit no change signal
    QStringList methods;
    QString interface;
    QString property;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto attributes = xml.attributes();
        const QString name = attributes.value("name").toString();
        if (xml.name() == QLatin1String("interface")) {
            interface = name;
        } else if (xml.name() == QLatin1String("property")) {
            property = name;
            access.insert(interface + '.' + name, attributes.value("access").toString());
        } else if (xml.name() == QLatin1String("method")) {
            methods << interface + '.' + name;
        } else if (xml.name() == QLatin1String("annotation") &&
                   name == QLatin1String("org.freedesktop.DBus.Property.EmitsChangedSignal") &&
                   attributes.value("value") == QLatin1String("false")) {
            quiet << property;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QString player = kPlayer + '.';
    const QString root = kRoot + '.';
    for (const char* writable : {"LoopStatus", "Rate", "Volume"}) {
        EXPECT_EQ(access.value(player + writable), QStringLiteral("readwrite")) << writable;
    }
    for (const char* readable :
         {"PlaybackStatus", "Metadata", "Position", "MinimumRate", "MaximumRate", "CanGoNext",
          "CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"}) {
        EXPECT_EQ(access.value(player + readable), QStringLiteral("read")) << readable;
    }
    for (const char* readable : {"CanQuit", "CanRaise", "HasTrackList", "Identity", "DesktopEntry",
                                 "SupportedUriSchemes", "SupportedMimeTypes"}) {
        EXPECT_EQ(access.value(root + readable), QStringLiteral("read")) << readable;
    }
    EXPECT_EQ(quiet, (QStringList{"Position", "CanControl"}));
    for (const char* method : {"Next", "Previous", "Pause", "PlayPause", "Stop", "Play", "Seek",
                               "SetPosition", "OpenUri"}) {
        EXPECT_TRUE(methods.contains(player + method)) << method;
    }
    // Every property said to be there answers.
    for (auto it = access.cbegin(); it != access.cend(); ++it) {
        const qsizetype dot = it.key().lastIndexOf('.');
        const QDBusMessage got =
            call(kProperties, QStringLiteral("Get"), {it.key().left(dot), it.key().mid(dot + 1)});
        EXPECT_EQ(got.type(), QDBusMessage::ReplyMessage) << it.key().toStdString();
    }
}

TEST_F(MprisServiceTest, MetadataComesFromTheTagsWhereTheFileHasThem) {
    // A PNG's signature is all the service looks at.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(100, 'p');
    desktop::TrackTags tagged;
    tagged.title = QStringLiteral("标题");
    tagged.artist = QStringLiteral("Artist");
    tagged.album = QStringLiteral("Album");
    tagged.trackNumber = 7;
    tagged.picture = picture;
    controls_.tagsOf.insert("/music/tagged.mp3", tagged);
    desktop::TrackTags notAPicture;
    notAPicture.picture = "<html>";
    controls_.tagsOf.insert("/music/html.mp3", notAPicture);

    controls_.current.fileName = "/music/tagged.mp3";
    QVariantMap map = metadata();
    EXPECT_EQ(map.value("xesam:title").toString(), QStringLiteral("标题"));
    EXPECT_EQ(map.value("xesam:artist").toStringList(), QStringList{"Artist"});
    EXPECT_EQ(map.value("xesam:album").toString(), QStringLiteral("Album"));
    EXPECT_EQ(map.value("xesam:trackNumber").toInt(), 7);
    const QUrl art(map.value("mpris:artUrl").toString());
    ASSERT_TRUE(art.isLocalFile()) << art.toString().toStdString();
    EXPECT_TRUE(art.toLocalFile().startsWith(desktop::coverArtFolder()));
    QFile artFile(art.toLocalFile());
    ASSERT_TRUE(artFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(artFile.readAll(), picture);

    const int reads = controls_.tagReads;
    metadata();
    metadata();
    EXPECT_EQ(controls_.tagReads, reads) << "the tags are read once for each file";

    for (const char* untagged : {"/music/plain.mp3", "/music/html.mp3"}) {
        controls_.current.fileName = untagged;
        map = metadata();
        EXPECT_EQ(map.value("xesam:title").toString(),
                  QString::fromLatin1(untagged).section('/', -1));
        for (const char* key :
             {"xesam:artist", "xesam:album", "xesam:trackNumber", "mpris:artUrl"}) {
            EXPECT_FALSE(map.contains(key)) << untagged << " " << key;
        }
    }
}

}  // namespace

#include "MprisServiceTest.moc"
