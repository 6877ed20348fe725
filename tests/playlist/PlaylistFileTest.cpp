/*
 * Checks how a playlist becomes bytes and back, in memory and on disk. Written entries end in CR
 * LF; the parser ends a line at CR, skips one LF right after it, keeps other LFs as content and
 * stops at byte 26. Table tests compare exact bytes, and further tests use a temporary folder to
 * cover long lines, raw file names, failures, interrupted saves and links. ReadPlaylist appends to
 * the list it is given, so a test that compares whole contents starts with an empty one. The last
 * two tests cover the file ending and the command line.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <random>

#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

using namespace playlist;

namespace {

QByteArray bytes(const char* text, size_t size) {
    return QByteArray(text, static_cast<qsizetype>(size));
}
// sizeof counts the closing NUL, hence the 1 taken off; a NUL inside the text is kept. This works
// on literals only, since for a pointer sizeof gives the pointer's own size.
#define B(literal) bytes(literal, sizeof(literal) - 1)

const QByteArray kGbName = B("D:\\\xb8\xe8\xc7\xfa\\\xd0\xc7\xb7\xab.mp3");  // D:\歌曲\星帆.mp3

QList<QByteArray> entriesOf(const PlaylistModel& list) {
    QList<QByteArray> entries;
    for (int i = 0; i < list.count(); ++i) {
        entries.append(list.text(i));
    }
    return entries;
}

QByteArray fileBytes(const QByteArray& path) {
    QFile file(QString::fromLocal8Bit(path));
    // The marker keeps a missing file apart from an empty one, which an empty list is expected to
    // produce.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void putFile(const QByteArray& path, const QByteArray& data) {
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The parser fed in pieces of `piece` bytes, as the reader feeds it chunks of a file.
QList<QByteArray> parseInPieces(const QByteArray& data, qsizetype piece) {
    PlaylistParser parser;
    QList<QByteArray> entries;
    std::vector<QByteArrayView> views;
    bool more = true;
    for (qsizetype at = 0; more && at < data.size(); at += piece) {
        views.clear();
        // The last piece may be shorter: 5 bytes in pieces of 2 go in as 2, 2 and 1. A false
        // result stops the feeding although bytes may be left.
        more =
            parser.feed(QByteArrayView(data).sliced(at, std::min(piece, data.size() - at)), views);
        for (auto view : views) {
            // A view does not own its bytes, so they are copied before the next piece is fed.
            entries.append(view.toByteArray());
        }
    }
    views.clear();
    parser.finish(views);
    for (auto view : views) {
        entries.append(view.toByteArray());
    }
    return entries;
}

class PlaylistFileTest : public ::testing::Test {
  protected:
    QByteArray path(const char* name) const { return QFile::encodeName(dir_.path()) + "/" + name; }
    QTemporaryDir dir_;
};

TEST_F(PlaylistFileTest, ReadsLinesByTheRules) {
    struct Case {
        const char* name;
        QByteArray data;
        QList<QByteArray> entries;
    };
    // In CR CR LF the first CR ends a, the second ends an empty line and takes the LF with it.
    // Where \x1a is followed by a or b, the literal is split, because the escape would otherwise
    // take that letter as a further hex digit.
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"empty line between", B("a\r\n\r\nb\r\n"), {"a", "", "b"}},
        {"no final line end", B("a\r\nb"), {"a", "b"}},
        {"CR alone ends a line", B("a\rb"), {"a", "b"}},
        {"LF alone stays in the entry", B("a\nb"), {B("a\nb")}},
        {"byte 26 ends the data",
         B("a\r\n\x1a"
           "b\r\n"),
         {"a"}},
        {"byte 26 inside a line",
         B("a\x1a"
           "b\r\n"),
         {"a"}},
        {"byte 26 first",
         B("\x1a"
           "a\r\n"),
         {}},
        {"CR CR LF", B("a\r\r\nb"), {"a", "", "b"}},
        {"only one LF skipped", B("a\r\n\n"), {"a", B("\n")}},
        {"line end only", B("\r\n"), {""}},
        {"final CR without LF", B("a\r"), {"a"}},
        {"final empty line", B("a\r\n\r\n"), {"a", ""}},
        {"LF first", B("\nb\r\n"), {B("\nb")}},
        {"GB2312 name", kGbName + "\r\n", {kGbName}},
        {"NUL and high bytes", B("a\0\xff\r\n"), {B("a\0\xff")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsePlaylist(c.data), c.entries) << c.name;
        // In pieces of 1 a CR and its LF arrive in separate calls, so the parser has to remember
        // the CR between them.
        for (qsizetype piece : {1, 2, 3}) {
            EXPECT_EQ(parseInPieces(c.data, piece), c.entries)
                << c.name << " in pieces of " << piece;
        }
    }
}

TEST_F(PlaylistFileTest, WritesEveryEntryWithCrLf) {
    struct Case {
        const char* name;
        QList<QByteArray> entries;
        QByteArray data;
    };
    const std::vector<Case> cases = {
        {"empty list: empty file", {}, ""},
        {"empty entry", {"a", "", "b"}, B("a\r\n\r\nb\r\n")},
        {"GB2312 name", {kGbName}, kGbName + "\r\n"},
        {"LF inside", {B("a\nb"), B("\n")}, B("a\nb\r\n\n\r\n")},
    };
    for (const auto& c : cases) {
        const QByteArray file = path("list.qyl");
        // The cases share one file, so a save must also shorten it: the last case writes 8 bytes
        // over the 18 of the one before.
        WritePlaylist(file, c.entries);
        EXPECT_EQ(fileBytes(file), c.data) << c.name;
        PlaylistModel list;
        ReadPlaylist(file, list);
        EXPECT_EQ(entriesOf(list), c.entries) << c.name;
        EXPECT_EQ(formatPlaylist(c.entries), c.data) << c.name;
        QByteArray blocks;
        PlaylistFormatter small([&](QByteArrayView block) { blocks.append(block); }, 3);
        for (const auto& entry : c.entries) {
            small.add(entry);
        }
        small.finish();
        EXPECT_EQ(blocks, c.data) << c.name << " in small blocks";
    }
}

TEST_F(PlaylistFileTest, RandomEntriesRoundTrip) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        QList<QByteArray> entries(static_cast<qsizetype>(random() % 20));
        for (auto& entry : entries) {
            entry.resize(static_cast<qsizetype>(random() % 40));
            for (auto& byte : entry) {
                // CR and byte 26 are drawn again because the reader would end a line or the data
                // there. LF stays in: without a CR before it, it is content, and after a line end
                // only the first LF is skipped.
                do {
                    byte = static_cast<char>(random());
                } while (byte == '\r' || byte == 26);
            }
        }
        WritePlaylist(path("random.qyl"), entries);
        PlaylistModel list;
        ReadPlaylist(path("random.qyl"), list);
        ASSERT_EQ(entriesOf(list), entries) << "round " << round;
    }
}

// A name the file can hold comes back from it as the one entry it was, between its neighbours.
TEST_F(PlaylistFileTest, TellsWhichNamesTheFileCanHold) {
    struct Case {
        const char* what;
        QByteArray name;
        bool holds;
    };
    // An LF is refused here although the parser keeps a lone one as content, so this rule is
    // stricter than the parser.
    const Case cases[] = {
        {"a plain name", "/music/a.mp3", true},
        {"GB2312 bytes", kGbName, true},
        {"blanks, tabs and other control bytes", B("/m/a b\t\x01\x1b\x7f.mp3"), true},
        {"an empty name", "", true},
        {"a CR", "/m/a\rb.mp3", false},
        {"an LF", "/m/a\nb.mp3", false},
        {"CR LF", "/m/a\r\nb.mp3", false},
        {"Ctrl-Z", "/m/a\x1a.mp3", false},
        {"a CR at the end", "/m/a.mp3\r", false},
        {"an LF at the start", "\n/m/a.mp3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listFileCanHold(c.name), c.holds);
        if (c.holds) {
            const QList<QByteArray> entries{"before", c.name, "after"};
            EXPECT_EQ(parsePlaylist(formatPlaylist(entries)), entries);
        }
    }
}

TEST_F(PlaylistFileTest, ReadsLinesAcrossTheReadersChunks) {
    // Has to equal the reader's own chunk size, or the CR and LF below no longer fall on either
    // side of a boundary.
    const qsizetype chunk = qsizetype{1} << 20;
    // Starts at offset 1 of the second chunk and ends 6 bytes into the fifth, so the line has to
    // be put together from four chunks.
    const QByteArray longLine(3 * chunk + 5, 'x');
    const QByteArray edge(chunk - 1, 'y');  // its CR ends one chunk, its LF starts the next
    putFile(path("long.qyl"), edge + "\r\n" + longLine + "\r\nz\r\n");
    PlaylistModel list;
    ReadPlaylist(path("long.qyl"), list);
    EXPECT_EQ(entriesOf(list), (QList<QByteArray>{edge, longLine, "z"}));
}

TEST_F(PlaylistFileTest, ReadingAppendsAndKeepsTheSelection) {
    putFile(path("two.qyl"), "c\r\nd\r\n");
    PlaylistModel list;
    list.append({"a", "b"});
    list.setSelected(1, true);
    ReadPlaylist(path("two.qyl"), list);
    EXPECT_EQ(entriesOf(list), (QList<QByteArray>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(list.selectedCount(), 1);
}

TEST_F(PlaylistFileTest, NamesInAnyEncodingOpen) {
    const QByteArray name = path("\xb8\xe8\xc7\xfa.qyl");
    WritePlaylist(name, QList<QByteArray>{kGbName});
    struct stat info {};
    // Looks the file up by its raw bytes; a read alone would also pass if saving and reading
    // changed the name in the same way.
    EXPECT_EQ(::stat(name.constData(), &info), 0);
    PlaylistModel list;
    ReadPlaylist(name, list);
    EXPECT_EQ(entriesOf(list), QList<QByteArray>{kGbName});
}

TEST_F(PlaylistFileTest, FailuresNameTheFileAndTheReason) {
    putFile(path("plain"), "not a folder");
    QDir(dir_.path()).mkdir("folder");
    ASSERT_EQ(::mkfifo(path("fifo.qyl").constData(), 0600), 0);
    struct Case {
        const char* name;
        std::function<void()> action;
        QByteArray file;
        const char* reason;
    };
    PlaylistModel list;
    const std::vector<Case> cases = {
        {"read a missing file", [&] { ReadPlaylist(path("missing.qyl"), list); },
         path("missing.qyl"), "No such file or directory"},
        {"read a folder", [&] { ReadPlaylist(path("folder"), list); }, path("folder"),
         "Is a directory"},
        // Would wait for a writer for good if it were opened as a file.
        {"read a fifo", [&] { ReadPlaylist(path("fifo.qyl"), list); }, path("fifo.qyl"),
         "不是普通文件"},
        {"write below a plain file", [&] { WritePlaylist(path("plain/x.qyl"), list); },
         path("plain/x.qyl"), "Not a directory"},
        {"write over a folder", [&] { WritePlaylist(path("folder"), list); }, path("folder"),
         "Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FileError& error) {
            const QString text = QString::fromUtf8(error.what());
            EXPECT_TRUE(text.contains(QString::fromLocal8Bit(c.file)))
                << c.name << ": " << error.what();
            EXPECT_TRUE(text.contains(c.reason)) << c.name << ": " << error.what();
        }
    }
    // Hidden files are listed so that a leftover temporary file would show; the folder and the
    // fifo do not count as QDir::Files.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
    EXPECT_EQ(list.count(), 0);
}

// A write that fails half-way (here: the process may not write files that large) leaves the
// previous file as it was and no temporary file behind.
TEST_F(PlaylistFileTest, FailedSaveLeavesThePreviousFile) {
    const QByteArray file = path("keep.qyl");
    putFile(file, "old entry\r\n");
    ::chmod(file.constData(), 0640);
    // 30000 entries of 100 bytes plus CR LF make 3,060,000 bytes, well over the limit of 1,048,576
    // set below.
    QList<QByteArray> entries(30000, QByteArray(100, 'n'));

    // By default this signal ends the process; ignored, it lets the write fail with an error
    // instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Just the soft limit drops, since an unprivileged process could not raise a lowered hard
    // limit again.
    small.rlim_cur = 1 << 20;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // EXPECT rather than ASSERT: the test must go on to restore the limit and the handler.
    EXPECT_THROW(WritePlaylist(file, entries), FileError);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(fileBytes(file), "old entry\r\n");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.qyl"});

    WritePlaylist(file, entries);  // without the limit it goes through, keeping the mode
    EXPECT_EQ(fileBytes(file).size(), 30000 * 102);
    struct stat info {};
    ::stat(file.constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(PlaylistFileTest, SaveThroughALinkReplacesItsTarget) {
    const QByteArray target = path("real.qyl");
    putFile(target, "old\r\n");
    ASSERT_EQ(::symlink(target.constData(), path("link.qyl").constData()), 0);
    WritePlaylist(path("link.qyl"), QList<QByteArray>{"new"});
    EXPECT_EQ(fileBytes(target), "new\r\n");
    // lstat does not follow links, so it shows whether the save put a plain file in the link's
    // place.
    struct stat info {};
    ::lstat(path("link.qyl").constData(), &info);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(PlaylistFileTest, SaveAddsTheExtensionUnlessPresent) {
    // A final .qyl in upper or lower case counts as present. The dot is needed, so qyl becomes
    // qyl.QYL, and a trailing blank is not trimmed, so mine.qyl with one still gets the ending.
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {"d:\\music\\mine", "d:\\music\\mine.QYL"},
        {"/music/mine", "/music/mine.QYL"},
        {"mine.qyl", "mine.qyl"},
        {"MINE.Qyl", "MINE.Qyl"},
        {".qyl", ".qyl"},
        {"qyl", "qyl.QYL"},
        {"", ".QYL"},
        {"mine.qyl ", "mine.qyl .QYL"},
        {"mine.mp3", "mine.mp3.QYL"},
        {"mine.qylx", "mine.qylx.QYL"},
        {"\xb8\xe8.qYL", "\xb8\xe8.qYL"},
    };
    for (const auto& [name, saved] : cases) {
        EXPECT_EQ(withPlaylistExtension(name), saved) << name.constData();
    }
}

TEST_F(PlaylistFileTest, CommandLineNamesAPlaylist) {
    struct Case {
        QByteArray paramLine;
        bool playlist;
        QByteArray trimmed;
    };
    // The ending is judged on the untrimmed line: /m/x.qyl followed by a blank names no playlist,
    // though trimming leaves /m/x.qyl. Trimming takes blanks and control bytes off both ends and
    // leaves the blank inside "my list" alone.
    const std::vector<Case> cases = {
        {"", false, ""},
        {" /m/x.QYL", true, "/m/x.QYL"},
        {" /m/x.qyl", true, "/m/x.qyl"},
        {" /m/my list.Qyl", true, "/m/my list.Qyl"},
        {" /m/x.mp3", false, "/m/x.mp3"},
        {" qyl", false, "qyl"},
        {" /m/x.qyl ", false, "/m/x.qyl"},
        {B(" \t\x01/m/\xb8\xe8.qyl\r\n\x1f "), false, B("/m/\xb8\xe8.qyl")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(namesPlaylist(c.paramLine), c.playlist) << c.paramLine.constData();
        EXPECT_EQ(trimmedParamLine(c.paramLine), c.trimmed) << c.paramLine.constData();
    }
}

}  // namespace
