/*
 * Checks in-memory edits of an association list byte by byte. Each case of the first test parses a
 * text, applies one edit through a small callable, and compares both the reported change and the
 * bytes that come out. The second test covers lookups where several groups share a name. No file
 * is read, so each list starts from the literal text of its case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "association/MimeAppsList.h"

using association::MimeAppsList;

namespace {

const QByteArray kDefault = "Default Applications";
const QByteArray kAdded = "Added Associations";
const QByteArray kType = "audio/mpeg";
const QByteArray kUs = "xingfan-player.desktop";

// Each operation changes exactly the lines it names, wherever the groups stand and however
// often they occur; every other byte comes back as it was.
TEST(MimeAppsListTest, OperationsChangeOnlyTheirOwnLines) {
    using Op = std::function<bool(MimeAppsList&)>;
    // The operations share one group, type and program, so a case differs only in its text and the
    // edit it picks. First moves a listed program to the front, while Last leaves a listed one
    // where it stands and reports no change.
    const Op addFirst = [](MimeAppsList& l) {
        return l.add(kAdded, kType, kUs, MimeAppsList::Place::First);
    };
    const Op addLast = [](MimeAppsList& l) {
        return l.add(kAdded, kType, kUs, MimeAppsList::Place::Last);
    };
    const Op remove = [](MimeAppsList& l) { return l.remove(kAdded, kType, kUs); };
    const Op dropEmpty = [](MimeAppsList& l) { return l.removeGroupIfEmpty(kAdded); };
    // `after` holds the whole text, so a stray change anywhere shows. An entry whose only program
    // is removed goes as a whole line, and a new entry takes the line end its group uses. A text
    // without a last line end still has none afterwards: "# only a comment" gains one only because
    // a group now follows it.
    const struct {
        const char* name;
        QByteArray before;
        Op op;
        bool changed;
        QByteArray after;
    } cases[] = {
        {"first: moved to the front of the first entry",
         "[Added Associations]\n"
         "audio/mpeg=vlc.desktop;xingfan-player.desktop;\n[Added Associations]\naudio/mpeg=a;\n",
         addFirst, true,
         "[Added Associations]\naudio/mpeg=xingfan-player.desktop;vlc.desktop;\n"
         "[Added Associations]\naudio/mpeg=a;\n"},
        {"last: already listed", "[Added Associations]\naudio/mpeg=xingfan-player.desktop;vlc;\n",
         addLast, false, "[Added Associations]\naudio/mpeg=xingfan-player.desktop;vlc;\n"},
        {"an entry in a later group of that name",
         "[Added Associations]\nx=y;\n[Other]\n"
         "audio/mpeg=a;\n[Added Associations]\n audio/mpeg = b ; \r\n",
         addLast, true,
         "[Added Associations]\nx=y;\n[Other]\naudio/mpeg=a;\n[Added Associations]\n"
         "audio/mpeg=b;xingfan-player.desktop;\r\n"},
        {"a new entry before the blank lines that end the group",
         "[Added Associations]\r\nx=y;\r\n\r\n\r\n[Other]\r\n", addFirst, true,
         "[Added Associations]\r\nx=y;\r\naudio/mpeg=xingfan-player.desktop;\r\n\r\n\r\n"
         "[Other]\r\n"},
        {"a new group at the end of a list without a last line end", "# only a comment", addLast,
         true, "# only a comment\n[Added Associations]\naudio/mpeg=xingfan-player.desktop;"},
        {"comments and headers are no entries",
         "[Added Associations]\n#audio/mpeg=a;\n[audio/mpeg=b]\n", addLast, true,
         "[Added Associations]\n#audio/mpeg=a;\naudio/mpeg=xingfan-player.desktop;\n"
         "[audio/mpeg=b]\n"},
        {"remove: from every entry of every group of that name",
         "[Added Associations]\naudio/mpeg=xingfan-player.desktop;\naudio/mpeg=a;"
         "xingfan-player.desktop;\n[Default Applications]\naudio/mpeg=xingfan-player.desktop;\n"
         "[Added Associations]\naudio/mpeg=xingfan-player.desktop;b;\n",
         remove, true,
         "[Added Associations]\naudio/mpeg=a;\n[Default Applications]\n"
         "audio/mpeg=xingfan-player.desktop;\n[Added Associations]\naudio/mpeg=b;\n"},
        {"remove: not listed", "[Added Associations]\naudio/mpeg=a;\n", remove, false,
         "[Added Associations]\naudio/mpeg=a;\n"},
        {"empty groups go, a group with a comment stays",
         "[Added Associations]\n\n[Added Associations]\n# mine\n[Other]\n[Added Associations]",
         dropEmpty, true, "\n[Added Associations]\n# mine\n[Other]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MimeAppsList list = MimeAppsList::parse(c.before);
        // The unedited list must give back its input first; otherwise a parsing error would look
        // like an error of the edit.
        EXPECT_EQ(list.toBytes(), c.before);
        EXPECT_EQ(c.op(list), c.changed);
        EXPECT_EQ(list.toBytes(), c.after);
    }
}

TEST(MimeAppsListTest, EntriesComeFromTheFirstGroupThatListsTheType) {
    const MimeAppsList list = MimeAppsList::parse(
        "[Default Applications]\ntext/plain=gedit;\n[Added Associations]\naudio/mpeg=;;\n"
        "[Default Applications]\naudio/mpeg= vlc.desktop ;mpv.desktop\naudio/mpeg=late;\n");
    // The first group of this name lists only text/plain, so the second one answers. Its value "
    // vlc.desktop ;mpv.desktop" gives two trimmed names, and the repeated key with `late` is
    // ignored.
    EXPECT_EQ(list.entries(kDefault, kType), (QList<QByteArray>{"vlc.desktop", "mpv.desktop"}));
    // The value ";;" holds separators but no names, so the result is an empty list.
    EXPECT_EQ(list.entries(kAdded, kType), QList<QByteArray>());
    EXPECT_TRUE(list.hasGroup(kAdded));
    EXPECT_FALSE(list.hasGroup("Removed Associations"));
    EXPECT_FALSE(list.isBlank());
    EXPECT_TRUE(MimeAppsList::parse(" \n\t\r\n").isBlank());
}

}  // namespace
