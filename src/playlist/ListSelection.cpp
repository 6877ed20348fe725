/*
 * Turns clicks and cursor moves into flag and current-entry changes on the list, with keyboard
 * moves sharing the click path so that both use one anchor.
 */
#include "playlist/ListSelection.h"

#include "playlist/PlaylistModel.h"

namespace playlist {

int ListSelection::anchor() const {
    // The list may have shrunk since the anchor was set.
    return anchor_ >= 0 && anchor_ < list_.count() ? anchor_ : list_.currentIndex();
}

void ListSelection::click(int row, bool ctrl, bool shift) {
    if (row < 0 || row >= list_.count()) {
        return;
    }
    if (shift) {
        const int from = anchor();
        if (!ctrl) {
            list_.setSelected(-1, false);
        }
        // With the anchor at 5, a Shift+click on 2 selects 2 to 5. The range call leaves the
        // current entry alone, so it is set separately.
        list_.setSelectedRange(from, row, true);
        list_.setCurrentIndex(row);
        return;
    }
    anchor_ = row;
    if (ctrl) {
        if (list_.isSelected(row)) {
            list_.setSelected(row, false);
            // Deselecting does not move the current entry in the model; selecting, as in the other
            // branch, does.
            list_.setCurrentIndex(row);
        } else {
            list_.setSelected(row, true);
        }
        return;
    }
    list_.setSelected(-1, false);
    list_.setSelected(row, true);
}

void ListSelection::moveTo(int row, bool ctrl, bool shift) {
    if (row < 0 || row >= list_.count()) {
        return;
    }
    if (ctrl && !shift) {
        list_.setCurrentIndex(row);
        return;
    }
    click(row, false, shift);
}

}  // namespace playlist
