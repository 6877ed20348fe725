// OpenUri, property writes and introspection.
#include "desktop/MprisServiceFixture.h"

namespace {

using namespace mpristest;

// Each case sends one URI and checks two things: the error name in the answer and what reached the
// controls. A refused URI has to leave the controls untouched.
TEST_F(MprisServiceTest, OpenUriPlaysALocalFileAndRefusesTheRest) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The Chinese letters and the blank make the encoded and the typed form of the URI differ,
    // while both have to lead to the same path.
    const QString song = folder.filePath(QStringLiteral("我的 歌.mp3"));
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty; it only has to exist, since a missing one is answered with an error of
    // its own.
    file.close();
    const QString songUrl = QUrl::fromLocalFile(song).toString(QUrl::FullyEncoded);
    struct Case {
        const char* what;
        QString uri;
        bool busy;
        QString error;  // empty: the file is opened
    };
    // InvalidArgs stands for text that is no usable file URI, NotSupported for a proper URI with
    // another scheme or host. The case with %00 matters because a C string ends at the NUL: cut
    // there, the name would be that of the existing song, and the wrong file would be opened
    // instead of an error given.
    const Case cases[] = {
        {"a local file", songUrl, false, {}},
        {"as typed, unencoded", QStringLiteral("file://") + song, false, {}},
        {"on localhost",
         QStringLiteral("file://localhost") + QUrl::fromLocalFile(song).path(QUrl::FullyEncoded),
         false,
         {}},
        {"while a box is open", songUrl, true, kBusy},
        {"a missing file", QUrl::fromLocalFile(folder.filePath("gone.mp3")).toString(), false,
         QStringLiteral("org.freedesktop.DBus.Error.FileNotFound")},
        {"a folder", QUrl::fromLocalFile(folder.path()).toString(), false, kInvalidArgs},
        {"a NUL in the name", songUrl + QStringLiteral("%00.txt"), false, kInvalidArgs},
        {"another scheme", QStringLiteral("http://example.org/a.mp3"), false, kNotSupported},
        {"another host", QStringLiteral("file://elsewhere/music/a.mp3"), false, kNotSupported},
        {"no URI at all", QStringLiteral("/music/a.mp3"), false, kInvalidArgs},
        {"a malformed URI", QStringLiteral("file://[::1/a.mp3"), false, kInvalidArgs},
        {"empty", QString(), false, kInvalidArgs},
    };
    for (const Case& c : cases) {
        // Clearing takesInput is how a test plays an open box; the list of calls is emptied so
        // that each case sees its own.
        controls_.current.takesInput = !c.busy;
        controls_.calls.clear();
        EXPECT_EQ(command("OpenUri", {c.uri}), c.error) << c.what;
        // The path expected is the plain local one, whichever form the URI had: percent signs
        // decoded and the host localhost dropped.
        const QStringList expected =
            c.error.isEmpty() ? QStringList{QStringLiteral("open ") + song} : QStringList{};
        EXPECT_EQ(controls_.calls, expected) << c.what;
    }
    EXPECT_EQ(get(kRoot, "SupportedUriSchemes").toStringList(), QStringList{"file"});
}

// A written mode reaches the controls only if it differs from the present one, so Track over Track
// is accepted and runs nothing. The names are matched by case: "track" is an invalid argument.
TEST_F(MprisServiceTest, LoopStatusIsWrittenThroughThePlayer) {
    using desktop::LoopStatus;
    struct Case {
        LoopStatus before;
        QString written;
        bool busy;
        QString error;
        // The number recorded after "loop" is 0 for None, 1 for Track and 2 for Playlist.
        QStringList runs;
    };
    const Case cases[] = {
        {LoopStatus::None, "Track", false, {}, {"loop 1"}},
        {LoopStatus::None, "Playlist", false, {}, {"loop 2"}},
        {LoopStatus::Playlist, "None", false, {}, {"loop 0"}},
        {LoopStatus::Track, "Playlist", false, {}, {"loop 2"}},
        {LoopStatus::Track, "Track", false, {}, {}},
        {LoopStatus::None, "track", false, kInvalidArgs, {}},
        {LoopStatus::None, "Track", true, kBusy, {}},
    };
    for (const Case& c : cases) {
        controls_.current.loop = c.before;
        controls_.current.takesInput = !c.busy;
        controls_.calls.clear();
        EXPECT_EQ(set(QStringLiteral("LoopStatus"), c.written), c.error) << c.written.toStdString();
        EXPECT_EQ(controls_.calls, c.runs) << c.written.toStdString();
    }
}

