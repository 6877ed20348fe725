/*
 * Puts the player's commands into the classes store by following links: the default value of an
 * extension's key names a type, and the verbs hang below that type. One key is closed before the
 * next path is opened or deleted.
 */
#include "association/ShellEntries.h"

#include "platform/Registry.h"

namespace association {

namespace {

// The type that `extension` links to; `fallback` is written as the link when there is none.
// Leaves the extension's key open.
QString linkedType(platform::Registry& store, const QString& fallback) {
    QString type = readQuietly(store, QString());
    // A link that could not be read arrives here as empty too and is overwritten.
    if (type.isEmpty()) {
        type = fallback;
        store.WriteString(QString(), type);
    }
    return type;
}

void writeDefault(platform::Registry& store, const QString& path, const QString& value) {
    store.OpenKey(path, true);
    store.WriteString(QString(), value);
    store.CloseKey();
}

}  // namespace

QString readQuietly(const platform::Registry& store, const QString& name) {
    try {
        return store.ReadString(name);
    } catch (const platform::RegistryError&) {
        return QString();
    }
}

void writeShellEntries(platform::Registry& classes, bool qylOn, bool mp3On,
                       const ShellProgram& program) {
    classes.OpenKey(".mp3", true);
    // Needed with mp3On false as well, since the verb to delete lies below the type.
    const QString mp3Type = linkedType(classes, "mp3 file");
    classes.CloseKey();
    const QString verb = mp3Type + "\\shell\\" + kMp3Verb;
    if (mp3On) {
        writeDefault(classes, verb + "\\command", program.command);
    } else {
        classes.DeleteKey(verb);
    }

    classes.OpenKey(".qyl", true);
    if (qylOn) {
        const QString qylType = linkedType(classes, "qyl file");
        classes.CloseKey();
        writeDefault(classes, qylType + "\\shell\\open\\command", program.command);
        writeDefault(classes, qylType + "\\defaultIcon", program.icon);
    } else {
        // With the link empty, linkedType() falls back to "qyl file" when qylOn is next true.
        classes.WriteString(QString(), QString());
        classes.CloseKey();
    }
}

}  // namespace association
