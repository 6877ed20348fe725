/*
 * Bitmap saving and loading are checked here on a real temporary folder. A small picture is
 * written and read back, paths that hold no bitmap are offered to the loader, and a save goes
 * through a symbolic link. Each test makes its own folder, which is removed with its contents when
 * the object goes out of scope, so the tests share only the picture they save.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "settings/BitmapFile.h"

using settings::loadBitmapFile;
using settings::PictureError;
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

}  // namespace