// The cases vary the interface as well as the property, so they send Set themselves instead of
// using set(), which writes to the player interface.
TEST_F(MprisServiceTest, PropertyWritesSayWhyTheyAreRefused) {
    struct Case {
        QString interface;
        const char* property;
        QVariant value;
        QString error;
    };
    // Rate takes 1.0, the one rate there is, and refuses 2.0. Volume belongs to the player
    // interface, so under the root interface it is unknown, but with an empty interface name it is
    // found by the property name alone, as D-Bus permits.
    const Case cases[] = {
        {kPlayer, "Rate", 1.0, {}},
        {kPlayer, "Rate", 2.0, kNotSupported},
        {kPlayer, "Volume", QStringLiteral("loud"), kInvalidArgs},
        {kPlayer, "LoopStatus", 1, kInvalidArgs},
        {kPlayer, "PlaybackStatus", QStringLiteral("Paused"),
         QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly")},
        {kRoot, "Identity", QStringLiteral("x"),
         QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly")},
        {kRoot, "Volume", 0.5, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty")},
        {kPlayer, "Loudness", 0.5, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty")},
        {QStringLiteral("org.example.Other"), "Volume", 0.5,
         QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface")},
        {QString(), "Volume", 0.5, {}},
    };
    for (const Case& c : cases) {
        controls_.calls.clear();
        const QDBusMessage reply = call(kProperties, QStringLiteral("Set"),
                                        {c.interface, QString::fromLatin1(c.property),
                                         QVariant::fromValue(QDBusVariant(c.value))});
        settle();
        // An accepted write gives an empty string here, to match the empty error in the case.
        EXPECT_EQ(reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString(),
                  c.error)
            << c.property;
        // A refusal must carry a text for the reader and must not have moved anything in the
        // player.
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(reply.errorMessage().isEmpty()) << c.property;
            EXPECT_TRUE(controls_.calls.isEmpty()) << c.property;
        }
    }
    // Reading still goes through.
    EXPECT_EQ(get(kPlayer, "Rate").toDouble(), 1.0);
    const QDBusMessage all = call(kProperties, QStringLiteral("GetAll"), {kPlayer});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage);
    // The map arrives as a packed D-Bus argument, so it needs qdbus_cast before its keys can be
    // looked up.
    EXPECT_TRUE(qdbus_cast<QVariantMap>(all.arguments().value(0)).contains("LoopStatus"));
}

// What a desktop reads from the introspection: each property's access, and that the position,
// which moves all the time, is never announced.
TEST_F(MprisServiceTest, IntrospectionTellsAccessAndChangeSignals) {
    const QDBusMessage reply =
        call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    // The XML is read as a stream, so interface and property hold the names opened last, and a
    // nested element is credited to them.
    QXmlStreamReader xml(reply.arguments().value(0).toString());
    QMap<QString, QString> access;  // "interface.property" -> access
    QStringList quiet;              // properties that emit no change signal
    QStringList methods;
    QString interface;
    QString property;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto attributes = xml.attributes();
        const QString name = attributes.value("name").toString();
        if (xml.name() == QLatin1String("interface")) {
            interface = name;
        } else if (xml.name() == QLatin1String("property")) {
            property = name;
            // The interface name has dots of its own; the property name is what follows the last
            // one, and the loop at the end splits the key there.
            access.insert(interface + '.' + name, attributes.value("access").toString());
        } else if (xml.name() == QLatin1String("method")) {
            methods << interface + '.' + name;
        } else if (xml.name() == QLatin1String("annotation") &&
                   name == QLatin1String("org.freedesktop.DBus.Property.EmitsChangedSignal") &&
                   attributes.value("value") == QLatin1String("false")) {
            // The annotation stands inside its property element, so the name remembered last is
            // its owner.
            quiet << property;
        }
    }
    // Reading also ends at a syntax error, which would leave the lists short, so this is checked
    // before they are used.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QString player = kPlayer + '.';
    const QString root = kRoot + '.';
    for (const char* writable : {"LoopStatus", "Rate", "Volume"}) {
        // A property that is missing altogether gives an empty string and fails here as well.
        EXPECT_EQ(access.value(player + writable), QStringLiteral("readwrite")) << writable;
    }
    for (const char* readable :
         {"PlaybackStatus", "Metadata", "Position", "MinimumRate", "MaximumRate", "CanGoNext",
          "CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"}) {
        EXPECT_EQ(access.value(player + readable), QStringLiteral("read")) << readable;
    }
    for (const char* readable : {"CanQuit", "CanRaise", "HasTrackList", "Identity", "DesktopEntry",
                                 "SupportedUriSchemes", "SupportedMimeTypes"}) {
        EXPECT_EQ(access.value(root + readable), QStringLiteral("read")) << readable;
    }
    // The list is compared whole and in document order, so a further property marked as silent
    // fails the test too.
    EXPECT_EQ(quiet, (QStringList{"Position", "CanControl"}));
    for (const char* method : {"Next", "Previous", "Pause", "PlayPause", "Stop", "Play", "Seek",
                               "SetPosition", "OpenUri"}) {
        EXPECT_TRUE(methods.contains(player + method)) << method;
    }
    // Every property said to be there answers.
    for (auto it = access.cbegin(); it != access.cend(); ++it) {
        // For example, "org.mpris.MediaPlayer2.Player.Volume" is split into
        // "org.mpris.MediaPlayer2.Player" and "Volume".
        const qsizetype dot = it.key().lastIndexOf('.');
        const QDBusMessage got =
            call(kProperties, QStringLiteral("Get"), {it.key().left(dot), it.key().mid(dot + 1)});
        EXPECT_EQ(got.type(), QDBusMessage::ReplyMessage) << it.key().toStdString();
    }
}

}  // namespace
