/*
 * Serves property reads and writes by name, using Qt's meta-object data of the two adaptors in
 * place of a hand-written table. adaptorWith() resolves interface and name to an adaptor or fills
 * in a Refusal, and both getProperty() and setProperty() start from it. Reads go through the
 * adaptor's property, while writes are limited to three player properties and end in setVolume(),
 * setLoopStatus() or a plain test of the rate.
 */
#include <QMetaProperty>

#include "desktop/MprisAdaptors.h"
#include "desktop/MprisService.h"

// Reading and writing the properties of the two media player interfaces.

namespace desktop {

namespace {

const QString kUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
const QString kUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");

bool has(const QObject* adaptor, const QString& name) {
    return adaptor->metaObject()->indexOfProperty(name.toUtf8().constData()) >= 0;
}

}  // namespace

// Returns null exactly when it has filled in refusal, so callers can test either one.
QObject* MprisService::adaptorWith(const QString& interface, const QString& name,
                                   Refusal* refusal) const {
    QObject* adaptor = nullptr;
    if (interface == QLatin1String(kPlayerInterface)) {
        adaptor = player_;
    } else if (interface == QLatin1String(kRootInterface)) {
        adaptor = root_;
    } else if (interface.isEmpty()) {
        // With no interface given the player is asked first. The root adaptor is the fallback even
        // for a name it lacks, which the test below then reports as unknown.
        adaptor = has(player_, name) ? static_cast<QObject*>(player_) : root_;
    } else {
        *refusal = {kUnknownInterface,
                    QStringLiteral("There is no interface %1 here").arg(interface.left(128))};
        return nullptr;
    }
    if (!has(adaptor, name)) {
        *refusal = {kUnknownProperty,
                    QStringLiteral("There is no property %1").arg(name.left(128))};
        return nullptr;
    }
    return adaptor;
}

Refusal MprisService::getProperty(const QString& interface, const QString& name,
                                  QVariant* value) const {
    // On a refusal, value is left as the caller passed it.
    Refusal refusal;
    if (const QObject* adaptor = adaptorWith(interface, name, &refusal)) {
        *value = adaptor->property(name.toUtf8().constData());
    }
    return refusal;
}

Refusal MprisService::getAllProperties(const QString& interface, QVariantMap* values) const {
    QList<const QObject*> adaptors;
    if (interface == QLatin1String(kPlayerInterface)) {
        adaptors = {player_};
    } else if (interface == QLatin1String(kRootInterface)) {
        adaptors = {root_};
    } else if (interface.isEmpty()) {
        // The player comes last, so its value would replace the root's under the same name. That
        // agrees with adaptorWith(), which prefers the player.
        adaptors = {root_, player_};
    } else {
        return {kUnknownInterface,
                QStringLiteral("There is no interface %1 here").arg(interface.left(128))};
    }
    for (const QObject* adaptor : adaptors) {
        const QMetaObject* type = adaptor->metaObject();
        // Starting at propertyOffset() skips what the adaptor inherits, such as QObject's
        // objectName, which is no part of the interface.
        for (int i = type->propertyOffset(); i < type->propertyCount(); ++i) {
            const QMetaProperty property = type->property(i);
            values->insert(QString::fromLatin1(property.name()), property.read(adaptor));
        }
    }
    return {};
}

// The tests go from general to particular: unknown interface or property, read-only, wrong type,
// then the value itself. A caller gets the first error that applies.
Refusal MprisService::setProperty(const QString& interface, const QString& name,
                                  const QVariant& value) {
    Refusal refusal;
    const QObject* adaptor = adaptorWith(interface, name, &refusal);
    if (adaptor == nullptr) {
        return refusal;
    }
    // The adaptor is part of the test, so everything on the root interface is read-only.
    const bool writable =
        adaptor == player_ && (name == QLatin1String("Volume") || name == QLatin1String("Rate") ||
                               name == QLatin1String("LoopStatus"));
    if (!writable) {
        return {QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                QStringLiteral("%1 is read-only").arg(name)};
    }
    const QMetaType expected = name == QLatin1String("LoopStatus") ? QMetaType::fromType<QString>()
                                                                   : QMetaType::fromType<double>();
    // The type has to match exactly and nothing is converted: an integer 1 for Volume is refused,
    // a double 1.0 is taken.
    if (value.metaType() != expected) {
        return {QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                QStringLiteral("%1 takes a %2").arg(name, QString::fromLatin1(expected.name()))};
    }
    if (name == QLatin1String("Volume")) {
        return setVolume(value.toDouble());
    }
    if (name == QLatin1String("LoopStatus")) {
        return setLoopStatus(value.toString());
    }
    // Only Rate is left here. Writing 1.0 succeeds and changes nothing, and any other rate is
    // refused.
    if (value.toDouble() != 1.0) {
        return {QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                QStringLiteral("Only the normal rate (1.0) is played")};
    }
    return {};
}

}  // namespace desktop
