/*
 * Parses a group file into nested maps, one per group, for tests to query; a missing group or key
 * reads as empty.
 */
#include "KeyFile.h"

#include <QFile>

namespace testsupport {

KeyFile KeyFile::read(const QString& path) {
    KeyFile file;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        return file;
    }
    file.exists = true;
    QString group;
    for (const QByteArray& raw : in.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[') && line.endsWith(']')) {
            group = line.mid(1, line.size() - 2);
            // Indexing inserts the group, so a header with no keys under it is still on record.
            file.groups[group];
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Drops a line with no '=' or with nothing before it; a key given twice in a group keeps
        // its last value.
        if (equals > 0) {
            file.groups[group][line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
        }
    }
    return file;
}

QString KeyFile::value(const QString& group, const QString& key) const {
    return groups.value(group).value(key);
}

QStringList KeyFile::list(const QString& group, const QString& key) const {
    return value(group, key).split(';', Qt::SkipEmptyParts);
}

}  // namespace testsupport
