#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>
#include <functional>
#include <memory>

#include "desktop/PlayerControls.h"

namespace desktop {

class MprisPlayerAdaptor;

// The player on the session bus, as the desktop's media keys and sound controls expect it:
// the object /org/mpris/MediaPlayer2 with the interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player. Commands reach the main window through PlayerControls and are
// dropped when their control is disabled or while a modal dialog or box is open (the user could
// not reach the control either). refresh() publishes what changed.
class MprisService : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* kBaseName = "org.mpris.MediaPlayer2.xingfan_player";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
    static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    // `clockMs` is a monotonic clock in milliseconds; it tells a jump of the position from
    // playback going on.
    explicit MprisService(PlayerControls& controls, std::function<qint64()> clockMs = {},
                          QObject* parent = nullptr);
    ~MprisService() override;

    // Exports the object on `bus` and takes the bus name: the base name, or, when another
    // player holds it, the base name followed by ".instance" and the process id. False with
    // `problem` set when the bus is not there or refuses.
    bool publish(const QDBusConnection& bus, QString* problem);
    QString busName() const { return busName_; }

    // Reads the state anew and sends PropertiesChanged for the properties whose value changed
    // since the last call (Position excepted), and Seeked when the position jumped. The main
    // window calls it after each of its commands and timer ticks.
    void refresh();

    // The two interfaces' members; the adaptors forward to them.
    bool canQuit() const;
    void raise();
    void quit();
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void seek(qint64 offsetMicroseconds);
    void setPosition(const QDBusObjectPath& trackId, qint64 positionMicroseconds);
    void setVolume(double volume);
    // Opening a file from the desktop is not offered: the caller gets an error reply.
    void refuseOpenUri(const QDBusMessage& message);
    QString playbackStatus() const;
    QVariantMap metadata() const;
    double volume() const;
    qint64 position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;

  private:
    // Runs `command` once the bus has had its answer, so that a command that opens a dialog does
    // not hold the caller; when it runs, `allowed` is asked on the state of that moment.
    void request(std::function<bool(const PlayerState&)> allowed,
                 std::function<void(const PlayerState&)> command, bool seeks = false);
    bool commandsReachable() const;
    QDBusObjectPath trackIdFor(const QByteArray& fileName) const;
    QVariantMap metadataOf(const PlayerState& state) const;
    void publishChanges(bool seekedByCommand);
    void sendPropertiesChanged(const char* interface, const QVariantMap& changed);

    PlayerControls& controls_;
    std::function<qint64()> clockMs_;
    MprisPlayerAdaptor* player_ = nullptr;
    QDBusConnection bus_;
    QString busName_;
    bool published_ = false;
    // What was last published, and when.
    PlayerState last_;
    bool lastCanQuit_ = false;
    qint64 lastRefreshMs_ = 0;
    // Each new file gets a new track id.
    mutable QByteArray trackFile_;
    mutable quint64 trackNumber_ = 0;
    quint64 lastTrackNumber_ = 0;
};

// Publishes `controls` on the session bus. Without a bus, or when it refuses, writes one line
// to `errors` and returns null: the player runs on without the desktop's controls.
std::unique_ptr<MprisService> startMprisService(PlayerControls& controls,
                                                std::FILE* errors = stderr);
std::unique_ptr<MprisService> startMprisService(PlayerControls& controls,
                                                const QDBusConnection& bus, std::FILE* errors);

}  // namespace desktop
