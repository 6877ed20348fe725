/*
 * Gives each test a fresh service on one connection and a client on another, both on a bus that
 * the suite shares, so that calls and signals really cross the bus. A test sets controls_.current,
 * then sends a call or has the service refresh, and reads what reached the player from
 * controls_.calls and what was announced from listener_. Service and client live in the same
 * thread, so waiting has to keep the event loop running. settle() comes before a test concludes
 * that no signal was sent.
 */
#pragma once

// A media player service on a private session bus, over controls the test sets, and a client
// that calls it and listens to what it announces.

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

namespace mpristest {

using desktop::MprisService;
using desktop::PlaybackStatus;
using desktop::PlayerState;

const QString kPlayer = QString::fromLatin1(MprisService::kPlayerInterface);
const QString kRoot = QString::fromLatin1(MprisService::kRootInterface);
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Busy answers a command while the main window takes no input; unavailable answers one that the
// player's present state does not allow.
const QString kBusy = QString::fromLatin1(desktop::kBusyError);
const QString kUnavailable = QString::fromLatin1(desktop::kUnavailableError);
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kNotSupported = QStringLiteral("org.freedesktop.DBus.Error.NotSupported");

// Ten seconds into a file of 200 seconds, playing, every command meaningful.
inline PlayerState playingState() {
    PlayerState state;
    state.status = PlaybackStatus::Playing;
    state.takesInput = true;
    state.canPlay = state.canPause = state.canStop = state.canGoNext = state.canGoPrevious = true;
    state.canSeek = state.canSetVolume = state.canQuit = true;
    state.fileName = "/music/a.mp3";
    // Lengths and positions are in units of 1045 to the second, so this is 209000 units, told to
    // the desktop as 200000000 microseconds.
    state.length = 200 * 1045;
    state.position = 10 * 1045;
    return state;
}

// Runs the event loop until the condition holds or ten seconds have passed. The condition is
// tested first, so one that holds already returns true without handling any event.
inline bool waitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// What the player sends on the bus: PropertiesChanged and Seeked.
class BusListener : public QObject {
    Q_OBJECT

  public:
    // One PropertiesChanged signal: the interface it speaks of and the new values. The list of
    // invalidated names is not kept.
    struct Change {
        QString interface;
        QVariantMap changed;
    };
    // Both lists grow in order of arrival until a test clears them.
    QList<Change> changes;
    QList<qlonglong> seeks;

  public slots:
    // SetUp connects this slot by a text signature that is looked up at run time, so its parameter
    // types and the text there have to be changed together.
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        changes.append({interface, changed});
    }
    // The position is in microseconds, and its 64-bit type has to match the signal's argument for
    // the slot to be called.
    void seeked(qlonglong position) { seeks.append(position); }
};

class MprisServiceTest : public ::testing::Test {
  protected:
    // The bus outlives the single tests; what keeps them apart is the new pair of connections made
    // in SetUp.
    static void SetUpTestSuite() { bus_ = new testsupport::PrivateSessionBus; }
    static void TearDownTestSuite() {
        delete bus_;
        bus_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(bus_->isRunning()) << bus_->problem().toStdString();
        // Qt keeps connections by name for the whole process, so a new number per test keeps one
        // test from getting the connection of another.
        static int serial = 0;
        ++serial;
        serverName_ = QStringLiteral("server%1").arg(serial);
        clientName_ = QStringLiteral("client%1").arg(serial);
        server_ = std::make_unique<QDBusConnection>(bus_->connect(serverName_));
        client_ = std::make_unique<QDBusConnection>(bus_->connect(clientName_));
        ASSERT_TRUE(server_->isConnected());
        ASSERT_TRUE(client_->isConnected());
        // The state is filled in before the service exists, so that the service starts out from
        // it.
        controls_.current = playingState();
        // The service gets its clock from the test. Time moves only when a test changes nowMs_,
        // which makes the expected playback position exact.
        service_ = std::make_unique<MprisService>(controls_, [this] { return nowMs_; });
        QString problem;
        ASSERT_TRUE(service_->publish(*server_, &problem)) << problem.toStdString();
        // The subscriptions come after publish(), because the name taken depends on whether
        // another player already holds the plain one.
        ASSERT_TRUE(client_->connect(service_->busName(), MprisService::kObjectPath, kProperties,
                                     QStringLiteral("PropertiesChanged"), &listener_,
                                     SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(client_->connect(service_->busName(), MprisService::kObjectPath, kPlayer,
                                     QStringLiteral("Seeked"), &listener_,
                                     SLOT(seeked(qlonglong))));
    }

    void TearDown() override {
        // The service goes while its connection is still open, and the handles are dropped before
        // Qt is told to close the named connections.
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
        // The service answers from this same thread, so the wait must let events run; a plain
        // blocking call would hold it up until the ten seconds were over.
        return client_->call(message, QDBus::BlockWithGui, 10000);
    }

    QVariant get(const QString& interface, const QString& property) {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, property});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << property.toStdString() << ": " << reply.errorMessage().toStdString();
        // An error reply has no value to unpack, so the caller gets an invalid variant after the
        // failure noted above.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    QVariantMap metadata() {
        // The nested map arrives packed inside the variant and has to be cast.
        return qdbus_cast<QVariantMap>(get(kPlayer, QStringLiteral("Metadata")));
    }

    // Runs a command over the bus and lets the player act on it; the error it was answered,
    // empty when none.
    QString command(const QString& method, const QVariantList& arguments = {},
                    const QString& interface = kPlayer) {
        const QDBusMessage reply = call(interface, method, arguments);
        settle();
        // A call that times out also comes back as an error message, so it shows up as an
        // unexpected error name.
        if (reply.type() == QDBusMessage::ErrorMessage) {
            EXPECT_FALSE(reply.errorMessage().isEmpty()) << reply.errorName().toStdString();
            return reply.errorName();
        }
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString();
        return {};
    }

    // Writes a property; the error it was answered, empty when none.
    QString set(const QString& property, const QVariant& value) {
        // Set takes its value as a D-Bus variant; unwrapped, the call would have another
        // signature.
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
        // What has arrived is handed to the listener's slots from the event loop, so it has to run
        // once more.
        QCoreApplication::processEvents();
    }

    static inline testsupport::PrivateSessionBus* bus_ = nullptr;
    QString serverName_, clientName_;
    std::unique_ptr<QDBusConnection> server_, client_;
    // The controls and the clock are declared ahead of the service that uses them, so they are
    // destroyed after it.
    desktoptest::FakePlayerControls controls_;
    qint64 nowMs_ = 100000;
    std::unique_ptr<MprisService> service_;
    BusListener listener_;
};

}  // namespace mpristest
