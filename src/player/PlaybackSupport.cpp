/*
 * Two bounds-checked lookups and a saturating conversion, none of which keeps state; an index
 * equal to the size is rejected too, so an empty menu or list has no valid index.
 */
#include "player/PlaybackSupport.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "playlist/PlaylistModel.h"

namespace playback {

QAction* trackItem(const QMenu& trackMenu, int index) {
    const QList<QAction*> items = trackMenu.actions();
    if (index < 0 || index >= items.size()) {
        throw playlist::ListIndexError(index);
    }
    return items.at(index);
}

// The reference points into `files` and holds only while that list stays unchanged.
const QByteArray& trackFile(const QList<QByteArray>& files, int index) {
    if (index < 0 || index >= files.size()) {
        throw playlist::ListIndexError(index);
    }
    return files.at(index);
}

// With a 32-bit int, 3,000,000,000 becomes 2,147,483,647 instead of wrapping in the cast.
int toBarValue(std::int64_t units) {
    return static_cast<int>(std::clamp<std::int64_t>(units, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace playback
