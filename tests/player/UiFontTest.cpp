#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenuBar>
#include <QRawFont>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include "platform/Fonts.h"
#include "support/MainWindowRig.h"

namespace {

using testsupport::MainWindowRig;

const char* const kTextProperties[] = {"text",      "title",     "windowTitle",    "toolTip",
                                       "whatsThis", "statusTip", "placeholderText"};

// Every text a window and its controls, menus and panels show as they are made.
void collectTexts(QWidget* window, QStringList& texts) {
    QList<QObject*> objects{window};
    for (QObject* child : window->findChildren<QObject*>()) {
        objects.append(child);
    }
    for (QObject* object : objects) {
        for (const char* property : kTextProperties) {
            const QVariant value = object->property(property);
            if (value.typeId() == QMetaType::QString) {
                texts.append(value.toString());
            }
        }
    }
}

QRawFont uiFace() {
    QFile file(QStringLiteral(":/fonts/xingfan-ui.ttf"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QRawFont(file.readAll(), 12);
}

}  // namespace

// The program's texts come from its own small face; a character the face lacks would open the
// desktop's whole CJK face at every start (scripts/make-ui-font.py makes the face anew).
TEST(UiFontTest, EveryTextOfTheWindowsIsInTheProgramsFace) {
    platform::installFontSubstitutes();
    MainWindowRig::Options options;
    options.playlistWindow = true;
    options.aboutWindow = true;
    options.associationWindow = true;
    MainWindowRig rig(std::move(options));
    QStringList texts;
    collectTexts(rig.window.get(), texts);
    collectTexts(rig.playlistWindow.get(), texts);
    collectTexts(rig.aboutWindow.get(), texts);
    collectTexts(rig.associationWindow.get(), texts);
    for (int panel = 0; panel < 3; ++panel) {
        texts.append(rig.panel(panel));
    }
    ASSERT_GT(texts.join(QString()).size(), 100);

    const QRawFont face = uiFace();
    ASSERT_TRUE(face.isValid());
    QSet<char32_t> missing;
    for (const QString& text : texts) {
        for (const char32_t c : text.toUcs4()) {
            if (c >= 0x20 && !face.supportsCharacter(c)) {
                missing.insert(c);
            }
        }
    }
    QString names;
    for (const char32_t c : missing) {
        names += QString::fromUcs4(&c, 1);
    }
    EXPECT_TRUE(missing.isEmpty()) << "not in the program's face: " << names.toStdString();
}

TEST(UiFontTest, WindowsDrawWithTheFaceAndOtherCharactersStillDraw) {
    platform::installFontSubstitutes();
    MainWindowRig rig;
    EXPECT_EQ(QFontInfo(rig.window->font()).family(), QStringLiteral("Xingfan UI"));
    EXPECT_TRUE(rig.window->menuBar()->font().families().contains(QStringLiteral("Xingfan UI")));
    EXPECT_TRUE(rig.window->N1->font().families().contains(QStringLiteral("Xingfan UI")));
    // A file's name may hold any character: the desktop's faces draw what the face lacks.
    const char32_t outside = U'龍';
    ASSERT_FALSE(uiFace().supportsCharacter(outside));
    EXPECT_TRUE(QFontMetrics(rig.window->font()).inFontUcs4(outside));
    EXPECT_TRUE(QFontMetrics(rig.window->menuBar()->font()).inFontUcs4(outside));
    EXPECT_TRUE(QFontMetrics(rig.window->N1->font()).inFontUcs4(outside));
}
