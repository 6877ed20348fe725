#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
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

#include "desktop/MprisService.h"
#include "media/EngineDevice.h"
#include "platform/TrackBar.h"
#include "support/MainWindowRig.h"
#include "support/PrivateSessionBus.h"

// The main window on a session bus of the test's own, driven and read as the desktop's media
// keys and sound controls drive and read it, with the real engine playing generated MP3 files.

class MediaControlsListener : public QObject {
    Q_OBJECT
  public:
    QList<QVariantMap> changes;

  public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        if (interface == QLatin1String(desktop::MprisService::kPlayerInterface)) {
            changes.append(changed);
        }
    }
};

namespace {

using desktop::MprisService;

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

testsupport::MainWindowRig::Options engineOptions() {
    testsupport::MainWindowRig::Options options;
    options.device = media::createEngineDevice();
    options.loopAllOff = true;
    return options;
}

class MediaControlsTest : public testsupport::MainWindowTest {
  protected:
    static void SetUpTestSuite() {
        bus_ = new testsupport::PrivateSessionBus;
        folder_ = new QTemporaryDir;
        ASSERT_TRUE(folder_->isValid());
        for (const char* name : {"one", "two"}) {
            QProcess ffmpeg;
            ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    "sine=frequency=440:duration=8", "-ac", "2", "-c:a",
                                    "libmp3lame", "-b:a", "64k", path(name)});
            ASSERT_TRUE(ffmpeg.waitForFinished(60000));
            ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        }
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
        delete bus_;
        bus_ = nullptr;
    }

    static QString path(const char* name) { return folder_->filePath(QString(name) + ".mp3"); }
    static QByteArray file(const char* name) { return QFile::encodeName(path(name)); }

    MediaControlsTest() : MainWindowTest(engineOptions()) {}

    void SetUp() override {
        ASSERT_TRUE(bus_->isRunning()) << bus_->problem().toStdString();
        static int serial = 0;
        ++serial;
        playerName_ = QStringLiteral("player%1").arg(serial);
        clientName_ = QStringLiteral("desktop%1").arg(serial);
        form->offerMediaControls(bus_->connect(playerName_));
        ASSERT_NE(form->mediaControls(), nullptr);
        client_ = std::make_unique<QDBusConnection>(bus_->connect(clientName_));
        ASSERT_TRUE(client_->isConnected());
        const QString name = form->mediaControls()->busName();
        ASSERT_TRUE(client_->connect(name, MprisService::kObjectPath, kProperties,
                                     QStringLiteral("PropertiesChanged"), &listener_,
                                     SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    }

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
            form->mediaControls()->busName(), MprisService::kObjectPath, interface, method);
        message.setArguments(arguments);
        return client_->call(message, QDBus::BlockWithGui, 10000);
    }

    void command(const QString& method, const QVariantList& arguments = {}) {
        const QDBusMessage reply =
            call(QString::fromLatin1(MprisService::kPlayerInterface), method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString();
        pump(100);
    }

    QVariant get(const char* property) {
        const QDBusMessage reply = call(
            kProperties, QStringLiteral("Get"),
            {QString::fromLatin1(MprisService::kPlayerInterface), QString::fromLatin1(property)});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << property;
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QString status() { return get("PlaybackStatus").toString(); }
    qlonglong position() { return get("Position").toLongLong(); }
    QVariantMap metadata() { return qdbus_cast<QVariantMap>(get("Metadata")); }

    static void pump(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }
    static bool pumpUntil(const std::function<bool()>& done, int deadlineMs = 20000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > deadlineMs) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return true;
    }

    void openBoth() {
        chooseFiles({file("one"), file("two")});
        model().openSeveral();
        ASSERT_EQ(model().playMode(), PlayMode::Multi);
    }

    MediaControlsListener listener_;
    std::unique_ptr<QDBusConnection> client_;

  private:
    static inline testsupport::PrivateSessionBus* bus_ = nullptr;
    static inline QTemporaryDir* folder_ = nullptr;
    QString playerName_;
    QString clientName_;
};

