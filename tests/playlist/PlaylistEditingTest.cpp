/*
 * Runs the editing commands on short lists written as strings and compares the outcome in the same
 * notation. A letter is an entry, a capital marks a selected one and brackets mark the current
 * one, so a[B]c has three entries with the second selected and current. build() fills a
 * PlaylistModel from such a string, the command changes it, and describe() turns it back. A list
 * too long for this is checked by index.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ListState.h"
#include "playlist/PlaylistEditing.h"
#include "playlist/PlaylistModel.h"

using namespace playlist;
using playlisttest::build;
using playlisttest::describe;

namespace {

struct CommandCase {
    const char* name;
    const char* before;
    std::function<void(PlaylistModel&)> command;
    const char* after;
};

TEST(PlaylistEditingTest, CommandsFollowTheListRules) {
    // A moved entry ends up selected and current: in aBC[d]e, d changes places with C and comes
    // out as [D], while C takes its own flag along. Moving the first entry up or the last one down
    // changes nothing.
    const std::vector<CommandCase> cases = {
        {"move up the first entry", "[A]bc", moveUp, "[A]bc"},
        {"move down the last entry", "ab[C]", moveDown, "ab[C]"},
        {"move up on an empty list", "", moveUp, "[] current 0"},
        {"move down on an empty list", "", moveDown, "[] current 0"},
        {"move up: the neighbour keeps its flag", "aBC[d]e", moveUp, "aB[D]Ce"},
        {"move up a selected entry", "aBc[D]e", moveUp, "aB[D]ce"},
        {"move down", "A[b]Cde", moveDown, "AC[B]de"},
        {"move down an unselected current entry", "[a]b", moveDown, "b[A]"},
        {"add files: entry 0 selected and current", "abCd[E]",
         [](auto& l) {
             // The new entries stay unselected; entry 0 gains the flag and becomes current, and C
             // and E keep theirs.
             addFiles(l, {"x", "y"});
         },
         "[A]bCdExy"},
        {"add files to an empty list", "",
         [](auto& l) {
             addFiles(l, {"x", "y"});
         },
         "[X]y"},
        {"add nothing (cancelled)", "a[B]", [](auto& l) { addFiles(l, {}); }, "a[B]"},
        {"delete selected, none selected", "a[b]c", deleteSelected, "a[b]c"},
        {"delete selected, all selected", "AB[C]", deleteSelected, "[] current 0"},
        {"delete selected", "aB[C]dE", deleteSelected, "[a]d"},
        {"delete selected, current kept", "A[b]Cd", deleteSelected, "[b]d"},
        {"delete unselected, none selected", "a[b]c", deleteUnselected, "a[b]c"},
        {"delete unselected, all selected: one deselected", "AB[C]D", deleteUnselected, "Ab[C]D"},
        {"delete unselected, all selected, current first", "[A]BC", deleteUnselected, "[a]bc"},
        {"delete unselected", "aB[C]dE", deleteUnselected, "b[C]E"},
        {"clear", "aB[C]", [](auto& l) { l.clear(); }, "[] current 0"},
    };
    for (const auto& c : cases) {
        PlaylistModel list;
        build(list, c.before);
        c.command(list);
        EXPECT_EQ(describe(list), c.after) << c.name;
    }
}

// The names the playlist file cannot hold stay out; the others go in, in their order.
TEST(PlaylistEditingTest, AddFilesLeavesOutNamesTheFileCannotHold) {
    struct Case {
        const char* what;
        const char* before;
        QList<QByteArray> files;
        const char* after;
        QList<QByteArray> refused;
    };
    // The refused names come back in the order given. If no name is left, the selection stays put,
    // as with an empty list of files; in the first case it moves to entry 0.
    const Case cases[] = {
        {"one among others", "a[b]", {"x", "y\rz", "w"}, "[A]bxw", {"y\rz"}},
        {"several, each kind",
         "",
         {"p\nq", "x", "r\x1a", "s\r\nt"},
         "[X]",
         {"p\nq", "r\x1a", "s\r\nt"}},
        {"only refused names: the list does not change", "a[b]", {"y\nz"}, "a[b]", {"y\nz"}},
    };
    for (const Case& c : cases) {
        PlaylistModel list;
        build(list, c.before);
        EXPECT_EQ(addFiles(list, c.files), c.refused) << c.what;
        EXPECT_EQ(describe(list), c.after) << c.what;
    }
}

// Delete unselected has no table of a hundred places: any number of entries goes.
TEST(PlaylistEditingTest, DeleteUnselectedHandlesManyEntries) {
    PlaylistModel list;
    QList<QByteArray> entries;
    for (int i = 0; i < 1000; ++i) {
        entries.append(QByteArray::number(i));
    }
    list.append(entries);
    list.setSelected(500, true);
    // The later of the two calls decides the current entry, so 998 is current.
    list.setSelected(998, true);
    deleteUnselected(list);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.text(0), "500");
    EXPECT_EQ(list.text(1), "998");
    EXPECT_EQ(list.currentIndex(), 1);
    // Kept but no longer selected: the command also deselects the entry before the current one, as
    // in aB[C]dE, which becomes b[C]E.
    EXPECT_FALSE(list.isSelected(0));
    EXPECT_TRUE(list.isSelected(1));
}

}  // namespace
