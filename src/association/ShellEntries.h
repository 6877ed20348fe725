#pragma once

#include <QString>

namespace platform {
class Registry;
}

namespace association {

// The verb the player adds to the type of ".mp3" files, beside whatever opens them.
inline const QString kMp3Verb = QStringLiteral("星帆MP3");

// How the shell entries name the player.
struct ShellProgram {
    QString command;  // the program's full path, a blank and %1, without quotes
    QString icon;     // the program's full path and ",0"
};

// The string value `name` of the store's current key; a value that cannot be read counts as
// empty, as the association's rules want it.
QString readQuietly(const platform::Registry& store, const QString& name);

// Writes or removes the player's shell entries in the classes store, the ".mp3" part first.
// ".mp3" on adds the verb below the type that ".mp3" names (giving it "mp3 file" only when it
// names none); off deletes that verb with everything below it. ".qyl" on makes its type ("qyl
// file" when it names none) open with the player and show its icon; off only empties the link of
// ".qyl", the keys below the type stay. A failed write raises platform::RegistryError and the
// entries after it are not written; a value that cannot be read counts as empty and a failed
// deletion goes unreported.
void writeShellEntries(platform::Registry& classes, bool qylOn, bool mp3On,
                       const ShellProgram& program);

}  // namespace association
