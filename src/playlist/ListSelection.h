#pragma once

namespace playlist {

class PlaylistModel;

// The extended selection of the list box by mouse and keys: a click selects that entry alone,
// Ctrl+click toggles one entry, Shift+click selects the range from the anchor (the entry last
// clicked without Shift) to the clicked one. The entry last clicked becomes the current entry,
// also when Ctrl+click turns its selection off.
class ListSelection {
  public:
    explicit ListSelection(PlaylistModel& list) : list_(list) {}

    void click(int row, bool ctrl, bool shift);
    // A cursor key that lands on `row`: alone it selects that entry alone, with Shift it selects
    // the range from the anchor, with Ctrl it only moves the current entry.
    void moveTo(int row, bool ctrl, bool shift);

  private:
    int anchor() const;

    PlaylistModel& list_;
    int anchor_ = -1;
};

}  // namespace playlist
