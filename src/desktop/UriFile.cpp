/*
 * Turns a URI into the bytes of a local file name, or into a D-Bus error name and a message. The
 * checks narrow step by step through syntax, scheme and host, and then the drop code decides
 * whether there is a name. What follows that decision only picks the reason for the refusal.
 */
#include "desktop/UriFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "desktop/FileDrop.h"

namespace desktop {

namespace {

Refusal invalid(const QString& why) {
    return {QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), why};
}

}  // namespace

UriFile localFileOf(const QString& uri) {
    // Tolerant: a URI typed by hand may hold blanks and other letters unencoded.
    const QUrl url(uri, QUrl::TolerantMode);
    if (uri.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        return {{}, invalid(QStringLiteral("Not a valid URI"))};
    }
    if (url.scheme() != QLatin1String("file")) {
        return {{},
                {QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                 QStringLiteral("Only local files (file: URIs) are opened, not %1:")
                     .arg(url.scheme().left(64))}};
    }
    const QString host = url.host();
    if (!(host.isEmpty() || host == QLatin1String("localhost"))) {
        return {{},
                {QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                 QStringLiteral("Only files of this computer are opened")}};
    }
    QMimeData drop;
    drop.setUrls({url});
    const QList<QByteArray> names = droppedFileNames(drop);
    // Exactly one name counts as success; an empty list falls through to the refusals.
    if (names.size() == 1) {
        return {names.first(), {}};
    }
    // Decoding the fully encoded path gives the name's raw bytes even where they are not UTF-8:
    // %E9 becomes the single byte E9.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (path.contains('\0')) {
        return {{}, invalid(QStringLiteral("No file can bear a name with a NUL byte"))};
    }
    if (QFileInfo(QFile::decodeName(path)).isDir()) {
        return {{}, invalid(QStringLiteral("A folder is not played"))};
    }
    return {{}, invalid(QStringLiteral("The URI names no file"))};
}

}  // namespace desktop
