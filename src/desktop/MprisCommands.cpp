/*
 * Turns calls from the desktop into actions on the player through a gate in two steps. A playback
 * command hands a check and an action to request(), which judges the check at once for the
 * caller's answer and queues the action for the event loop, where the check runs again on fresh
 * state. Times, volumes and loop texts are first converted to the player's own scales. An action
 * that ran is followed by publishChanges(), so the desktop learns the outcome without waiting for
 * the next refresh(). raise() goes around the gate.
 */
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <algorithm>
#include <cmath>

#include "desktop/MediaTime.h"
#include "desktop/MprisService.h"
#include "desktop/UriFile.h"

// The commands and property writes that come from the desktop.

namespace desktop {

namespace {

Refusal unavailable(const QString& why) {
    return {QString::fromLatin1(kUnavailableError), why};
}

// An empty Refusal means allowed, so a check can return this result as it is.
Refusal unless(bool allowed, const QString& why) {
    return allowed ? Refusal{} : unavailable(why);
}

const QString kNothingLoaded = QStringLiteral("No file is loaded");

}  // namespace

PlayerState MprisService::current() const {
    PlayerState state = controls_.state();
    // This can only lower the flag: a player that already takes no input stays so with no modal
    // box open.
    state.takesInput = state.takesInput && commandsReachable();
    return state;
}

// Qt tracks modal widgets and modal windows apart, so both have to be absent.
bool MprisService::commandsReachable() const {
    // A modal dialog or box keeps the user from every control of the player; so it does here.
    return QApplication::activeModalWidget() == nullptr &&
           QGuiApplication::modalWindow() == nullptr;
}

// Check and command are taken by value because they outlive this call: both move into the queued
// lambda.
Refusal MprisService::request(Check check, Command command, bool seeks) {
    // Input is tested before the check, so an open box answers Busy even where the check would
    // refuse as well.
    if (!current().takesInput) {
        return {QString::fromLatin1(kBusyError),
                QStringLiteral("The player waits for its open window or box to be closed")};
    }
    if (Refusal refusal = check(current()); refusal.refused()) {
        return refusal;
    }
    // With this as the context object, Qt drops the queued call if the service is destroyed before
    // it runs.
    QMetaObject::invokeMethod(
        this,
        [this, check = std::move(check), command = std::move(command), seeks] {
            // The state may have changed since the answer, for example because a box opened. The
            // caller was already told that the command was taken, so it is dropped without a word.
            const PlayerState state = current();
            if (!state.takesInput || check(state).refused()) {
                return;
            }
            command(state);
            // The state is read again after the command. With seeks set, Seeked goes out even for
            // a move too small to count as a jump.
            publishChanges(seeks);
        },
        Qt::QueuedConnection);
    return {};
}

bool MprisService::canQuit() const {
    return offered(current(), &PlayerState::canQuit);
}

void MprisService::raise() {
    // A running player comes forward even while one of its boxes is open.
    QMetaObject::invokeMethod(
        this, [this] { controls_.raise(); }, Qt::QueuedConnection);
}

Refusal MprisService::quit() {
    return request(
        [](const PlayerState& s) { return unless(s.canQuit, QStringLiteral("Exit is disabled")); },
        [this](const PlayerState&) { controls_.quit(); });
}

Refusal MprisService::play() {
    return request(
        [](const PlayerState& s) {
            return unless(s.canPlay, QStringLiteral("Nothing to play: no file is loaded and the "
                                                    "playlist is empty"));
        },
        [this](const PlayerState& s) {
            // Play while playing is accepted but does not reach the controls.
            if (s.status != PlaybackStatus::Playing) {
                controls_.play();
            }
        });
}

Refusal MprisService::pause() {
    return request([](const PlayerState& s) { return unless(s.canPause, kNothingLoaded); },
                   [this](const PlayerState& s) {
                       if (s.status == PlaybackStatus::Playing) {
                           controls_.pause();
                       }
                   });
}

// The status picks the flag: Playing needs canPause, Paused and Stopped need canPlay. The action
// reads the status again when it runs, so it toggles from that moment's state and not from the one
// the caller saw.
Refusal MprisService::playPause() {
    return request(
        [](const PlayerState& s) {
            return unless(s.status == PlaybackStatus::Playing ? s.canPause : s.canPlay,
                          kNothingLoaded);
        },
        [this](const PlayerState& s) {
            if (s.status == PlaybackStatus::Playing) {
                controls_.pause();
            } else {
                controls_.play();
            }
        });
}

Refusal MprisService::stop() {
    return request([](const PlayerState& s) { return unless(s.canStop, kNothingLoaded); },
                   [this](const PlayerState& s) {
                       if (s.status != PlaybackStatus::Stopped) {
                           controls_.stop();
                       }
                   });
}

Refusal MprisService::next() {
    return request(
        [](const PlayerState& s) {
            return unless(s.canGoNext, QStringLiteral("There is no next file to go to"));
        },
        [this](const PlayerState&) { controls_.next(); });
}

Refusal MprisService::previous() {
    return request(
        [](const PlayerState& s) {
            return unless(s.canGoPrevious, QStringLiteral("There is no previous file to go to"));
        },
        [this](const PlayerState&) { controls_.previous(); });
}

// Moves relative to the position at the time the action runs. The offset is converted once and
// captured, while position and length come from each state passed in.
Refusal MprisService::seek(qint64 offsetMicroseconds) {
    const qint64 offset = microsecondsToUnits(offsetMicroseconds);
    return request(
        [offset](const PlayerState& s) {
            if (!s.canSeek || s.fileName.isEmpty()) {
                return unavailable(QStringLiteral("The progress bar is disabled"));
            }
            // Past the end is the next file, and only where the next button could be pressed.
            return unless(s.position + offset < s.length || s.canGoNext,
                          QStringLiteral("There is no next file past the end of this one"));
        },
        [this, offset](const PlayerState& s) {
            // A step back past the start ends at 0: position 10 with offset -15 gives -5, which
            // becomes 0.
            const qint64 target = std::max<qint64>(0, s.position + offset);
            // This is the boundary the check used. With length 60 and position 50, an offset of 9
            // seeks to 59, while 10 gives 60, which needed canGoNext and goes to the next file.
            if (target >= s.length) {
                controls_.next();
            } else {
                controls_.seekTo(target);
            }
        },
        true);
}

Refusal MprisService::setPosition(const QDBusObjectPath& trackId, qint64 positionMicroseconds) {
    // The clamp serves the conversion only. The lambda below still sees the raw value and ignores
    // a negative one.
    const qint64 target = microsecondsToUnits(std::max<qint64>(0, positionMicroseconds));
    // A call meant for another file, or outside this one, is stale and ignored, as the media
    // player interface has it. The end is the length the desktop was given, in microseconds:
    // compared in units, rounding would let almost half a unit past it through. Up to that
    // length the target rounds to at most the length in units.
    const auto current = [this, trackId, positionMicroseconds](const PlayerState& s) {
        // trackIdFor() gives a new id when the file name differs from the last it saw, so a call
        // that carries the id ending in 3 no longer matches once the file has number 4.
        return positionMicroseconds >= 0 && trackIdFor(s.fileName) == trackId &&
               positionMicroseconds <= unitsToMicroseconds(s.length);
    };
    // Only a disabled progress bar is answered with an error. Track and range are tested in the
    // action, so a stale call still gets a normal answer.
    return request(
        [](const PlayerState& s) {
            return unless(s.canSeek && !s.fileName.isEmpty(),
                          QStringLiteral("The progress bar is disabled"));
        },
        [this, target, current](const PlayerState& s) {
            if (current(s)) {
                controls_.seekTo(target);
            }
        },
        true);
}

Refusal MprisService::setVolume(double volume) {
    // NaN has to go before the clamp: its comparisons are all false, so std::clamp would pass it
    // through to lround.
    if (std::isnan(volume)) {
        return {QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                QStringLiteral("The volume is not a number")};
    }
    const double clamped = std::clamp(volume, 0.0, 1.0);
    // The bar counts downwards: volume 1.0 is position 0 and volume 0.0 is kVolumeBarBottom.
    // Volume 0.25 gives three quarters of the way down, rounded to the nearest step.
    const int barPosition = int(std::lround((1.0 - clamped) * kVolumeBarBottom));
    return request(
        [](const PlayerState& s) {
            return unless(s.canSetVolume,
                          QStringLiteral("The volume bar is disabled while the sound is muted"));
        },
        [this, barPosition](const PlayerState&) { controls_.setVolumeBarPosition(barPosition); });
}

// Compares with loopText(), so the texts accepted here are exactly those that loopStatus()
// reports. Case matters, and the rejected text is cut to 64 characters in the error.
Refusal MprisService::setLoopStatus(const QString& text) {
    LoopStatus loop = LoopStatus::None;
    if (text == loopText(LoopStatus::Track)) {
        loop = LoopStatus::Track;
    } else if (text == loopText(LoopStatus::Playlist)) {
        loop = LoopStatus::Playlist;
    } else if (text != loopText(LoopStatus::None)) {
        return {QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                QStringLiteral("LoopStatus is \"None\", \"Track\" or \"Playlist\", not \"%1\"")
                    .arg(text.left(64))};
    }
    return request([](const PlayerState&) { return Refusal{}; },
                   [this, loop](const PlayerState& s) {
                       if (s.loop != loop) {
                           controls_.setLoopStatus(loop);
                       }
                   });
}

// Does nothing for an empty refusal, which leaves the normal reply to Qt.
void MprisService::answer(const QDBusMessage& call, const Refusal& refusal) {
    if (!refusal.refused()) {
        return;
    }
    // Marking the reply as delayed keeps Qt from sending its own, so the error below is the one
    // answer to the call.
    call.setDelayedReply(true);
    bus_.send(call.createErrorReply(refusal.name, refusal.text));
}

Refusal MprisService::openUri(const QString& uri) {
    const UriFile file = localFileOf(uri);
    // The name is looked up on disk only once the URI was accepted; a refused one falls through to
    // its own error below.
    if (!file.refusal.refused() && !QFileInfo::exists(QFile::decodeName(file.name))) {
        return {QStringLiteral("org.freedesktop.DBus.Error.FileNotFound"),
                QStringLiteral("There is no file %1").arg(uri.left(512))};
    }
    if (file.refusal.refused()) {
        return file.refusal;
    }
    const QByteArray name = file.name;
    // The check lets everything pass, so only a player that takes no input refuses here. The file
    // is passed on as the raw bytes of its name, not as the decoded text used for the lookup.
    return request([](const PlayerState&) { return Refusal{}; },
                   [this, name](const PlayerState&) { controls_.openFile(name); });
}

}  // namespace desktop
