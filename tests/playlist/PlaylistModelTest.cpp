/*
 * Checks the list model: entry texts kept as bytes, a selected flag for each entry, one current
 * index and a revision number. Rules are tested on lists written as strings, where a capital is a
 * selected entry and brackets hold the current one; build() sets up the list, an action changes it
 * and describe() gives it back in that form. Selecting an entry also makes it current, while
 * deselecting it or setting the current index leaves the other state alone. Further tests cover
 * index errors, the signals sent to a view and the counting of changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ListState.h"
#include "playlist/PlaylistModel.h"

using playlist::ListIndexError;
using playlist::PlaylistModel;
using playlisttest::build;
using playlisttest::describe;

namespace {

struct RuleCase {
    const char* name;
    const char* before;
    std::function<void(PlaylistModel&)> action;
    const char* after;
};

TEST(PlaylistModelTest, FollowsTheListRules) {
    // If the current entry goes, the nearest kept entry before it becomes current, or entry 0 if
    // there is none: in aB[C]dE removing the selected takes B, C and E, and a becomes current. To
    // setSelected(), index -1 stands for the whole list and leaves the current index alone.
    const std::vector<RuleCase> cases = {
        {"select makes current, others keep flags", "abCde",
         [](auto& l) {
             l.setSelected(3, true);
             // Moves the current index from 3 to 1; entry 3 keeps its flag.
             l.setSelected(1, true);
         },
         "a[B]CDe"},
        {"select an already selected entry moves current", "[A]bC",
         [](auto& l) { l.setSelected(2, true); }, "Ab[C]"},
        {"deselect the current entry leaves it current", "a[B]c",
         [](auto& l) { l.setSelected(1, false); }, "a[b]c"},
        {"deselect another entry leaves current", "A[B]c", [](auto& l) { l.setSelected(0, false); },
         "a[B]c"},
        {"select -1 sets every flag, current stays", "ab[c]d",
         [](auto& l) { l.setSelected(-1, true); }, "AB[C]D"},
        {"deselect -1 clears every flag, current stays", "AB[C]d",
         [](auto& l) { l.setSelected(-1, false); }, "ab[c]d"},
        {"append is unselected and keeps current", "a[B]",
         [](auto& l) { l.append(QByteArray("c")); }, "a[B]c"},
        {"append after clear: entry 0 current", "ab[c]de",
         [](auto& l) {
             // Without the reset to 0 the old index 2 would lie outside the new list of two
             // entries.
             l.clear();
             l.append(QByteArray("x"));
             l.append(QByteArray("y"));
         },
         "[x]y"},
        {"clear sets current to 0", "abcd[E]", [](auto& l) { l.clear(); }, "[] current 0"},
        {"insert puts an unselected entry before i", "A[b]C", [](auto& l) { l.insert(1, "x"); },
         "Ax[b]C"},
        {"insert at the end", "[A]", [](auto& l) { l.insert(1, "x"); }, "[A]x"},
        {"insert into an empty list", "", [](auto& l) { l.insert(0, "x"); }, "[x]"},
        {"delete removes the flag, later entries shift", "aB[c]D", [](auto& l) { l.remove(1); },
         "a[c]D"},
        {"delete the current entry: the one before it", "ab[C]d", [](auto& l) { l.remove(2); },
         "a[b]d"},
        {"delete the first current entry", "[A]bc", [](auto& l) { l.remove(0); }, "[b]c"},
        {"delete the last entry", "[a]", [](auto& l) { l.remove(0); }, "[] current 0"},
        {"remove the selected in one pass", "AbC[d]E", [](auto& l) { l.removeWhere(true); },
         "b[d]"},
        {"remove selected, current among them", "aB[C]dE", [](auto& l) { l.removeWhere(true); },
         "[a]d"},
        {"remove the unselected in one pass", "aB[C]dE", [](auto& l) { l.removeWhere(false); },
         "B[C]E"},
        {"remove all", "AB[C]", [](auto& l) { l.removeWhere(true); }, "[] current 0"},
        {"range select keeps current", "[a]bcde", [](auto& l) { l.setSelectedRange(3, 1, true); },
         "[a]BCDe"},
        {"move current without flags", "A[b]c", [](auto& l) { l.setCurrentIndex(2); }, "Ab[c]"},
        {"take into an empty list: unselected, entry 0 current", "",
         [](auto& l) {
             PlaylistModel source;
             build(source, "aB[c]");
             // The source is emptied, and its flags and current index are not carried over, so B
             // arrives as b and entry 0 is current.
             l.takeEntries(source);
             EXPECT_EQ(describe(source), "[] current 0");
         },
         "[a]bc"},
        {"take into a list appends and keeps current", "x[Y]",
         [](auto& l) {
             PlaylistModel source;
             build(source, "a[B]");
             l.takeEntries(source);
             EXPECT_EQ(describe(source), "[] current 0");
         },
         "x[Y]ab"},
        {"take nothing", "[a]",
         [](auto& l) {
             PlaylistModel source;
             l.takeEntries(source);
         },
         "[a]"},
    };
    for (const auto& c : cases) {
        PlaylistModel list;
        build(list, c.before);
        c.action(list);
        EXPECT_EQ(describe(list), c.after) << c.name;
        // The model's count is compared with a recount of the flags, so an action that changes one
        // without the other fails.
        int selected = 0;
        for (int i = 0; i < list.count(); ++i) {
            selected += list.isSelected(i) ? 1 : 0;
        }
        EXPECT_EQ(list.selectedCount(), selected) << c.name;
    }
}

TEST(PlaylistModelTest, IndexOutsideTheListIsAnError) {
    // The list has three entries, so 3 is the first index refused. insert() may also put an entry
    // at the end and so refuses from 4 on. -1 means the whole list to setSelected() but is an
    // error for text().
    const std::vector<std::pair<const char*, std::function<void(PlaylistModel&)>>> cases = {
        {"text of 0 in an empty list",
         [](auto& l) {
             l.clear();
             (void)l.text(0);
         }},
        {"text past the end", [](auto& l) { (void)l.text(3); }},
        {"text of -1", [](auto& l) { (void)l.text(-1); }},
        {"select past the end", [](auto& l) { l.setSelected(3, true); }},
        {"deselect past the end", [](auto& l) { l.setSelected(3, false); }},
        {"select -2", [](auto& l) { l.setSelected(-2, true); }},
        {"is selected past the end", [](auto& l) { (void)l.isSelected(3); }},
        {"insert past the end", [](auto& l) { l.insert(4, "x"); }},
        {"delete past the end", [](auto& l) { l.remove(3); }},
        {"current past the end", [](auto& l) { l.setCurrentIndex(3); }},
    };
    for (const auto& [name, action] : cases) {
        PlaylistModel list;
        build(list, "a[B]c");
        EXPECT_THROW(action(list), ListIndexError) << name;
    }
    PlaylistModel empty;
    // Selecting the whole of an empty list has nothing to do and is no index error.
    EXPECT_NO_THROW(empty.setSelected(-1, true)) << "-1 on an empty list";
}

TEST(PlaylistModelTest, KeepsTextsAsBytesThroughEdits) {
    PlaylistModel list;
    const QByteArray gb("\xb8\xe8\xc7\xfa.mp3");  // 歌曲 in GB2312
    const QByteArray big(300000, 'x');
    // The explicit sizes keep the NUL in the last text, where a plain C string would stop at once.
    list.append({gb, QByteArray(), big, QByteArray("a\nb", 3), QByteArray("\0z", 2)});
    for (int round = 0; round < 50; ++round) {  // churn so that the texts are compacted
        // 50 rounds push 5,000,000 bytes through the model, far more than the roughly 300,000 that
        // stay.
        list.append(QByteArray(100000, 'y'));
        list.remove(list.count() - 1);
    }
    // Takes out the empty entry, so the later ones move up: the big text goes from 2 to 1.
    list.remove(1);
    EXPECT_EQ(list.text(0), gb);
    EXPECT_EQ(list.text(1), big);
    EXPECT_EQ(list.text(2), QByteArray("a\nb", 3));
    EXPECT_EQ(list.text(3), QByteArray("\0z", 2));
    EXPECT_EQ(list.data(list.index(0), PlaylistModel::BytesRole).toByteArray(), gb);
    // BytesRole above gives the stored bytes; the default display role gives them decoded from
    // GB2312.
    EXPECT_EQ(list.data(list.index(0)).toString(), QString::fromUtf8("歌曲.mp3"));
}

TEST(PlaylistModelTest, TellsTheViewWhatChanged) {
    PlaylistModel list;
    build(list, "a[b]cd");
    std::vector<int> changedRows;
    // Connected after build(), so that signals from the set-up are not recorded.
    QObject::connect(&list, &PlaylistModel::dataChanged,
                     [&](const QModelIndex& first, const QModelIndex& last) {
                         for (int row = first.row(); row <= last.row(); ++row) {
                             changedRows.push_back(row);
                         }
                     });
    list.setSelected(3, true);
    // Row 1 stops being current and row 3 becomes selected and current; row 2 must not appear. A
    // set is compared because a row may be reported more than once.
    EXPECT_EQ(std::set<int>(changedRows.begin(), changedRows.end()), (std::set<int>{1, 3}));
    EXPECT_TRUE(list.data(list.index(3), PlaylistModel::CurrentRole).toBool());
    EXPECT_FALSE(list.data(list.index(1), PlaylistModel::CurrentRole).toBool());
    EXPECT_TRUE(list.data(list.index(3), PlaylistModel::SelectedRole).toBool());
}

// A list read elsewhere arrives as rows inserted, and its texts live on after its source is gone.
TEST(PlaylistModelTest, TakenEntriesArriveAsInsertedRows) {
    PlaylistModel list;
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(
        &list, &PlaylistModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
    {
        // Destroyed before the texts are read, so the list must not depend on the source.
        PlaylistModel source;
        source.append(QList<QByteArray>{"/m/a.mp3", "", "/m/c.mp3"});
        list.takeEntries(source);
    }
    // One signal for three rows, first 0 and last 2, not one for each entry.
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 2}}));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.text(0), "/m/a.mp3");
    EXPECT_EQ(list.text(1), "");
    EXPECT_EQ(list.data(list.index(2)).toString(), "/m/c.mp3");
}

}  // namespace

namespace {

// The exit decides by the revision whether the user changed the entries since a failed load.
TEST(PlaylistModelTest, RevisionGrowsWithEveryChangeOfTheEntriesOnly) {
    struct Case {
        const char* name;
        const char* before;
        std::function<void(PlaylistModel&)> action;
        bool changesEntries;
    };
    // What counts is whether the entries really change: adding an empty entry raises the revision,
    // while appending nothing, removing the selected when none is or clearing an empty list does
    // not.
    const std::vector<Case> cases = {
        {"append", "ab", [](auto& l) { l.append(QByteArray("c")); }, true},
        {"append several", "",
         [](auto& l) {
             l.append(QList<QByteArray>{"a", "b"});
         },
         true},
        {"insert", "ab", [](auto& l) { l.insert(1, "c"); }, true},
        {"remove", "ab", [](auto& l) { l.remove(0); }, true},
        {"remove the selected", "aBc", [](auto& l) { l.removeWhere(true); }, true},
        {"clear", "ab", [](auto& l) { l.clear(); }, true},
        {"an empty entry", "", [](auto& l) { l.append(QByteArray()); }, true},
        {"select", "ab", [](auto& l) { l.setSelected(1, true); }, false},
        {"select all", "ab", [](auto& l) { l.setSelectedRange(0, 1, true); }, false},
        {"move the current entry", "ab", [](auto& l) { l.setCurrentIndex(1); }, false},
        {"append nothing", "ab", [](auto& l) { l.append(QList<QByteArray>{}); }, false},
        {"remove the selected when none is", "ab", [](auto& l) { l.removeWhere(true); }, false},
        {"clear an empty list", "", [](auto& l) { l.clear(); }, false},
        {"take the entries of another list", "",
         [](auto& l) {
             PlaylistModel source;
             build(source, "ab");
             l.takeEntries(source);
         },
         true},
    };
    for (const auto& c : cases) {
        PlaylistModel list;
        build(list, c.before);
        // Read after build(), which may raise the revision itself.
        const quint64 before = list.revision();
        c.action(list);
        if (c.changesEntries) {
            // The size of the step is left open; growing is enough.
            EXPECT_GT(list.revision(), before) << c.name;
        } else {
            EXPECT_EQ(list.revision(), before) << c.name;
        }
    }
}

}  // namespace