TEST_F(MediaControlsTest, IdlePlayerOffersOnlyPlay) {
    EXPECT_EQ(status(), "Stopped");
    EXPECT_TRUE(metadata().isEmpty());
    EXPECT_TRUE(get("CanPlay").toBool());
    for (const char* flag : {"CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"}) {
        EXPECT_FALSE(get(flag).toBool()) << flag;
    }
}

TEST_F(MediaControlsTest, PauseAndPlayRunTheTransportRoutines) {
    openBoth();
    ASSERT_TRUE(pumpUntil([&] { return position() > 0; }));
    EXPECT_EQ(status(), "Playing");
    const QVariantMap tags = metadata();
    EXPECT_EQ(tags.value("xesam:title").toString(), "one.mp3");
    EXPECT_EQ(tags.value("xesam:url").toString(), QUrl::fromLocalFile(path("one")).toString());
    EXPECT_NEAR(tags.value("mpris:length").toLongLong(), 8'000'000, 200'000);

    command("Pause");
    EXPECT_TRUE(model().paused());
    EXPECT_TRUE(form->meplay1->isEnabled());
    EXPECT_FALSE(form->meplay2->isEnabled());
    EXPECT_EQ(status(), "Paused");
    const qlonglong stoppedAt = position();
    pump(300);
    EXPECT_EQ(position(), stoppedAt);

    command("Play");
    EXPECT_FALSE(form->meplay1->isEnabled());
    EXPECT_EQ(status(), "Playing");
    EXPECT_TRUE(pumpUntil([&] { return position() > stoppedAt; }));
}

TEST_F(MediaControlsTest, NextMovesToTheNextTrackAsItsButtonDoes) {
    openBoth();
    command("Next");
    // The end is seen by the tick, which starts the second file.
    ASSERT_TRUE(pumpUntil([&] { return model().trackIndex() == 1; }));
    EXPECT_EQ(checkedItem(), 1);
    ASSERT_TRUE(pumpUntil([&] { return metadata().value("xesam:title") == "two.mp3"; }));
    EXPECT_EQ(status(), "Playing");
}

TEST_F(MediaControlsTest, SetPositionMovesTheProgressBarAndSeeks) {
    openBoth();
    ASSERT_TRUE(pumpUntil([&] { return form->Track->isEnabled(); }));
    const QDBusObjectPath track = qdbus_cast<QDBusObjectPath>(metadata().value("mpris:trackid"));
    command("SetPosition", {QVariant::fromValue(track), qlonglong(5'000'000)});
    EXPECT_NEAR(form->Track->Position(), 5 * 1045, 1045);
    EXPECT_GE(position(), 4'500'000);
}

// A command whose button is disabled is not run: the state stays as it was.
TEST_F(MediaControlsTest, DisabledCommandsDoNothing) {
    chooseFiles({file("one")});
    model().openOne();
    ASSERT_FALSE(form->meplay5->isEnabled());
    command("Next");
    command("Previous");
    EXPECT_EQ(model().playMode(), PlayMode::Single);
    EXPECT_EQ(status(), "Playing");
    EXPECT_TRUE(messages().isEmpty());

    // While the playlist window is open the main window takes no input, nor from the desktop;
    // the desktop sees it playing on, with nothing to press.
    form->setEnabled(false);
    pump(100);
    EXPECT_FALSE(get("CanPause").toBool());
    command("Pause");
    EXPECT_FALSE(model().paused());
    EXPECT_EQ(status(), "Playing");
    form->setEnabled(true);
    pump(100);
    EXPECT_TRUE(get("CanPause").toBool());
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
    listener_.changes.clear();
    // A click on the window's own button is announced as well as a command from the bus.
    form->meplay2->click();
    ASSERT_TRUE(pumpUntil([&] { return !listener_.changes.isEmpty(); }));
    EXPECT_EQ(listener_.changes.last().value("PlaybackStatus"), "Paused");
    EXPECT_EQ(listener_.changes.last().value("CanPause"), false);

    listener_.changes.clear();
    form->TrackBar2->userMoveTo(65535);
    ASSERT_TRUE(pumpUntil([&] { return !listener_.changes.isEmpty(); }));
    EXPECT_EQ(listener_.changes.last().value("Volume").toDouble(), 0.0);
}

}  // namespace

#include "MediaControlsTest.moc"
