#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace association {

// What the desktop registration put into the user's mimeapps.list, so that turning an
// association off takes back exactly that and nothing the user or another program wrote:
// whether its own lines are there, whether it made the file, which groups it made, and the
// program it wrote down as the default for MP3 files. Kept as "key=value" lines in a file of
// the player's own.
struct RegistrationRecord {
    bool listed = false;
    bool madeMimeApps = false;
    QList<QByteArray> madeGroups;
    QByteArray mp3Default;

    bool isEmpty() const {
        return !listed && !madeMimeApps && madeGroups.isEmpty() && mp3Default.isEmpty();
    }
    bool operator==(const RegistrationRecord&) const = default;

    // A missing, unreadable or damaged file reads as an empty record: nothing made is known,
    // so nothing is taken back.
    static RegistrationRecord read(const QString& path);
    // Writes the record whole, or removes the file when the record is empty. Raises XdgError
    // when the file cannot be written.
    void write(const QString& path) const;
};

}  // namespace association
