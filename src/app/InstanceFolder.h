#pragma once

#include <QString>

namespace app {

// Where the instance guard keeps its socket and lock: a folder that no other user can reach,
// so that nobody else can answer in the player's name or keep it from listening.
struct InstanceFolder {
    QString path;     // empty when there is none
    QString problem;  // why there is none, for stderr

    // The runtime folder when it is private to this user; else our own folder
    // xingfan-player-<uid> in the temporary folder, made with mode 0700 when missing (Qt refuses
    // a runtime folder that is shared or someone else's, as su and ssh sessions leave it).
    static InstanceFolder find();
    // The folder find() gives when it is there already; nothing is made (an empty path when
    // there is none yet).
    static InstanceFolder findUntouched();
    // The same choice between `runtime` (empty when Qt refused it) and `fallback`.
    static InstanceFolder choose(const QString& runtime, const QString& fallback);
};

// Why `path` is no private folder of this user (missing, a link, not a folder, someone else's,
// open to others); empty when it is one: a folder, no link, ours, mode 0700.
QString privateFolderProblem(const QString& path);

}  // namespace app
