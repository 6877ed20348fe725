/*
 * Publishes the player on the bus and keeps the desktop's view of it current. publish() exports
 * the object, takes a name and stores a first snapshot; from then on publishChanges() compares
 * fresh state with that snapshot, sends the differences and replaces it. Track numbers tie the
 * parts together: trackIdFor() advances the number when the file name changes, and metadataOf()
 * and tagsLoaded() use it to keep one file's tags from showing on another. Property getters read
 * the controls directly and do not touch the snapshot.
 */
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
#include "desktop/TagLoader.h"
#include "media/CommandLineName.h"
#include "platform/FileNames.h"

namespace desktop {

namespace {

// A position further than this from where playback should be has jumped.
constexpr qint64 kJumpUnits = kUnitsPerSecond;

// Counts from the first call, as the static timer is started once. Only differences between two
// readings are used, so the starting point does not matter.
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
    // Stopped breaks out of the switch to this line, which also covers a value outside the
    // enumeration.
    return QStringLiteral("Stopped");
}

// The inverse of the conversion in setVolume(): bar position 0 is 1.0 and kVolumeBarBottom is 0.0.
// The cast to double comes before the division, which would otherwise be done in integers.
double volumeOf(int barPosition) {
    return double(kVolumeBarBottom - barPosition) / kVolumeBarBottom;
}

// The file as the media layer opens it, the command line's leading blank dropped where only the
// name without it exists; a relative name is taken from the working folder.
QByteArray absoluteName(const QByteArray& given) {
    QByteArray name = QByteArray::fromStdString(media::nameAsMeant(given.toStdString()));
    if (!name.startsWith('/')) {
        // The folder is encoded to bytes before it is joined, so the bytes of the file name itself
        // are never decoded.
        name.prepend(QFile::encodeName(QDir::currentPath()) + '/');
    }
    return name;
}

// The file URL of a name of any bytes: every byte but the unreserved ones and "/" is
// percent-encoded, so the URL names exactly the file that the bytes name.
QString fileUrl(const QByteArray& name) {
    return QString::fromLatin1("file://" + absoluteName(name).toPercentEncoding("/"));
}

}  // namespace

QString loopText(LoopStatus loop) {
    switch (loop) {
        case LoopStatus::Track:
            return QStringLiteral("Track");
        case LoopStatus::Playlist:
            return QStringLiteral("Playlist");
        case LoopStatus::None:
            break;
    }
    return QStringLiteral("None");
}

// The flag is a pointer to a member, so one function serves every Can property and
// publishChanges() can walk a table of flags.
bool offered(const PlayerState& state, bool PlayerState::*flag) {
    return state.takesInput && state.*flag;
}

// An empty clockMs falls back to steadyMilliseconds(). The connection held in bus_ is a
// placeholder until publish() assigns the real one.
MprisService::MprisService(PlayerControls& controls, std::function<qint64()> clockMs,
                           QObject* parent)
    : QObject(parent),
      controls_(controls),
      clockMs_(clockMs ? std::move(clockMs) : steadyMilliseconds),
      bus_(QString()) {
    // The adaptors are created as children of the service because ExportAdaptors looks for them
    // there, so they have to exist before publish() registers the object. The third is not stored,
    // since nothing here calls it.
    root_ = new MprisRootAdaptor(this);
    player_ = new MprisPlayerAdaptor(this);
    new MprisPropertiesAdaptor(this);
    tagLoader_ = new TagLoader(
        controls_.tagReader(),
        [this](quint64 track, const LoadedTags& loaded) { tagsLoaded(track, loaded); }, this);
}

