#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <functional>
#include <optional>
#include <vector>

#include "SettingsFiles.h"
#include "settings/Background.h"
#include "settings/BitmapFile.h"

// The background picture on its own, without a window.

namespace {

using namespace settingsrig;

QImage asRgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// What start-up finds decides the picture and whether the exit may write the file; a file that
// is there but does not load is kept until the user chooses a picture.
TEST(BackgroundTest, LoadKeepsAFileThatDidNotLoadAndSaveLeavesItAlone) {
    const QImage builtIn = solid(2, 2, Qt::green);
    const QByteArray damaged = "BM and then nothing of a bitmap";
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool loaded;  // the picture is the planted blue one, else the built-in one
        bool keeps;
        std::optional<QByteArray> afterSave;  // nullopt: a bitmap of the picture
    };
    const std::vector<Case> cases = {
        {"missing: the built-in picture, written at exit", [] {}, false, false, std::nullopt},
        {"a bitmap: loaded, written back",
         [] { writeFile(dataFile("qyl.bmp"), bitmapBytes(solid(3, 3, Qt::blue))); }, true, false,
         std::nullopt},
        {"damaged: kept", [&] { writeFile(dataFile("qyl.bmp"), damaged); }, false, true, damaged},
        {"another format: kept",
         [] { writeFile(dataFile("qyl.bmp"), pngBytes(solid(3, 3, Qt::blue))); }, false, true,
         pngBytes(solid(3, 3, Qt::blue))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFiles();
        c.plant();
        // The built-in picture is made once, and only when no file gave one.
        int made = 0;
        settings::Background background([&] {
            ++made;
            return builtIn;
        });
        int changes = 0;
        background.onChange = [&] { ++changes; };

        testing::internal::CaptureStderr();
        background.load();
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(made, 0);

        EXPECT_EQ(asRgb(background.picture()), asRgb(c.loaded ? solid(3, 3, Qt::blue) : builtIn));
        EXPECT_EQ(background.keepsFile(), c.keeps);
        EXPECT_EQ(changes, c.loaded ? 1 : 0);
        EXPECT_EQ(warnings.find("qyl.bmp") != std::string::npos, c.keeps) << warnings;

        background.save();
        if (c.afterSave) {
            EXPECT_EQ(readFile(dataFile("qyl.bmp")), c.afterSave);
        } else {
            EXPECT_EQ(asRgb(settings::loadBitmapFile(dataFile("qyl.bmp"))),
                      asRgb(background.picture()));
        }
        EXPECT_EQ(made, c.loaded ? 0 : 1);
    }
    resetFiles();
}

// Only a bitmap can be chosen: anything else raises and leaves the picture and the kept file as
// they were; a bitmap replaces the picture, and the exit then writes it over the kept file.
TEST(BackgroundTest, ChoosingAPicture) {
    resetFiles();
    writeFile(dataFile("qyl.bmp"), "damaged");
    writeFile(dataFile("chosen.png"), pngBytes(solid(4, 4, Qt::red)));
    writeFile(dataFile("chosen.bmp"), bitmapBytes(solid(4, 4, Qt::red)));
    settings::Background background(solid(2, 2, Qt::green));
    background.load();
    ASSERT_TRUE(background.keepsFile());

    EXPECT_THROW(background.choose(dataFile("chosen.png")), settings::PictureError);
    EXPECT_THROW(background.choose(dataFile("missing.bmp")), settings::PictureError);
    EXPECT_EQ(asRgb(background.picture()), asRgb(solid(2, 2, Qt::green)));
    EXPECT_TRUE(background.keepsFile());

    background.choose(dataFile("chosen.bmp"));
    EXPECT_FALSE(background.keepsFile());
    background.save();
    EXPECT_EQ(asRgb(settings::loadBitmapFile(dataFile("qyl.bmp"))), asRgb(solid(4, 4, Qt::red)));
    resetFiles();
}

}  // namespace
