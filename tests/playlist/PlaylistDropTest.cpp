/*
 * Simulates drags onto the playlist window and checks what lands in the list. drop() sends the
 * window a drag-enter event and then the drop, and returns whether the drop was accepted. The
 * tests then compare entries(), the list's raw bytes, with the expected names and look at what the
 * rig's dialogs recorded. Within a test the list carries over from one drop to the next unless it
 * is cleared.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "support/MainWindowRig.h"

// Files dragged from the file manager onto the playlist window.

namespace {

class PlaylistDropTest : public ::testing::Test {
  protected:
    PlaylistDropTest() : rig_(options()) {}

    static testsupport::MainWindowRig::Options options() {
        testsupport::MainWindowRig::Options options;
        options.playlistWindow = true;
        return options;
    }

    QByteArray path(const char* name) const { return QFile::encodeName(dir_.filePath(name)); }
    void putFile(const char* name, const QByteArray& data) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // Drops `urls` on the playlist window; true when it took them.
    bool drop(const QList<QUrl>& urls) {
        // Both events keep a pointer to this object and do not own it, so it has to outlive them.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(200, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(rig_.playlistWindow.get(), &enter);
        QDropEvent dropped(QPointF(200, 100), Qt::CopyAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(rig_.playlistWindow.get(), &dropped);
        // The window must not welcome a drag it then refuses, nor the reverse.
        EXPECT_EQ(enter.isAccepted(), dropped.isAccepted());
        // Lets work the drop may have queued finish before the caller looks at the list.
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }
    QUrl url(const char* name) const { return QUrl::fromLocalFile(dir_.filePath(name)); }

    QList<QByteArray> entries() const {
        QList<QByteArray> list;
        for (int i = 0; i < rig_.playlist.count(); ++i) {
            list.append(rig_.playlist.text(i));
        }
        return list;
    }

    QTemporaryDir dir_;
    testsupport::MainWindowRig rig_;
};

TEST_F(PlaylistDropTest, DroppedFilesAreAddedAndAPlaylistIsRead) {
    putFile("list.qyl", "/m/x.mp3\r\n/m/y.mp3\r\n");
    putFile("other.QYL", "/m/z.mp3\r\n");
    struct Case {
        const char* name;
        QList<QUrl> urls;
        QList<QByteArray> expected;
    };
    // b.mp3, a.wav and c.mp3 are not created: media names go in without the file being there.
    // Reading a playlist removes /m/old.mp3 from the list, and in the last case list.qyl is
    // neither read nor appended as an entry.
    const Case cases[] = {
        {"media files are appended in the drop's order",
         {url("b.mp3"), url("a.wav")},
         {"/m/old.mp3", path("b.mp3"), path("a.wav")}},
        {"a playlist replaces the list", {url("list.qyl")}, {"/m/x.mp3", "/m/y.mp3"}},
        {"a playlist is read first, the other files are appended after it",
         {url("c.mp3"), url("list.qyl")},
         {"/m/x.mp3", "/m/y.mp3", path("c.mp3")}},
        {"of two playlists only the first is read",
         {url("other.QYL"), url("list.qyl")},
         {"/m/z.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig_.playlist.clear();
        rig_.playlist.append(QByteArray("/m/old.mp3"));
        EXPECT_TRUE(drop(c.urls));
        EXPECT_EQ(entries(), c.expected);
    }
    // Added entries select the first one, as the add command does.
    rig_.playlist.clear();
    EXPECT_TRUE(drop({url("b.mp3")}));
    EXPECT_EQ(rig_.playlist.currentIndex(), 0);
    EXPECT_TRUE(rig_.playlist.isSelected(0));
    EXPECT_TRUE(rig_.dialogs.fileRequests.isEmpty());
}

TEST_F(PlaylistDropTest, OnlyLocalFilesAreTaken) {
    rig_.playlist.append(QByteArray("/m/old.mp3"));
    // The .qyl ending does not help a remote URL: without a local path it is refused.
    EXPECT_FALSE(drop({QUrl("https://example.com/a.mp3"), QUrl("ftp://host/list.qyl")}));
    EXPECT_FALSE(drop({QUrl::fromLocalFile(dir_.path())}));
    EXPECT_EQ(entries(), QList<QByteArray>{"/m/old.mp3"});
    // One usable file is enough for the drop to count as taken; the remote URL beside it is left
    // out.
    EXPECT_TRUE(drop({QUrl("https://example.com/a.mp3"), url("b.mp3")}));
    EXPECT_EQ(entries(), (QList<QByteArray>{"/m/old.mp3", path("b.mp3")}));
}

// Names the playlist file cannot hold are told in a box and the rest of the drop goes in; a NUL
// in any name refuses the whole drop, which would otherwise add another file's name.
TEST_F(PlaylistDropTest, NamesTheListCannotHoldAreRefused) {
    rig_.playlist.append(QByteArray("/m/old.mp3"));
    // %0A decodes to a line feed, so the dropped name is a, LF, b.mp3.
    const QUrl withLineBreak = QUrl::fromEncoded("file://" + path("a%0Ab.mp3"));
    EXPECT_TRUE(drop({url("c.mp3"), withLineBreak}));
    EXPECT_EQ(entries(), (QList<QByteArray>{"/m/old.mp3", path("c.mp3")}));
    ASSERT_EQ(rig_.dialogs.messages.size(), 1);
    EXPECT_TRUE(rig_.dialogs.messages.first().text.endsWith("“" + QFile::decodeName(path("a")) +
                                                            "␊b.mp3”"));

    // d.mp3 would be fine alone but stays out too, and the message count remains 1: this refusal
    // opens no box.
    EXPECT_FALSE(drop({url("d.mp3"), QUrl::fromEncoded("file://" + path("c.mp3%00.txt"))}));
    EXPECT_EQ(entries(), (QList<QByteArray>{"/m/old.mp3", path("c.mp3")}));
    EXPECT_EQ(rig_.dialogs.messages.size(), 1);
}

// A dropped playlist that cannot be read is reported as the read command reports it.
TEST_F(PlaylistDropTest, UnreadablePlaylistIsReported) {
    rig_.playlist.append(QByteArray("/m/old.mp3"));
    // Taking the drop and reading the file are separate: the drop counts as accepted though the
    // read fails.
    EXPECT_TRUE(drop({url("missing.qyl")}));
    ASSERT_EQ(rig_.dialogs.errors.size(), 1);
    EXPECT_TRUE(rig_.dialogs.errors.first().contains("missing.qyl"));
    // The old entry is gone although nothing replaced it.
    EXPECT_EQ(rig_.playlist.count(), 0);
}

}  // namespace
