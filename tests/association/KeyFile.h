#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// A desktop entry or mimeapps.list read the way the desktop reads it: groups of key=value
// lines; list values split at ';'. Comments and blank lines are skipped.
struct KeyFile {
    QMap<QString, QMap<QString, QString>> groups;

    static KeyFile read(const QString& path);
    bool exists = false;
    QString value(const QString& group, const QString& key) const;
    QStringList list(const QString& group, const QString& key) const;
};

}  // namespace testsupport
