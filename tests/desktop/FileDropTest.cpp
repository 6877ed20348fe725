/*
 * Checks how dropped data becomes file names and what each window does with them. droppedFileNames
 * turns the URLs of a drop into raw byte names, leaving out what is not a local file.
 * mainWindowDropKind and playlistDrop then work on such names alone, so their tests use made-up
 * paths and need no files on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "desktop/FileDrop.h"

namespace {

using desktop::MainWindowDropKind;

// The caller owns the returned object; the loop below puts it in a unique_ptr.
QMimeData* dropOf(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

TEST(FileDropTest, KeepsLocalFilesAsTheirBytesInTheDropsOrder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Expected names are bytes, so the folder's path is encoded in the way Qt encodes file names
    // for the system.
    const QByteArray base = QFile::encodeName(folder.path());
    // This folder has to exist for the case that leaves folders out. The media files are never
    // created, so a name with nothing on disk behind it must still be kept.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("a folder")));
    // A name that is not UTF-8: GB2312 bytes, as an old disk gives them.
    const QByteArray gbName = base + "/\xb8\xe8\xc7\xfa.mp3";

    struct Case {
        const char* what;
        QList<QUrl> urls;
        QList<QByteArray> expected;
    };
    // Percent escapes are decoded to bytes, so "/a%0D%0Ab%1A.mp3" yields a name with a real line
    // break and Ctrl-Z in it. An unusable URL normally drops out alone and the others keep their
    // order. A NUL in a file URL is different: it empties the whole result, even with a good c.wav
    // beside it. In an http address the NUL does no such thing, because that URL is left out
    // anyway.
    const Case cases[] = {
        {"one file", {QUrl::fromLocalFile(folder.filePath("a.mp3"))}, {base + "/a.mp3"}},
        {"several files keep their order",
         {QUrl::fromLocalFile(folder.filePath("b.mp3")),
          QUrl::fromLocalFile(folder.filePath("a.mp3"))},
         {base + "/b.mp3", base + "/a.mp3"}},
        {"blanks and Chinese letters",
         {QUrl::fromLocalFile(folder.filePath("我的 歌.mp3"))},
         {base + "/" + QByteArray("我的 歌.mp3")}},
        {"bytes that are not UTF-8 come back unchanged",
         {QUrl::fromEncoded("file://" + gbName.toPercentEncoding("/"))},
         {gbName}},
        {"a file on this machine named by its host",
         {QUrl::fromEncoded("file://localhost" + base + "/a.mp3")},
         {base + "/a.mp3"}},
        {"a file on another machine is left out",
         {QUrl::fromEncoded("file://server/share/a.mp3")},
         {}},
        {"a percent-encoded URL",
         {QUrl(QStringLiteral("file://") + folder.path() + QStringLiteral("/x%20y.mp3"))},
         {base + "/x y.mp3"}},
        {"web addresses are left out",
         {QUrl(QStringLiteral("https://example.org/a.mp3")),
          QUrl::fromLocalFile(folder.filePath("a.mp3")), QUrl(QStringLiteral("sftp://host/b.mp3"))},
         {base + "/a.mp3"}},
        {"folders are left out",
         {QUrl::fromLocalFile(folder.filePath("a folder")),
          QUrl::fromLocalFile(folder.filePath("c.wav"))},
         {base + "/c.wav"}},
        {"line breaks and Ctrl-Z stay in the name: the main window plays such a file",
         {QUrl::fromEncoded("file://" + base + "/a%0D%0Ab%1A.mp3")},
         {base + "/a\r\nb\x1a.mp3"}},
        // The system would open "/a.mp3" for "/a.mp3%00.txt".
        {"a NUL in a name refuses the whole drop",
         {QUrl::fromLocalFile(folder.filePath("c.wav")),
          QUrl::fromEncoded("file://" + base + "/a.mp3%00.txt")},
         {}},
        {"a NUL in an address of another scheme is left out with it",
         {QUrl(QStringLiteral("http://h/a%00.mp3")), QUrl::fromLocalFile(folder.filePath("c.wav"))},
         {base + "/c.wav"}},
        {"only other schemes give nothing", {QUrl(QStringLiteral("http://h/a.mp3"))}, {}},
        {"an empty URL gives nothing", {QUrl()}, {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMimeData> data(dropOf(c.urls));
        EXPECT_EQ(desktop::droppedFileNames(*data), c.expected) << c.what;
    }
}

TEST(FileDropTest, ADropWithoutURLsGivesNothing) {
    QMimeData text;
    // A path given as plain text is not taken for a dropped file.
    text.setText(QStringLiteral("/music/a.mp3"));
    EXPECT_TRUE(desktop::droppedFileNames(text).isEmpty());
    QMimeData garbage;
    // The length is given because the data starts with a NUL byte, where a plain C string would
    // end.
    garbage.setData(QStringLiteral("text/uri-list"), QByteArray("\x00\xff\xfe::://\r\n", 10));
    EXPECT_TRUE(desktop::droppedFileNames(garbage).isEmpty());
}

// Only the number of names decides: a single playlist gives OpenOne just as a single media file
// does.
TEST(FileDropTest, MainWindowOpensOneOrSeveral) {
    EXPECT_EQ(desktop::mainWindowDropKind({}), MainWindowDropKind::Nothing);
    EXPECT_EQ(desktop::mainWindowDropKind({"/a.mp3"}), MainWindowDropKind::OpenOne);
    EXPECT_EQ(desktop::mainWindowDropKind({"/a.qyl"}), MainWindowDropKind::OpenOne);
    EXPECT_EQ(desktop::mainWindowDropKind({"/a.mp3", "/b.mp3"}), MainWindowDropKind::OpenSeveral);
}

TEST(FileDropTest, PlaylistWindowReadsTheFirstListAndAddsTheOtherFiles) {
    struct Case {
        const char* what;
        QList<QByteArray> names;
        // Empty when no name ends in the playlist suffix.
        std::optional<QByteArray> read;
        QList<QByteArray> add;
    };
    // The first name ending in ".qyl", in any letter case, is the list to read, wherever it stands
    // in the drop. Further lists are neither read nor added: "/1.qyl" and "/2.qyl" give "/1.qyl"
    // and nothing to add. The dot is part of the suffix, so "/qyl" counts as an ordinary file,
    // while ".qyl" alone counts as a list.
    const Case cases[] = {
        {"nothing", {}, std::nullopt, {}},
        {"media files are added in order",
         {"/b.mp3", "/a.wav"},
         std::nullopt,
         {"/b.mp3", "/a.wav"}},
        {"a playlist is read", {"/l.qyl"}, "/l.qyl", {}},
        {"the playlist suffix in any case", {"/L.QYL"}, "/L.QYL", {}},
        {"mixed case", {"/l.QyL"}, "/l.QyL", {}},
        {"a list and files", {"/a.mp3", "/l.qyl", "/b.mp3"}, "/l.qyl", {"/a.mp3", "/b.mp3"}},
        {"of several lists the first", {"/1.qyl", "/2.qyl"}, "/1.qyl", {}},
        {"qyl inside a name is no list",
         {"/a.qyl.mp3", "/qyl"},
         std::nullopt,
         {"/a.qyl.mp3", "/qyl"}},
        {"a name that is only the suffix", {".qyl"}, ".qyl", {}},
    };
    for (const Case& c : cases) {
        const desktop::PlaylistDrop drop = desktop::playlistDrop(c.names);
        EXPECT_EQ(drop.playlistToRead, c.read) << c.what;
        EXPECT_EQ(drop.filesToAdd, c.add) << c.what;
    }
}

}  // namespace
