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

#include "desktop/MprisRefusal.h"
#include "desktop/PlayerControls.h"

namespace desktop {

class MprisPlayerAdaptor;
class MprisRootAdaptor;
class TagLoader;
struct LoadedTags;

// The player on the session bus, as the desktop's media keys and sound controls expect it:
// the object /org/mpris/MediaPlayer2 with the interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player. Commands reach the main window through PlayerControls. While
// the main window takes no input (another window of the player or a box is over it) and where a
// command means nothing now, the caller is answered an error that says why and nothing runs.
// refresh() publishes what changed. A new file's Metadata first holds what its name and length
// tell; its tags are read on a thread of their own and published when they arrive.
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

    // The two interfaces' members; the adaptors forward to them. A refusal is the error the
    // caller is answered; otherwise the command runs once the answer is out.
    bool canQuit() const;
    void raise();
    Refusal quit();
    Refusal play();
    Refusal pause();
    Refusal playPause();
    Refusal stop();
    Refusal next();
    Refusal previous();
    Refusal seek(qint64 offsetMicroseconds);
    Refusal setPosition(const QDBusObjectPath& trackId, qint64 positionMicroseconds);
    Refusal setVolume(double volume);
    Refusal setLoopStatus(const QString& loop);
    Refusal openUri(const QString& uri);
    // The properties interface for the two interfaces above (`interface` empty: whichever has
    // the property).
    Refusal getProperty(const QString& interface, const QString& name, QVariant* value) const;
    Refusal getAllProperties(const QString& interface, QVariantMap* values) const;
    Refusal setProperty(const QString& interface, const QString& name, const QVariant& value);
    // Answers `call` with the error of `refusal`; without one, Qt answers it as taken.
    void answer(const QDBusMessage& call, const Refusal& refusal);
    QString playbackStatus() const;
    QString loopStatus() const;
    QVariantMap metadata() const;
    double volume() const;
    qint64 position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;

  private:
    using Check = std::function<Refusal(const PlayerState&)>;
    using Command = std::function<void(const PlayerState&)>;

    // Answers at once: refused while the main window takes no input or when `check` refuses.
    // Otherwise `command` runs after the answer, so that a command that opens a dialog does not
    // hold the caller; it is checked again then, on the state of that moment.
    Refusal request(Check check, Command command, bool seeks = false);
    // The adaptor that has the property `name` of `interface`, or why there is none.
    QObject* adaptorWith(const QString& interface, const QString& name, Refusal* refusal) const;
    // The controls' state, with the main window taking no input while a modal box is open.
    PlayerState current() const;
    bool commandsReachable() const;
    QDBusObjectPath trackIdFor(const QByteArray& fileName) const;
    QVariantMap metadataOf(const PlayerState& state) const;
    // The tags read for `track`; published when it is still the current file.
    void tagsLoaded(quint64 track, const LoadedTags& loaded);
    void publishChanges(bool seekedByCommand);
    void sendPropertiesChanged(const char* interface, const QVariantMap& changed);

    PlayerControls& controls_;
    std::function<qint64()> clockMs_;
    MprisRootAdaptor* root_ = nullptr;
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
    // The current file's tags, asked for once per file, and where its picture was kept.
    TagLoader* tagLoader_ = nullptr;
    mutable quint64 tagsAskedFor_ = 0;
    quint64 tagsTrack_ = 0;
    TrackTags tags_;
    QString artUrl_;
};

// The LoopStatus text: "None", "Track" or "Playlist".
QString loopText(LoopStatus loop);

// A flag as the desktop is shown it: no command is offered while the main window takes no input.
bool offered(const PlayerState& state, bool PlayerState::*flag);

// Publishes `controls` on the session bus. Without a bus, or when it refuses, writes one line
// to `errors` and returns null: the player runs on without the desktop's controls.
std::unique_ptr<MprisService> startMprisService(PlayerControls& controls,
                                                std::FILE* errors = stderr);
std::unique_ptr<MprisService> startMprisService(PlayerControls& controls,
                                                const QDBusConnection& bus, std::FILE* errors);

}  // namespace desktop
