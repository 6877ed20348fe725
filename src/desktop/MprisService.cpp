#include "desktop/MprisService.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "desktop/MediaTime.h"
#include "desktop/MprisAdaptors.h"
#include "playlist/DisplayText.h"

namespace desktop {

namespace {

// A position further than this from where playback should be has jumped.
constexpr qint64 kJumpUnits = kUnitsPerSecond;

qint64 steadyMilliseconds() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

QString statusText(PlaybackStatus status) {
    switch (status) {
        case PlaybackStatus::Playing:
            return QStringLiteral("Playing");
        case PlaybackStatus::Paused:
            return QStringLiteral("Paused");
        case PlaybackStatus::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

double volumeOf(int barPosition) {
    return double(kVolumeBarBottom - barPosition) / kVolumeBarBottom;
}

// The command line puts a blank before the name; a name that exists only without its leading
// blanks is meant without them, as the media layer opens it. A relative name is taken from the
// working folder.
QByteArray absoluteName(QByteArray name) {
    if (name.startsWith(' ') && !QFile::exists(QFile::decodeName(name))) {
        while (name.startsWith(' ')) {
            name.remove(0, 1);
        }
    }
    if (!name.startsWith('/')) {
        name.prepend(QFile::encodeName(QDir::currentPath()) + '/');
    }
    return name;
}

// The file URL of a name of any bytes: every byte but the unreserved ones and "/" is
// percent-encoded, so the URL names exactly the file that the bytes name.
QString fileUrl(const QByteArray& name) {
    return QString::fromLatin1("file://" + absoluteName(name).toPercentEncoding("/"));
}

QString shortNameText(const QByteArray& name) {
    return playlist::displayText(name.mid(name.lastIndexOf('/') + 1));
}

}  // namespace

MprisService::MprisService(PlayerControls& controls, std::function<qint64()> clockMs,
                           QObject* parent)
    : QObject(parent),
      controls_(controls),
      clockMs_(clockMs ? std::move(clockMs) : steadyMilliseconds),
      bus_(QString()) {
    new MprisRootAdaptor(this);
    player_ = new MprisPlayerAdaptor(this);
}

MprisService::~MprisService() {
    if (published_) {
        bus_.unregisterService(busName_);
        bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

bool MprisService::publish(const QDBusConnection& bus, QString* problem) {
    if (!bus.isConnected()) {
        *problem = QStringLiteral("no session bus (%1)").arg(bus.lastError().message());
        return false;
    }
    bus_ = bus;
    if (!bus_.registerObject(QString::fromLatin1(kObjectPath), this,
                             QDBusConnection::ExportAdaptors)) {
        *problem = QStringLiteral("the object %1 is taken on the session bus")
                       .arg(QString::fromLatin1(kObjectPath));
        return false;
    }
    // A second player started beside the first takes the name with its process id.
    const QString base = QString::fromLatin1(kBaseName);
    const QString instance =
        base + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    for (const QString& name : {base, instance}) {
        if (bus_.registerService(name)) {
            busName_ = name;
            break;
        }
    }
    if (busName_.isEmpty()) {
        *problem = QStringLiteral("the session bus refused the name %1 (%2)")
                       .arg(instance, bus_.lastError().message());
        bus_.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    published_ = true;
    last_ = controls_.state();
    trackIdFor(last_.fileName);
    lastTrackNumber_ = trackNumber_;
    lastCanQuit_ = last_.canQuit;
    lastRefreshMs_ = clockMs_();
    return true;
}

void MprisService::refresh() {
    publishChanges(false);
}

void MprisService::publishChanges(bool seekedByCommand) {
    if (!published_) {
        return;
    }
    const PlayerState now = controls_.state();
    const qint64 nowMs = clockMs_();
    trackIdFor(now.fileName);
    const bool sameTrack = trackNumber_ == lastTrackNumber_;

    QVariantMap changed;
    if (now.status != last_.status) {
        changed.insert(QStringLiteral("PlaybackStatus"), statusText(now.status));
    }
    if (!sameTrack || now.length != last_.length) {
        changed.insert(QStringLiteral("Metadata"), metadataOf(now));
    }
    if (now.volumeBarPosition != last_.volumeBarPosition) {
        changed.insert(QStringLiteral("Volume"), volumeOf(now.volumeBarPosition));
    }
    const struct {
        const char* name;
        bool PlayerState::*flag;
    } flags[] = {{"CanGoNext", &PlayerState::canGoNext},
                 {"CanGoPrevious", &PlayerState::canGoPrevious},
                 {"CanPlay", &PlayerState::canPlay},
                 {"CanPause", &PlayerState::canPause},
                 {"CanSeek", &PlayerState::canSeek}};
    for (const auto& f : flags) {
        if (now.*f.flag != last_.*f.flag) {
            changed.insert(QString::fromLatin1(f.name), now.*f.flag);
        }
    }
    if (!changed.isEmpty()) {
        sendPropertiesChanged(kPlayerInterface, changed);
    }
    if (now.canQuit != lastCanQuit_) {
        sendPropertiesChanged(kRootInterface, {{QStringLiteral("CanQuit"), now.canQuit}});
        lastCanQuit_ = now.canQuit;
    }

    // Playback moves the position on by the time that passed; anything else is a jump.
    bool jumped = false;
    if (sameTrack && !now.fileName.isEmpty()) {
        qint64 expected = last_.position;
        if (last_.status == PlaybackStatus::Playing) {
            expected += (nowMs - lastRefreshMs_) * kUnitsPerSecond / 1000;
        }
        jumped = std::llabs(now.position - expected) > kJumpUnits;
    }
    if (seekedByCommand || jumped) {
        emit player_->Seeked(unitsToMicroseconds(now.position));
    }
    last_ = now;
    lastTrackNumber_ = trackNumber_;
    lastRefreshMs_ = nowMs;
}

void MprisService::sendPropertiesChanged(const char* interface, const QVariantMap& changed) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(interface) << changed << QStringList();
    bus_.send(signal);
}

bool MprisService::commandsReachable() const {
    // A modal dialog or box keeps the user from every control of the player; so it does here.
    return QApplication::activeModalWidget() == nullptr &&
           QGuiApplication::modalWindow() == nullptr;
}

void MprisService::request(std::function<bool(const PlayerState&)> allowed,
                           std::function<void(const PlayerState&)> command, bool seeks) {
    QMetaObject::invokeMethod(
        this,
        [this, allowed = std::move(allowed), command = std::move(command), seeks] {
            const PlayerState state = controls_.state();
            if (!commandsReachable() || !allowed(state)) {
                return;
            }
            command(state);
            publishChanges(seeks);
        },
        Qt::QueuedConnection);
}

bool MprisService::canQuit() const {
    return controls_.state().canQuit;
}

void MprisService::raise() {
    // A running player comes forward even while one of its boxes is open.
    QMetaObject::invokeMethod(
        this, [this] { controls_.raise(); }, Qt::QueuedConnection);
}

void MprisService::quit() {
    request([](const PlayerState& s) { return s.canQuit; },
            [this](const PlayerState&) { controls_.quit(); });
}

void MprisService::play() {
    request([](const PlayerState& s) { return s.canPlay; },
            [this](const PlayerState&) { controls_.play(); });
}

void MprisService::pause() {
    request([](const PlayerState& s) { return s.canPause; },
            [this](const PlayerState&) { controls_.pause(); });
}

void MprisService::playPause() {
    request([](const PlayerState& s) { return s.canPause || s.canPlay; },
            [this](const PlayerState& s) {
                if (s.canPause) {
                    controls_.pause();
                } else {
                    controls_.play();
                }
            });
}

void MprisService::stop() {
    request([](const PlayerState& s) { return s.canStop; },
            [this](const PlayerState&) { controls_.stop(); });
}

void MprisService::next() {
    request([](const PlayerState& s) { return s.canGoNext; },
            [this](const PlayerState&) { controls_.next(); });
}

void MprisService::previous() {
    request([](const PlayerState& s) { return s.canGoPrevious; },
            [this](const PlayerState&) { controls_.previous(); });
}

void MprisService::seek(qint64 offsetMicroseconds) {
    const qint64 offset = microsecondsToUnits(offsetMicroseconds);
    request(
        [offset](const PlayerState& s) {
            if (!s.canSeek || s.fileName.isEmpty()) {
                return false;
            }
            // Past the end is the next file, and only where the next button could be pressed.
            return s.position + offset < s.length || s.canGoNext;
        },
        [this, offset](const PlayerState& s) {
            const qint64 target = std::max<qint64>(0, s.position + offset);
            if (target >= s.length) {
                controls_.next();
            } else {
                controls_.seekTo(target);
            }
        },
        true);
}

void MprisService::setPosition(const QDBusObjectPath& trackId, qint64 positionMicroseconds) {
    if (positionMicroseconds < 0) {
        return;
    }
    const qint64 target = microsecondsToUnits(positionMicroseconds);
    request(
        [this, trackId, positionMicroseconds](const PlayerState& s) {
            // A call meant for another file, or outside this one, is stale and ignored. The end
            // is the length the desktop was given, in microseconds: compared in units, rounding
            // would let almost half a unit past it through. Up to that length the target rounds
            // to at most the length in units.
            return s.canSeek && !s.fileName.isEmpty() && trackIdFor(s.fileName) == trackId &&
                   positionMicroseconds <= unitsToMicroseconds(s.length);
        },
        [this, target](const PlayerState&) { controls_.seekTo(target); }, true);
}

void MprisService::setVolume(double volume) {
    if (std::isnan(volume)) {
        return;
    }
    const double clamped = std::clamp(volume, 0.0, 1.0);
    const int barPosition = int(std::lround((1.0 - clamped) * kVolumeBarBottom));
    request(
        [](const PlayerState& s) { return s.canSetVolume; },
        [this, barPosition](const PlayerState&) { controls_.setVolumeBarPosition(barPosition); });
}

void MprisService::refuseOpenUri(const QDBusMessage& message) {
    message.setDelayedReply(true);
    bus_.send(message.createErrorReply(QDBusError::NotSupported,
                                       QStringLiteral("Files are opened in the player itself")));
}

QString MprisService::playbackStatus() const {
    return statusText(controls_.state().status);
}

QDBusObjectPath MprisService::trackIdFor(const QByteArray& fileName) const {
    if (fileName != trackFile_) {
        trackFile_ = fileName;
        ++trackNumber_;
    }
    return QDBusObjectPath(QStringLiteral("/org/xingfan_player/track/%1").arg(trackNumber_));
}

QVariantMap MprisService::metadataOf(const PlayerState& state) const {
    QVariantMap map;
    if (state.fileName.isEmpty()) {
        return map;
    }
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackIdFor(state.fileName)));
    map.insert(QStringLiteral("mpris:length"),
               qlonglong(unitsToMicroseconds(std::max<qint64>(0, state.length))));
    map.insert(QStringLiteral("xesam:title"), shortNameText(state.fileName));
    map.insert(QStringLiteral("xesam:url"), fileUrl(state.fileName));
    return map;
}

QVariantMap MprisService::metadata() const {
    return metadataOf(controls_.state());
}

double MprisService::volume() const {
    return volumeOf(controls_.state().volumeBarPosition);
}

qint64 MprisService::position() const {
    return unitsToMicroseconds(std::max<qint64>(0, controls_.state().position));
}

bool MprisService::canGoNext() const {
    return controls_.state().canGoNext;
}

bool MprisService::canGoPrevious() const {
    return controls_.state().canGoPrevious;
}

bool MprisService::canPlay() const {
    return controls_.state().canPlay;
}

bool MprisService::canPause() const {
    return controls_.state().canPause;
}

bool MprisService::canSeek() const {
    return controls_.state().canSeek;
}

std::unique_ptr<MprisService> startMprisService(PlayerControls& controls,
                                                const QDBusConnection& bus, std::FILE* errors) {
    auto service = std::make_unique<MprisService>(controls);
    QString problem;
    if (!service->publish(bus, &problem)) {
        std::fprintf(errors,
                     "xingfan-player: %s; the desktop's media keys and sound controls do not "
                     "reach the player\n",
                     problem.toLocal8Bit().constData());
        std::fflush(errors);
        return nullptr;
    }
    return service;
}

std::unique_ptr<MprisService> startMprisService(PlayerControls& controls, std::FILE* errors) {
    return startMprisService(controls, QDBusConnection::sessionBus(), errors);
}

}  // namespace desktop