MprisService::~MprisService() {
    // Before anything it might hand its result to goes.
    delete tagLoader_;
    // metadataOf() tests this pointer, so a late call would skip the request for tags.
    tagLoader_ = nullptr;
    if (published_) {
        bus_.unregisterService(busName_);
        bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

// Can fail at three points, and each sets problem and leaves published_ false, so that
// publishChanges() and the destructor do nothing on the bus.
bool MprisService::publish(const QDBusConnection& bus, QString* problem) {
    if (!bus.isConnected()) {
        *problem = QStringLiteral("no session bus (%1)").arg(bus.lastError().message());
        return false;
    }
    bus_ = bus;
    // The object is registered before the name is taken, so a client that sees the name appear
    // finds the object already there.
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
    // The first name the bus grants wins. The one with the process id is tried only after the base
    // name was refused.
    for (const QString& name : {base, instance}) {
        if (bus_.registerService(name)) {
            busName_ = name;
            break;
        }
    }
    if (busName_.isEmpty()) {
        *problem = QStringLiteral("the session bus refused the name %1 (%2)")
                       .arg(instance, bus_.lastError().message());
        // Takes the object back off the bus, so a failed start leaves nothing exported.
        bus_.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    published_ = true;
    // The state at this moment becomes the baseline, so the first refresh() sends only what
    // changes from here on.
    last_ = current();
    // Called for its side effect: it brings trackNumber_ up to date with the file before the
    // number is copied.
    trackIdFor(last_.fileName);
    lastTrackNumber_ = trackNumber_;
    lastCanQuit_ = offered(last_, &PlayerState::canQuit);
    lastRefreshMs_ = clockMs_();
    return true;
}

void MprisService::refresh() {
    publishChanges(false);
}

// Sends at most one PropertiesChanged per interface, then Seeked if due, and only at the end
// replaces the snapshot, because each comparison needs the old values.
void MprisService::publishChanges(bool seekedByCommand) {
    if (!published_) {
        return;
    }
    const PlayerState now = current();
    const qint64 nowMs = clockMs_();
    // Has to run before the comparison below, since it is what advances trackNumber_ for a new
    // file. A property read between two refreshes may have advanced it already; lastTrackNumber_
    // changes only here and in publish(), so the new track is still noticed.
    trackIdFor(now.fileName);
    const bool sameTrack = trackNumber_ == lastTrackNumber_;

    QVariantMap changed;
    if (now.status != last_.status) {
        changed.insert(QStringLiteral("PlaybackStatus"), statusText(now.status));
    }
    // The length counts as well, because mpris:length is part of Metadata and may change while the
    // file stays the same.
    if (!sameTrack || now.length != last_.length) {
        changed.insert(QStringLiteral("Metadata"), metadataOf(now));
    }
    if (now.volumeBarPosition != last_.volumeBarPosition) {
        changed.insert(QStringLiteral("Volume"), volumeOf(now.volumeBarPosition));
    }
    if (now.loop != last_.loop) {
        changed.insert(QStringLiteral("LoopStatus"), loopText(now.loop));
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
        // Compares the flags as the desktop sees them. When a modal box opens, takesInput turns
        // false and each flag that was offered is sent as false, though the player's own flag did
        // not change.
        if (offered(now, f.flag) != offered(last_, f.flag)) {
            changed.insert(QString::fromLatin1(f.name), offered(now, f.flag));
        }
    }
    if (!changed.isEmpty()) {
        sendPropertiesChanged(kPlayerInterface, changed);
    }
    // CanQuit belongs to the root interface and so needs a signal of its own.
    if (offered(now, &PlayerState::canQuit) != lastCanQuit_) {
        lastCanQuit_ = offered(now, &PlayerState::canQuit);
        sendPropertiesChanged(kRootInterface, {{QStringLiteral("CanQuit"), lastCanQuit_}});
    }

    // Playback moves the position on by the time that passed; anything else is a jump.
    bool jumped = false;
    // Positions in two different files cannot be compared, so a new track or no file never counts
    // as a jump.
    if (sameTrack && !now.fileName.isEmpty()) {
        qint64 expected = last_.position;
        // The status at the last refresh decides whether time moved the position. If it was
        // playing at 10 s and 500 ms passed, 10.5 s is expected: 11.2 s is within the one second
        // allowed, 12 s is a jump. If it was paused, 10 s is still expected.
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
    // The last argument lists properties that changed without a value being sent. It stays empty
    // because the new values are always included.
    signal << QString::fromLatin1(interface) << changed << QStringList();
    bus_.send(signal);
}

QString MprisService::playbackStatus() const {
    return statusText(controls_.state().status);
}

// Not a plain lookup, though const: a name that differs from the last one seen takes the next
// number. Going from file A to B and back to A gives 1, 2, 3, so a return to A is a new track.
// With no file loaded since the start the number is 0.
QDBusObjectPath MprisService::trackIdFor(const QByteArray& fileName) const {
    if (fileName != trackFile_) {
        trackFile_ = fileName;
        ++trackNumber_;
    }
    return QDBusObjectPath(QStringLiteral("/org/xingfan_player/track/%1").arg(trackNumber_));
}

// Gives an empty map when no file is loaded. Otherwise it may also start the reading of the tags,
// so the first caller to ask for a new file's metadata sets that off.
QVariantMap MprisService::metadataOf(const PlayerState& state) const {
    QVariantMap map;
    if (state.fileName.isEmpty()) {
        return map;
    }
    // trackIdFor() also updates trackNumber_, which the tag tests below rely on, so this has to
    // come before them.
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackIdFor(state.fileName)));
    map.insert(QStringLiteral("mpris:length"),
               qlonglong(unitsToMicroseconds(std::max<qint64>(0, state.length))));
    // Marked as asked before the request is made, so repeated reads of the metadata start one
    // request per track number.
    if (tagsAskedFor_ != trackNumber_ && tagLoader_ != nullptr) {
        tagsAskedFor_ = trackNumber_;
        tagLoader_->request(trackNumber_, state.fileName);
    }
    // Until the tags are in, only what the name tells.
    static const TrackTags none;
    // tags_ and artUrl_ keep the previous file's values until new ones arrive. This test hides
    // them in the meantime, and the title falls back to the short file name.
    const bool tagsIn = tagsTrack_ == trackNumber_;
    const TrackTags& tags = tagsIn ? tags_ : none;
    map.insert(QStringLiteral("xesam:title"),
               tags.title.isEmpty() ? platform::shortNameText(state.fileName) : tags.title);
    if (!tags.artist.isEmpty()) {
        map.insert(QStringLiteral("xesam:artist"), QStringList{tags.artist});
    }
    if (!tags.album.isEmpty()) {
        map.insert(QStringLiteral("xesam:album"), tags.album);
    }
    // A number of 0 or less is left out and not shown as a track number.
    if (tags.trackNumber > 0) {
        map.insert(QStringLiteral("xesam:trackNumber"), tags.trackNumber);
    }
    if (tagsIn && !artUrl_.isEmpty()) {
        map.insert(QStringLiteral("mpris:artUrl"), artUrl_);
    }
    map.insert(QStringLiteral("xesam:url"), fileUrl(state.fileName));
    return map;
}

// Receives the loader's result, which can come after the file has changed. It is kept only if the
// number and the current file name both still match.
void MprisService::tagsLoaded(quint64 track, const LoadedTags& loaded) {
    const PlayerState now = current();
    // A file changed since the last refresh is a new track, whatever its number says yet.
    if (track != trackNumber_ || now.fileName != trackFile_ || now.fileName.isEmpty()) {
        return;
    }
    // Both maps are built from the same state, so they can differ only by the tags and the
    // picture. Tags that add nothing to what the name already told cause no signal.
    const QVariantMap before = metadataOf(now);
    tagsTrack_ = track;
    tags_ = loaded.tags;
    artUrl_ = loaded.artUrl;
    const QVariantMap after = metadataOf(now);
    // The tags are stored even while unpublished; only the signal depends on the bus.
    if (published_ && after != before) {
        sendPropertiesChanged(kPlayerInterface, {{QStringLiteral("Metadata"), after}});
    }
}

QVariantMap MprisService::metadata() const {
    return metadataOf(current());
}

QString MprisService::loopStatus() const {
    return loopText(controls_.state().loop);
}

double MprisService::volume() const {
    // Volume, status, loop and position come straight from the controls, as an open box does not
    // alter them. The Can getters go through current(), because it withdraws commands.
    return volumeOf(controls_.state().volumeBarPosition);
}

qint64 MprisService::position() const {
    // A position below zero is reported as 0.
    return unitsToMicroseconds(std::max<qint64>(0, controls_.state().position));
}

bool MprisService::canGoNext() const {
    return offered(current(), &PlayerState::canGoNext);
}

bool MprisService::canGoPrevious() const {
    return offered(current(), &PlayerState::canGoPrevious);
}

bool MprisService::canPlay() const {
    return offered(current(), &PlayerState::canPlay);
}

bool MprisService::canPause() const {
    return offered(current(), &PlayerState::canPause);
}

bool MprisService::canSeek() const {
    return offered(current(), &PlayerState::canSeek);
}

// The caller owns the service, and destroying it takes the player off the bus. On failure the
// service is destroyed here, and its destructor leaves the bus alone because published_ is still
// false.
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
