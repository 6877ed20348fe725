#pragma once

#include <QByteArray>
#include <QList>

namespace playlist {

class PlaylistModel;

// The editing commands of the playlist window, on the list alone. Each is linear in the size of
// the list or better.

// Appends the files in the order given, then selects entry 0 (which becomes current). Names
// that the playlist file cannot hold are left out and returned, in the order given; when none is
// appended the list does not change.
QList<QByteArray> addFiles(PlaylistModel& list, const QList<QByteArray>& files);
// Deletes the selected entries, then deselects the entry before the current one (all entries
// when the current entry is the first). Nothing happens when no entry is selected.
void deleteSelected(PlaylistModel& list);
// Deletes the unselected entries, then deselects as deleteSelected does. Nothing happens when no
// entry is selected: an unselected list is not cleared.
void deleteUnselected(PlaylistModel& list);
// Moves the current entry one place up or down, as a delete and an insert, and selects it
// there; it loses its old flag. Nothing happens at the ends or on an empty list.
void moveUp(PlaylistModel& list);
void moveDown(PlaylistModel& list);

}  // namespace playlist
