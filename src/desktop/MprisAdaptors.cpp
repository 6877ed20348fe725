#include "desktop/MprisAdaptors.h"

#include "desktop/MprisService.h"

namespace desktop {

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

bool MprisRootAdaptor::canQuit() const {
    return service_->canQuit();
}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("星帆mp3播放器");
}

QString MprisRootAdaptor::desktopEntry() const {
    return QStringLiteral("xingfan-player");
}

QStringList MprisRootAdaptor::supportedUriSchemes() const {
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    // The kinds of file the open dialogs offer: .mp3, .wav and .avi.
    return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-wav"),
            QStringLiteral("audio/wav"), QStringLiteral("video/x-msvideo")};
}

void MprisRootAdaptor::Raise() {
    service_->raise();
}

void MprisRootAdaptor::Quit() {
    service_->quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return service_->metadata();
}

double MprisPlayerAdaptor::volume() const {
    return service_->volume();
}

void MprisPlayerAdaptor::setVolume(double volume) {
    service_->setVolume(volume);
}

qlonglong MprisPlayerAdaptor::position() const {
    return service_->position();
}

bool MprisPlayerAdaptor::canGoNext() const {
    return service_->canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    return service_->canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const {
    return service_->canPlay();
}

bool MprisPlayerAdaptor::canPause() const {
    return service_->canPause();
}

bool MprisPlayerAdaptor::canSeek() const {
    return service_->canSeek();
}

void MprisPlayerAdaptor::Play() {
    service_->play();
}

void MprisPlayerAdaptor::Pause() {
    service_->pause();
}

void MprisPlayerAdaptor::PlayPause() {
    service_->playPause();
}

void MprisPlayerAdaptor::Stop() {
    service_->stop();
}

void MprisPlayerAdaptor::Next() {
    service_->next();
}

void MprisPlayerAdaptor::Previous() {
    service_->previous();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    service_->seek(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    service_->setPosition(TrackId, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString&, const QDBusMessage& message) {
    service_->refuseOpenUri(message);
}

}  // namespace desktop
