#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <optional>

#include "settings/BitmapFile.h"
#include "settings/PlainBitmap.h"

using settings::loadBitmapFile;
using settings::PictureError;
using settings::plainBitmapFileLoads;
using settings::readPlainBitmap;
using settings::saveBitmapFile;

namespace {

QImage picture() {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    // One corner pixel differs from the fill, so a picture that came back flipped or mirrored
    // would not compare equal.
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return image;
}

TEST(BitmapFileTest, ABitmapRoundTrips) {
    QTemporaryDir dir;
    saveBitmapFile(picture(), dir.filePath("qyl.bmp"));
    // QImage's comparison also looks at the pixel format, so the loaded image is brought to the
    // format of picture() first.
    EXPECT_EQ(loadBitmapFile(dir.filePath("qyl.bmp")).convertToFormat(QImage::Format_RGB32),
              picture());
}

// Each fails at once with a text that names the file and the reason; none keeps the reader
// waiting, as opening a FIFO without a writer would.
TEST(BitmapFileTest, WhatIsNoBitmapFileFailsWithItsReason) {
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return QFile::encodeName(dir.filePath(name)); };
    ASSERT_EQ(::mkfifo(path("fifo.bmp").constData(), 0600), 0);
    ASSERT_EQ(::symlink(path("fifo.bmp").constData(), path("link-to-fifo.bmp").constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
    QFile text(dir.filePath("text.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing flushes the text; before that the loader could find an empty file.
    text.close();
    struct Case {
        const char* name;
        QString file;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"fifo", dir.filePath("fifo.bmp"), QStringLiteral("不是普通文件")},
        {"link to a fifo", dir.filePath("link-to-fifo.bmp"), QStringLiteral("不是普通文件")},
        {"device", "/dev/zero", QStringLiteral("不是普通文件")},
        {"folder", dir.filePath("folder.bmp"), "Is a directory"},
        {"missing", dir.filePath("missing.bmp"), "No such file or directory"},
        {"not a bitmap", dir.filePath("text.bmp"), QStringLiteral("不是有效的位图文件")},
    };
    for (const auto& c : cases) {
        try {
            loadBitmapFile(c.file);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const PictureError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(c.file)) << c.name << ": " << e.what();
            EXPECT_TRUE(message.contains(c.reason)) << c.name << ": " << e.what();
        }
    }
}

TEST(BitmapFileTest, SavingThroughALinkKeepsTheLink) {
    QTemporaryDir dir;
    const QByteArray link = QFile::encodeName(dir.filePath("qyl.bmp"));
    // The target is relative and does not exist yet, so the save has to create it in the link's
    // own folder.
    ASSERT_EQ(::symlink("pictures-elsewhere.bmp", link.constData()), 0);
    saveBitmapFile(picture(), dir.filePath("qyl.bmp"));
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it and report the target.
    ASSERT_EQ(::lstat(link.constData(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(loadBitmapFile(dir.filePath("pictures-elsewhere.bmp"))
                  .convertToFormat(QImage::Format_RGB32),
              picture());
}

// A bitmap file made field by field: 24 bits a pixel, uncompressed, unless a case says else.
struct BitmapFields {
    std::int32_t width = 3;
    std::int32_t height = 2;  // below zero: the rows run from the top
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::int32_t dotsPerMeter = 2835;
    std::uint32_t coloursUsed = 0;
    std::uint32_t infoSize = 40;
    std::uint32_t gap = 0;  // bytes between the headers and the pixels
    int cutBy = 0;          // bytes missing at the end
};

QByteArray bitmapBytes(const BitmapFields& f) {
    const auto put32 = [](QByteArray& to, std::uint32_t value) {
        char word[4];
        qToLittleEndian(value, word);
        to.append(word, 4);
    };
    const auto put16 = [](QByteArray& to, std::uint16_t value) {
        char word[2];
        qToLittleEndian(value, word);
        to.append(word, 2);
    };
    const int rows = f.height < 0 ? -f.height : f.height;
    const int rowBytes = ((f.width * f.bitsPerPixel + 31) / 32) * 4;
    QByteArray pixels;
    for (int r = 0; r < rows; ++r) {
        QByteArray row(rowBytes, '\0');
        for (int i = 0; i < rowBytes; ++i) {
            row[i] = static_cast<char>((r * 37 + i * 11 + 5) & 0xFF);
        }
        pixels += row;
    }
    const std::uint32_t offset = 14 + f.infoSize + f.gap;
    QByteArray bytes("BM");
    put32(bytes, offset + static_cast<std::uint32_t>(pixels.size()));
    put32(bytes, 0);
    put32(bytes, offset);
    put32(bytes, f.infoSize);
    put32(bytes, static_cast<std::uint32_t>(f.width));
    put32(bytes, static_cast<std::uint32_t>(f.height));
    put16(bytes, 1);
    put16(bytes, f.bitsPerPixel);
    put32(bytes, f.compression);
    put32(bytes, static_cast<std::uint32_t>(pixels.size()));
    put32(bytes, static_cast<std::uint32_t>(f.dotsPerMeter));
    put32(bytes, static_cast<std::uint32_t>(f.dotsPerMeter));
    put32(bytes, f.coloursUsed);
    put32(bytes, 0);
    bytes += QByteArray(static_cast<qsizetype>(f.infoSize) - 40 + f.gap, '\0');
    bytes += pixels;
    bytes.chop(f.cutBy);
    return bytes;
}

std::optional<QImage> viaToolkit(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    return image.isNull() ? std::nullopt : std::optional<QImage>(image);
}

// The bitmaps read without the toolkit come out as the toolkit reads them, pixel for pixel and
// with their resolution (kept when the picture is saved again); every other kind is left to the
// toolkit, with the device where it was.
TEST(BitmapFileTest, PlainBitmapsReadAsTheToolkitReadsThem) {
    struct Case {
        const char* name;
        BitmapFields fields;
        bool plain;
    };
    const std::vector<Case> cases = {
        {"three wide, padded rows", {}, true},
        {"one wide", {.width = 1, .height = 3}, true},
        {"four wide, no padding", {.width = 4, .height = 2}, true},
        {"rows from the top", {.width = 5, .height = -3}, true},
        {"no resolution", {.dotsPerMeter = 0}, true},
        {"32 bits a pixel", {.bitsPerPixel = 32}, false},
        {"8 bits with a palette", {.bitsPerPixel = 8, .coloursUsed = 256, .gap = 1024}, false},
        {"run-length coded", {.bitsPerPixel = 8, .compression = 1}, false},
        {"a later header", {.infoSize = 124}, false},
        {"a gap before the pixels", {.gap = 4}, false},
        {"a palette named", {.coloursUsed = 2}, false},
        {"cut short", {.cutBy = 2}, false},
        {"no width", {.width = 0}, false},
        {"no rows", {.height = 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = bitmapBytes(c.fields);
        QBuffer buffer;
        buffer.setData(bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const std::optional<QImage> ours = readPlainBitmap(buffer);
        EXPECT_EQ(ours.has_value(), c.plain);
        const std::optional<QImage> toolkit = viaToolkit(bytes);
        if (ours) {
            ASSERT_TRUE(toolkit.has_value());
            EXPECT_EQ(ours->format(), toolkit->format());
            EXPECT_EQ(*ours, *toolkit);
            EXPECT_EQ(ours->dotsPerMeterX(), toolkit->dotsPerMeterX());
            EXPECT_EQ(ours->dotsPerMeterY(), toolkit->dotsPerMeterY());
        } else {
            EXPECT_EQ(buffer.pos(), 0);
        }

        // The file loads as the toolkit reads it, whichever reader takes it.
        QTemporaryDir dir;
        QFile file(dir.filePath("picture.bmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // The start's check, with Qt Core alone, knows the plain ones and leaves the others to
        // the toolkit's reader.
        EXPECT_EQ(plainBitmapFileLoads(file.fileName()),
                  c.plain ? std::optional<bool>(true) : std::nullopt);
        try {
            const QImage loaded = loadBitmapFile(file.fileName());
            ASSERT_TRUE(toolkit.has_value());
            // Of a bitmap cut short the toolkit leaves the missing pixels as they came.
            if (c.fields.cutBy == 0) {
                EXPECT_EQ(loaded, *toolkit);
            }
        } catch (const PictureError&) {
            EXPECT_FALSE(toolkit.has_value());
        }
    }
}

// A header may claim a picture whose row bytes times rows, or pixels times four, pass any
// 64-bit number; the file is then as short as any other that claims more than it holds.
TEST(BitmapFileTest, AHeaderClaimingAnEnormousPictureIsLeftToTheToolkit) {
    const QByteArray bytes = QByteArray::fromBase64(
        "Qk1GAABqcGcAADYAAAAoAAAAAABibXBpY28BABgAAAAAAHsAEwsAAAAAAAAAAAAAAAAA/wAwAAEAAAACAAAAAQAYAA"
        "AAAAB7ABMLAAAAAAAAAAAAAAAAAP8AMP//AAD///8AAA==");
    QBuffer buffer;
    buffer.setData(bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_FALSE(readPlainBitmap(buffer).has_value());
    EXPECT_EQ(buffer.pos(), 0);
}

}  // namespace
