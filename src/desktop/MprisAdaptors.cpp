/*
 * Carries D-Bus calls and property reads over to one MprisService. Getters return the service's
 * values or fixed texts and lists, while the methods hand the result of the service's command,
 * with the message that asked for it, to answer(). Raise is the exception: it has no result to
 * pass on. The properties adaptor works the same way, but picks the property by name.
 */
#include "desktop/MprisAdaptors.h"

#include "desktop/MprisService.h"

namespace desktop {

// The service is also the QObject parent: Qt looks for adaptors among an object's children, and
// the parent deletes them with itself, so an adaptor has to be created with new.
MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

bool MprisRootAdaptor::canQuit() const {
    return service_->canQuit();
}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("星帆mp3播放器");
}

// The name of the desktop entry without its .desktop ending. It has to stay in step with
// association::kDesktopId, or desktops will not find the entry that belongs to the player.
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

// The argument is evaluated before the call, so quit() has already run when answer() gets its
// result. The playback methods below follow the same order.
void MprisRootAdaptor::Quit(const QDBusMessage& message) {
    service_->answer(message, service_->quit());
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisPlayerAdaptor::loopStatus() const {
    return service_->loopStatus();
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return service_->metadata();
}

double MprisPlayerAdaptor::volume() const {
    return service_->volume();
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

void MprisPlayerAdaptor::Play(const QDBusMessage& message) {
    service_->answer(message, service_->play());
}

void MprisPlayerAdaptor::Pause(const QDBusMessage& message) {
    service_->answer(message, service_->pause());
}

void MprisPlayerAdaptor::PlayPause(const QDBusMessage& message) {
    service_->answer(message, service_->playPause());
}

void MprisPlayerAdaptor::Stop(const QDBusMessage& message) {
    service_->answer(message, service_->stop());
}

void MprisPlayerAdaptor::Next(const QDBusMessage& message) {
    service_->answer(message, service_->next());
}

void MprisPlayerAdaptor::Previous(const QDBusMessage& message) {
    service_->answer(message, service_->previous());
}

// Offset is a distance from the current position, whereas SetPosition names a place in the track;
// the two must not be exchanged.
void MprisPlayerAdaptor::Seek(qlonglong Offset, const QDBusMessage& message) {
    service_->answer(message, service_->seek(Offset));
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position,
                                     const QDBusMessage& message) {
    service_->answer(message, service_->setPosition(TrackId, Position));
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri, const QDBusMessage& message) {
    service_->answer(message, service_->openUri(Uri));
}

MprisPropertiesAdaptor::MprisPropertiesAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

// getProperty() writes the value through the pointer and returns the outcome for answer(). The
// slot has to return something in either case, so when nothing was written the variant goes back
// invalid.
QDBusVariant MprisPropertiesAdaptor::Get(const QString& interface, const QString& name,
                                         const QDBusMessage& message) {
    QVariant value;
    service_->answer(message, service_->getProperty(interface, name, &value));
    return QDBusVariant(value);
}

QVariantMap MprisPropertiesAdaptor::GetAll(const QString& interface, const QDBusMessage& message) {
    QVariantMap values;
    service_->answer(message, service_->getAllProperties(interface, &values));
    return values;
}

// The value arrives wrapped as a D-Bus variant; variant() takes off the wrapper, so that
// setProperty() gets the QVariant inside.
void MprisPropertiesAdaptor::Set(const QString& interface, const QString& name,
                                 const QDBusVariant& value, const QDBusMessage& message) {
    service_->answer(message, service_->setProperty(interface, name, value.variant()));
}

}  // namespace desktop
