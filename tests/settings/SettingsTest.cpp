/*
 * Starts the main window over files put in place beforehand and checks what its controls, its
 * picture and the settings store hold afterwards. Start-up reads those files while a Window is
 * being constructed, so settings and background must be planted before that line. Controls are
 * compared with the planted values, and storedSetting() reads back what start-up wrote. The tests
 * share the same folders, so each one ends with resetFiles().
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <memory>
#include <optional>

#include "SettingsRig.h"
#include "platform/StretchedPicture.h"

namespace {

using namespace settingsrig;

// A value as planted in the store: a string, or something else (a list).
using Planted = std::optional<QVariant>;

TEST(SettingsTest, ValuesDecideTheControlsAndMissingOnesAreWrittenAsOn) {
    const QVariant list = QStringList{"1", "2"};
    struct Case {
        const char* name;
        Planted background, loopAll;
        bool storeBlocked;
        // The background item checked (= the choose item enabled = the picture shown), the
        // loop-all item checked (= the repeat-one button off).
        bool backgroundOn, loopAllOn;
        // What the store holds afterwards; nullopt: missing (or not a string).
        std::optional<QString> backgroundAfter, loopAllAfter;
    };
    // The failing rows show the order of reading. With a list as background, loop-all is missing
    // and stays missing; had it been read, it would have been written as "1". With a list as
    // loop-all, the background's "0" has already switched its controls off.
    const std::vector<Case> cases = {
        {"missing", {}, {}, false, true, true, "1", "1"},
        {"empty", QString(), QString(), false, true, true, "1", "1"},
        {"on", QString("1"), QString("1"), false, true, true, "1", "1"},
        {"off", QString("0"), QString("0"), false, false, false, "0", "0"},
        {"other text is off", QString("x"), QString(" 1"), false, false, false, "x", " 1"},
        {"mixed", QString("1"), QString("0"), false, true, false, "1", "0"},
        // A failure ends the start-up there: the controls keep their first states.
        {"background not a string", list, {}, false, true, false, {}, {}},
        {"loop-all not a string", QString("0"), list, false, false, false, "0", {}},
        {"store cannot be written", {}, {}, true, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFiles();
        plantSettings(c.background, c.loopAll);
        // Blocking comes after planting, because it replaces the store's whole folder with a file,
        // and plantSettings() needs that folder to write into.
        if (c.storeBlocked) {
            blockSettingsStore();
        }
        Window w;
        EXPECT_EQ(w.window->N16->isChecked(), c.backgroundOn);
        EXPECT_EQ(w.window->N17->isEnabled(), c.backgroundOn);
        EXPECT_EQ(!w.window->Image1->isHidden(), c.backgroundOn);
        EXPECT_EQ(w.window->N28->isChecked(), c.loopAllOn);
        EXPECT_EQ(w.window->ToolButton9->isEnabled(), !c.loopAllOn);
        EXPECT_TRUE(w.dialogs.errors.isEmpty());
        if (!c.storeBlocked) {
            EXPECT_EQ(storedSetting(settings::kBackgroundShown), c.backgroundAfter);
            EXPECT_EQ(storedSetting(settings::kLoopAll), c.loopAllAfter);
        }
    }
    // The last case leaves a regular file where the store's folder belongs; it has to go before
    // another test can write settings.
    resetFiles();
}

TEST(SettingsTest, BackgroundFileIsLoadedAndABadOneLeavesTheBuiltInPicture) {
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        QSize shown;  // size of the picture Image1 holds
    };
    // The temporary window lives until the end of this statement, long enough to copy the size
    // out. It is the built-in picture's size only while no qyl.bmp lies in the data folder.
    const QSize builtIn = Window().window->Image1->pixmap().size();
    QByteArray truncated = bitmapBytes(solid(20, 10, Qt::red));
    // Forty bytes end inside the 54 bytes of headers (14 + 40) that open the bitmap file, so the
    // signature is right but the picture's description is incomplete.
    truncated.truncate(40);
    const std::vector<Case> cases = {
        {"present", bitmapBytes(solid(20, 10, Qt::red)), QSize(20, 10)},
        {"missing", {}, builtIn},
        {"not a bitmap", QByteArray("hello, not a picture"), builtIn},
        {"a PNG named .bmp", pngBytes(solid(20, 10, Qt::red)), builtIn},
        {"a bitmap cut short", truncated, builtIn},
        {"empty", QByteArray(), builtIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFiles();
        // An empty optional writes no file, while an empty QByteArray makes one of zero bytes;
        // "missing" and "empty" differ in just this.
        if (c.file) {
            writeFile(dataFile("qyl.bmp"), *c.file);
        }
        Window w;
        EXPECT_EQ(w.window->Image1->pixmap().size(), c.shown);
        // The settings are read whatever the background file held.
        EXPECT_TRUE(w.window->N28->isChecked());
        EXPECT_EQ(storedSetting(settings::kLoopAll), "1");
        EXPECT_TRUE(w.dialogs.errors.isEmpty());
    }
    resetFiles();
}

TEST(SettingsTest, HidingDisablesChoosingAndKeepsThePicture) {
    resetFiles();
    Window w;
    const QImage before = w.window->Image1->pixmap().toImage();
    // trigger() acts like a click, flipping the check mark and emitting triggered(). A first run
    // starts with the item checked, so this call hides the picture and the second one shows it.
    w.window->N16->trigger();
    EXPECT_FALSE(w.window->N16->isChecked());
    EXPECT_FALSE(w.window->N17->isEnabled());
    EXPECT_TRUE(w.window->Image1->isHidden());
    EXPECT_EQ(w.window->Image1->pixmap().toImage(), before);
    w.window->N16->trigger();
    EXPECT_TRUE(w.window->N16->isChecked());
    EXPECT_TRUE(w.window->N17->isEnabled());
    EXPECT_FALSE(w.window->Image1->isHidden());
    resetFiles();
}

TEST(SettingsTest, OnlyBitmapsLoadAndAnySizeIsShownStretched) {
    QImage quarters(2, 2, QImage::Format_RGB32);
    quarters.setPixelColor(0, 0, Qt::red);
    quarters.setPixelColor(1, 0, Qt::green);
    quarters.setPixelColor(0, 1, Qt::blue);
    quarters.setPixelColor(1, 1, Qt::yellow);
    struct Case {
        const char* name;
        std::optional<QByteArray> file;  // nullopt: the chosen file does not exist
        bool cancel;
        bool loads;
    };
    QByteArray garbage("BM");
    // The signature is right, but 0xFF bytes stand where the headers belong, so a check of the
    // first two letters alone would not turn this file down.
    garbage += QByteArray(100, '\xff');
    const std::vector<Case> cases = {
        {"bitmap", bitmapBytes(quarters), false, true},
        {"cancelled", bitmapBytes(quarters), true, false},
        {"text", QByteArray("BN not a bitmap"), false, false},
        {"BM then garbage", garbage, false, false},
        {"PNG", pngBytes(quarters), false, false},
        {"missing", {}, false, false},
    };
    resetFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        const QString chosen = dataFile(QStringLiteral("图片 %1.bmp").arg(c.name));
        if (c.file) {
            writeFile(chosen, *c.file);
        }
        if (!c.cancel) {
            w.dialogs.files.push_back({QFile::encodeName(chosen)});
        }
        const QImage before = w.window->Image1->pixmap().toImage();

        w.window->N17->trigger();

        ASSERT_EQ(w.dialogs.fileRequests.size(), 1);
        const platform::FileDialogRequest& request = w.dialogs.fileRequests[0];
        EXPECT_EQ(request.kind, platform::FileDialogRequest::Kind::Picture);
        EXPECT_EQ(request.filter, "Bitmaps (*.bmp)|*.bmp");
        EXPECT_FALSE(request.multiSelect);
        if (c.loads) {
            EXPECT_TRUE(w.dialogs.errors.isEmpty());
            // grab() renders the label as drawn, stretched to 409 x 251, while pixmap() gives the
            // unstretched source. The points lie about five pixels in from the corners, far from
            // the colour borders near x = 204 and y = 125, where scaling may mix neighbours.
            const QImage shown = w.window->Image1->grab().toImage();
            EXPECT_EQ(shown.size(), QSize(409, 251));
            EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
            EXPECT_EQ(shown.pixelColor(403, 5), QColor(Qt::green));
            EXPECT_EQ(shown.pixelColor(5, 245), QColor(Qt::blue));
            EXPECT_EQ(shown.pixelColor(403, 245), QColor(Qt::yellow));
        } else {
            EXPECT_EQ(w.dialogs.errors.size(), c.cancel ? 0 : 1);
            EXPECT_EQ(w.window->Image1->pixmap().toImage(), before);
        }
    }
    resetFiles();
}

}  // namespace
