/*
 * Builds the window's editing commands from the model's own operations, with two shared helpers:
 * one deletes by flag, the other moves the current entry by a step.
 */
#include "playlist/PlaylistEditing.h"

#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

namespace playlist {

namespace {

void deleteWhere(PlaylistModel& list, bool selected) {
    if (list.selectedCount() == 0) {
        return;
    }
    list.removeWhere(selected);
    // When the current entry is 0 this is index -1: every entry is deselected.
    list.setSelected(list.currentIndex() - 1, false);
}

void moveCurrentBy(PlaylistModel& list, int step) {
    const int from = list.currentIndex();
    const int to = from + step;
    if (from >= list.count() || to < 0 || to >= list.count()) {
        return;
    }
    // The copy must be taken before remove(), which drops the entry the text belongs to.
    const QByteArray text = list.text(from);
    list.remove(from);
    // `to` counts places after the removal: moving B down in A B C removes it, leaving A C, and
    // inserts at 2 to give A C B.
    list.insert(to, text);
    list.setSelected(to, true);
}

}  // namespace

QList<QByteArray> addFiles(PlaylistModel& list, const QList<QByteArray>& files) {
    QList<QByteArray> taken;
    QList<QByteArray> refused;
    for (const QByteArray& file : files) {
        (listFileCanHold(file) ? taken : refused).append(file);
    }
    if (!taken.isEmpty()) {
        list.append(taken);
        list.setSelected(0, true);
    }
    return refused;
}

void deleteSelected(PlaylistModel& list) {
    deleteWhere(list, true);
}

void deleteUnselected(PlaylistModel& list) {
    deleteWhere(list, false);
}

void moveUp(PlaylistModel& list) {
    moveCurrentBy(list, -1);
}

void moveDown(PlaylistModel& list) {
    moveCurrentBy(list, 1);
}

}  // namespace playlist
