/*
 * Tests extended selection as a table: each case builds a list from text, plays a string of steps
 * on a ListSelection over it and compares the list written back as text. The selected flags and
 * the current entry live in the PlaylistModel, while the anchor for Shift is kept by the
 * ListSelection across steps.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ListState.h"
#include "playlist/ListSelection.h"
#include "playlist/PlaylistModel.h"

using namespace playlist;
using playlisttest::build;
using playlisttest::describe;

namespace {

// Steps: c<row> click, t<row> Ctrl+click, s<row> Shift+click, u<row> Ctrl+Shift+click,
// k<row> cursor key, K<row> Shift+cursor key, m<row> Ctrl+cursor key, d delete selected.
void run(ListSelection& selection, PlaylistModel& list, const std::string& steps) {
    std::istringstream in(steps);
    std::string step;
    while (in >> step) {
        // A step without digits, such as d, gets row 0, which goes unused; c-1 gives -1 and so
        // tests a click outside the list.
        const int row = step.size() > 1 ? std::stoi(step.substr(1)) : 0;
        switch (step[0]) {
            case 'c':
                selection.click(row, false, false);
                break;
            case 't':
                selection.click(row, true, false);
                break;
            case 's':
                selection.click(row, false, true);
                break;
            case 'u':
                selection.click(row, true, true);
                break;
            case 'k':
                selection.moveTo(row, false, false);
                break;
            case 'K':
                selection.moveTo(row, false, true);
                break;
            case 'm':
                selection.moveTo(row, true, false);
                break;
            case 'd':
                // Deletes in the list directly, so the ListSelection is not called and may be left
                // with an anchor that no longer exists.
                list.removeWhere(true);
                break;
        }
    }
}

TEST(ListSelectionTest, ExtendedSelectionByMouseAndKeys) {
    struct Case {
        const char* name;
        const char* before;
        const char* steps;
        const char* after;
    };
    // In the shrunk list case c4 puts the anchor on row 4, then the delete step removes that entry
    // and leaves four with row 3 current. The anchor is now out of range, so s1 selects from row 3
    // to row 1.
    const std::vector<Case> cases = {
        {"click selects that entry alone", "A[B]cd", "c2", "ab[C]d"},
        {"Ctrl+click adds one", "a[B]cd", "t2", "aB[C]d"},
        {"Ctrl+click on a selected entry turns it off and makes it current", "a[B]Cd", "t2",
         "aB[c]d"},
        {"Shift+click selects from the anchor", "abcde", "c1 s3", "aBC[D]e"},
        {"Shift+click again from the same anchor", "abcde", "c1 s3 s0", "[A]Bcde"},
        {"Ctrl+click moves the anchor", "abcde", "c0 t3 s4", "abcD[E]"},
        {"Ctrl+Shift+click adds a range", "abcde", "c0 t2 u4", "AbCD[E]"},
        {"Shift+click without a click starts at the current entry", "a[b]cde", "s3", "aBC[D]e"},
        {"click outside the list changes nothing", "a[B]c", "c3 c-1", "a[B]c"},
        {"anchor beyond a shrunk list: from the current entry", "abcde", "c4 d s1", "a[B]CD"},
        {"cursor key selects alone", "A[b]c", "k2", "ab[C]"},
        {"Shift+cursor key extends", "abcd", "c1 K2 K3", "aBC[D]"},
        {"Ctrl+cursor key only moves", "a[B]c", "m2", "aB[c]"},
    };
    for (const auto& c : cases) {
        PlaylistModel list;
        // Sets flags and current entry without the ListSelection, so a first Shift step has no
        // anchor and starts at the current entry.
        build(list, c.before);
        ListSelection selection(list);
        run(selection, list, c.steps);
        EXPECT_EQ(describe(list), c.after) << c.name;
    }
}

}  // namespace
