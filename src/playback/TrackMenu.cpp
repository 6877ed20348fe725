/*
 * Keeps the menu's captions and check marks parallel to trackFiles_, so one index addresses all
 * three. Choosing an item moves the mark, loads the file at that index and plays it. An index out
 * of range throws before the list it addresses is touched.
 */
#include "playback/PlaybackModel.h"
#include "playback/ShortName.h"
#include "playlist/DisplayText.h"
#include "playlist/PlaylistModel.h"

// The track menu of play mode Multi.

namespace playback {

void PlaybackModel::chooseTrack(int item) {
    Command command(*this);
    checkTrack(trackIndex_, false);
    trackIndex_ = item;
    checkTrack(trackIndex_, true);
    loadFile(trackFile(trackIndex_));
    // Left set, it would make play() go on without opening the newly loaded file.
    paused_ = false;
    play();
}

void PlaybackModel::fillTrackMenu() {
    clearTrackMenu();
    for (int k = 0; k < trackFiles_.size(); ++k) {
        trackMenu_.captions.append(playlist::displayText(shortName(trackFiles_.at(k))));
        // The mark starts on the first item, which matches a trackIndex_ of 0.
        trackMenu_.checked.append(k == 0);
    }
    trackMenu_.visible = true;
}

// Empties only the menu: trackFiles_ and trackIndex_ keep their values, which lets fillTrackMenu()
// call this first.
void PlaybackModel::clearTrackMenu() {
    trackMenu_.captions.clear();
    trackMenu_.checked.clear();
    trackMenu_.visible = false;
    ++trackMenu_.generation;
}

void PlaybackModel::checkTrack(int item, bool checked) {
    if (item < 0 || item >= trackMenu_.checked.size()) {
        throw playlist::ListIndexError(item);
    }
    trackMenu_.checked[item] = checked;
}

const QByteArray& PlaybackModel::trackFile(int index) const {
    if (index < 0 || index >= trackFiles_.size()) {
        throw playlist::ListIndexError(index);
    }
    return trackFiles_.at(index);
}

}  // namespace playback
