/*
 * Feeds raw tag bytes, track number texts and picture bytes to the functions of
 * desktop/TrackInfo.h and compares what comes back. The text and number tests are tables of
 * independent cases. The picture test works on the real cover art folder, so its steps build on
 * each other: empty the folder, store one picture twice, try the refused ones, then store more
 * than it keeps.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "desktop/TrackInfo.h"

namespace {

using desktop::kMaxTagCharacters;

// Tags are outside input: whatever their bytes, the desktop is shown bounded, valid text.
TEST(TrackInfoTest, TagTextIsValidAndBounded) {
    const QString longest(kMaxTagCharacters, u'x');
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two halves
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    // The limit counts UTF-16 units. After kMaxTagCharacters - 1 x's only the first half of the
    // pair would fit, so the whole pair goes and the text ends one short of the limit. Each
    // invalid byte becomes its own U+FFFD.
    const Case cases[] = {
        {"plain", "Song", "Song"},
        {"Chinese", "我的歌", QStringLiteral("我的歌")},
        {"bytes that are not UTF-8",
         "a\xFF\xFE"
         "b",
         QStringLiteral("a\uFFFD\uFFFDb")},
        {"control characters", "a\x01\r\nb\x7F", "ab"},
        {"blanks around", "  a b  ", "a b"},
        {"too long", QByteArray(5000, 'x'), longest},
        {"a pair cut at the limit", QByteArray(kMaxTagCharacters - 1, 'x') + "\xF0\x9F\x98\x80",
         QString(kMaxTagCharacters - 1, u'x')},
        {"a pair within the limit", QByteArray("x") + "\xF0\x9F\x98\x80",
         QStringLiteral("x") + smile},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop::tagText(c.bytes), c.text) << c.what;
    }
}

// 0 means no usable number: "10000" is one past the largest accepted, and twenty digits overflow
// an int, yet neither is cut short or wrapped.
TEST(TrackInfoTest, TrackNumberIsTheLeadingNumber) {
    const std::pair<QByteArray, int> cases[] = {
        {"3", 3}, {"03/12", 3}, {" 7 ", 7}, {"9999", 9999}, {"10000", 0},
        {"0", 0}, {"", 0},      {"A1", 0},  {"-2", 0},      {"99999999999999999999", 0},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(desktop::trackNumberOf(text), number) << text.toStdString();
    }
}

TEST(TrackInfoTest, CoverArtIsKeptWholeOnceAndBounded) {
    // A picture left by an earlier run would let the first store find its file already there.
    QDir(desktop::coverArtFolder()).removeRecursively();
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "one";
    const QString url = desktop::storeCoverArt(png);
    ASSERT_TRUE(QUrl(url).isLocalFile()) << url.toStdString();
    QFile file(QUrl(url).toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png);
    EXPECT_TRUE(file.fileName().endsWith(".png"));
    EXPECT_EQ(desktop::storeCoverArt(png), url) << "the same picture, the same file";

    // The last one begins like a JPEG and is three bytes over the limit, so only its size can
    // refuse it.
    const std::pair<const char*, QByteArray> refused[] = {
        {"not a picture", "<svg onload=x>"},
        {"empty", ""},
        {"too large", QByteArray("\xFF\xD8\xFF") + QByteArray(desktop::kMaxArtBytes, 'j')},
    };
    for (const auto& [what, bytes] : refused) {
        EXPECT_TRUE(desktop::storeCoverArt(bytes).isEmpty()) << what;
    }

    // The appended number makes each picture different, so none shares a file and the folder has
    // to drop some.
    for (int i = 0; i < desktop::kArtFilesKept + 5; ++i) {
        ASSERT_FALSE(desktop::storeCoverArt("GIF89a" + QByteArray::number(i)).isEmpty());
    }
    const QStringList kept = QDir(desktop::coverArtFolder()).entryList(QDir::Files);
    EXPECT_EQ(kept.size(), desktop::kArtFilesKept);
    EXPECT_TRUE(QFile::exists(
        QUrl(desktop::storeCoverArt("GIF89a" + QByteArray::number(desktop::kArtFilesKept + 4)))
            .toLocalFile()))
        << "the newest stays";
}

}  // namespace
