// Metadata from the file's tags, which are read off the GUI thread and announced when they
// arrive.
#include <thread>

#include "desktop/MprisServiceFixture.h"

namespace {

using namespace mpristest;

desktop::TrackTags titled(const char* title) {
    desktop::TrackTags tags;
    tags.title = QString::fromUtf8(title);
    return tags;
}

class MprisTagsTest : public MprisServiceTest {
  protected:
    // Makes `fileName` the current file and lets the service see it.
    void changeTrack(const QByteArray& fileName) {
        controls_.current.fileName = fileName;
        service_->refresh();
    }

    // The Metadata of every PropertiesChanged so far.
    QList<QVariantMap> announcedMetadata() const {
        QList<QVariantMap> all;
        for (const BusListener::Change& change : listener_.changes) {
            if (change.changed.contains("Metadata")) {
                all.append(qdbus_cast<QVariantMap>(change.changed.value("Metadata")));
            }
        }
        return all;
    }

    bool announcedTitle(const QString& title) const {
        const QList<QVariantMap> all = announcedMetadata();
        return !all.isEmpty() && all.last().value("xesam:title").toString() == title;
    }
};

TEST_F(MprisTagsTest, MetadataComesFromTheTagsOnceTheyAreRead) {
    // A PNG's signature is all the service looks at.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(100, 'p');
    desktop::TrackTags tagged = titled("标题");
    tagged.artist = QStringLiteral("Artist");
    tagged.album = QStringLiteral("Album");
    tagged.trackNumber = 7;
    tagged.picture = picture;
    controls_.tags->put("/music/tagged.mp3", tagged);
    desktop::TrackTags notAPicture = titled("HTML");
    notAPicture.picture = "<html>";
    controls_.tags->put("/music/html.mp3", notAPicture);

    // Until the tags are read, Metadata holds what the name and the length tell.
    controls_.tags->hold();
    changeTrack("/music/tagged.mp3");
    QVariantMap map = metadata();
    EXPECT_EQ(map.value("xesam:title").toString(), QStringLiteral("tagged.mp3"));
    EXPECT_EQ(map.value("xesam:url").toString(), QStringLiteral("file:///music/tagged.mp3"));
    EXPECT_EQ(map.value("mpris:length").toLongLong(), 200000000);
    EXPECT_TRUE(map.contains("mpris:trackid"));
    EXPECT_FALSE(map.contains("xesam:artist"));
    controls_.tags->release();

    ASSERT_TRUE(waitUntil([this] { return announcedTitle(QStringLiteral("标题")); }));
    map = announcedMetadata().last();
    EXPECT_EQ(map, metadata());
    EXPECT_EQ(map.value("xesam:artist").toStringList(), QStringList{"Artist"});
    EXPECT_EQ(map.value("xesam:album").toString(), QStringLiteral("Album"));
    EXPECT_EQ(map.value("xesam:trackNumber").toInt(), 7);
    EXPECT_EQ(map.value("xesam:url").toString(), QStringLiteral("file:///music/tagged.mp3"));
    const QUrl art(map.value("mpris:artUrl").toString());
    ASSERT_TRUE(art.isLocalFile()) << art.toString().toStdString();
    EXPECT_TRUE(art.toLocalFile().startsWith(desktop::coverArtFolder()));
    QFile artFile(art.toLocalFile());
    ASSERT_TRUE(artFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(artFile.readAll(), picture);

    metadata();
    service_->refresh();
    settle();
    EXPECT_EQ(controls_.tags->reads(), QList<QByteArray>{"/music/tagged.mp3"})
        << "the tags are read once for each file";

    // A picture that is none is not kept, and the tags of one file never stay with the next.
    changeTrack("/music/html.mp3");
    ASSERT_TRUE(waitUntil([this] { return announcedTitle(QStringLiteral("HTML")); }));
    changeTrack("/music/plain.mp3");
    ASSERT_TRUE(waitUntil([this] {
        return controls_.tags->reads().size() == 3 && announcedTitle(QStringLiteral("plain.mp3"));
    }));
    settle();
    for (const QVariantMap& shown : {announcedMetadata().last(), metadata()}) {
        EXPECT_EQ(shown.value("xesam:title").toString(), QStringLiteral("plain.mp3"));
        for (const char* key :
             {"xesam:artist", "xesam:album", "xesam:trackNumber", "mpris:artUrl"}) {
            EXPECT_FALSE(shown.contains(key)) << key;
        }
    }
}

// Tracks that change faster than their tags are read end with the last one's tags: a read under
// way is not piled on, a request that waits gives way to a newer one, and an older track's tags
// are never shown.
TEST_F(MprisTagsTest, AQuickChangeOfTracksEndsWithTheLastTracksTags) {
    controls_.tags->put("/music/one.mp3", titled("One"));
    controls_.tags->put("/music/two.mp3", titled("Two"));
    controls_.tags->put("/music/three.mp3", titled("Three"));
    controls_.tags->hold();
    changeTrack("/music/one.mp3");
    ASSERT_TRUE(waitUntil([this] { return controls_.tags->reads().size() == 1; }));
    changeTrack("/music/two.mp3");
    changeTrack("/music/three.mp3");
    controls_.tags->release();

    ASSERT_TRUE(waitUntil([this] { return announcedTitle(QStringLiteral("Three")); }));
    settle();
    EXPECT_EQ(metadata().value("xesam:title").toString(), QStringLiteral("Three"));
    EXPECT_EQ(controls_.tags->reads(), (QList<QByteArray>{"/music/one.mp3", "/music/three.mp3"}));
    for (const QVariantMap& shown : announcedMetadata()) {
        const QString title = shown.value("xesam:title").toString();
        EXPECT_NE(title, QStringLiteral("One"));
        EXPECT_NE(title, QStringLiteral("Two"));
    }
}

// The player may quit while a file's tags are read: the service waits for that read alone, starts
// none that waits, and nothing reaches it after it is gone, whether or not the read's result was
// already on its way.
TEST_F(MprisTagsTest, QuittingWhileTagsAreReadWaitsForThatReadAlone) {
    struct Case {
        const char* what;
        QList<QByteArray> files;  // made current in turn; the first one's read is under way
    };
    const Case cases[] = {
        {"the current file's read", {"/music/slow.mp3"}},
        {"a newer file waiting", {"/music/slow.mp3", "/music/next.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktoptest::FakePlayerControls controls;
        controls.current = playingState();
        controls.tags->put("/music/slow.mp3", titled("Slow"));
        controls.tags->hold();
        auto service = std::make_unique<MprisService>(controls);
        for (const QByteArray& file : c.files) {
            controls.current.fileName = file;
            service->metadata();
            ASSERT_TRUE(waitUntil([&] { return !controls.tags->reads().isEmpty(); }));
        }
        std::thread releaser([shelf = controls.tags] { shelf->release(); });
        service.reset();
        releaser.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(controls.tags->reads(), QList<QByteArray>{"/music/slow.mp3"});
    }
}

}  // namespace
