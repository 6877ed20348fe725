#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <functional>
#include <string>

#include "support/MainWindowRig.h"

// What assistive technology reads of the windows: button names, the two bars as sliders, the
// status bar's panels, the windows, the links and the buttons that stay pressed.

namespace {

testsupport::MainWindowRig::Options allWindows() {
    testsupport::MainWindowRig::Options options;
    options.files = {{"/music/a.mp3", 5000}};
    options.playlistWindow = true;
    options.aboutWindow = true;
    options.associationWindow = true;
    // The repeat-one button takes clicks only while loop-all is off.
    options.loopAllOff = true;
    return options;
}

class AccessibilityTest : public testsupport::MainWindowTest {
  protected:
    AccessibilityTest() : MainWindowTest(allWindows()) {}

    static QAccessibleInterface* of(QObject* object) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(face, nullptr) << object->objectName().toStdString();
        return face;
    }
};

TEST_F(AccessibilityTest, EveryButtonIsNamed) {
    const std::pair<QAbstractButton*, QString> buttons[] = {
        {window->meplay1, "播放"},
        {window->meplay2, "暂停"},
        {window->meplay3, "停止"},
        {window->meplay4, "上一个"},
        {window->meplay5, "下一个"},
        {window->meplay6, "向前"},
        {window->meplay7, "向后"},
        {window->meplay8, "弹出/关上CD-ROM"},
        {window->meplay9, "关于"},
        {window->ToolButton1, "打开多个文件"},
        {window->ToolButton2, "打开单个文件"},
        {window->ToolButton3, "文件列表"},
        {window->ToolButton5, "关闭所有"},
        {window->ToolButton7, "静音"},
        {window->ToolButton9, "循环播放"},
        {window->ToolButton8, "关闭系统"},
        {playlistWindow->BitBtn1, "增加文件"},
        {playlistWindow->BitBtn9, "确 定"},
        {playlistWindow->BitBtn10, "清 除"},
        {aboutWindow->BitBtn2, "确定"},
        {associationWindow->SpeedButton1, "确 定"},
        {associationWindow->SpeedButton2, "取 消"},
    };
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        QAccessibleInterface* face = of(button);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), name);
        EXPECT_EQ(face->role(), QAccessible::Button);
    }
    // A hint that changes renames its button.
    model().toggleRepeatOne();
    EXPECT_EQ(of(window->ToolButton9)->text(QAccessible::Name), "取消循环播放");
    model().toggleRepeatOne();
    EXPECT_EQ(of(window->ToolButton9)->text(QAccessible::Name), "循环播放");
}

// The progress bar reads in seconds with the time in words; the volume bar as loudness, 0
// silent, although its loudest place is its top, Min.
TEST_F(AccessibilityTest, TrackBarsAreSlidersWithTheirValues) {
    chooseFiles({"/music/a.mp3"});
    model().openOne();
    tick(1045);
    struct Case {
        const char* name;
        platform::TrackBar* bar;
        int position;  // -1: as playback left it
        int min;
        int max;
        int step;
        int value;
        QString text;
    };
    const Case cases[] = {
        {"进度", window->Track, -1, 0, 4, 1, 1, "0:01 / 0:04"},
        {"音量", window->TrackBar2, 0, 0, 65535, 2, 65535, "65535"},
        {"音量", window->TrackBar2, 65535, 0, 65535, 2, 0, "0"},
        {"音量", window->TrackBar2, 15535, 0, 65535, 2, 50000, "50000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.position));
        if (c.position >= 0) {
            c.bar->setPosition(c.position);
        }
        QAccessibleInterface* face = of(c.bar);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Slider);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        QAccessibleValueInterface* value = face->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->minimumValue().toInt(), c.min);
        EXPECT_EQ(value->maximumValue().toInt(), c.max);
        EXPECT_EQ(value->minimumStepSize().toInt(), c.step);
        EXPECT_EQ(value->currentValue().toInt(), c.value);
        EXPECT_EQ(face->text(QAccessible::Value), c.text);
    }
}

// A value set by assistive technology is a user's move: the bar's change routine runs.
TEST_F(AccessibilityTest, SettingASlidersValueMovesTheBarAsTheUserDoes) {
    QAccessibleValueInterface* volume = of(window->TrackBar2)->valueInterface();
    ASSERT_NE(volume, nullptr);
    device->clearRecords();
    volume->setCurrentValue(30000);
    EXPECT_EQ(window->TrackBar2->Position(), 65535 - 30000);
    EXPECT_FALSE(device->waveVolumes().empty()) << "the volume routine ran";
    volume->setCurrentValue(65535);
    EXPECT_EQ(window->TrackBar2->Position(), 0) << "the loudest";

    // Muted, the volume bar is disabled and takes nothing.
    window->N27Click();
    ASSERT_FALSE(window->TrackBar2->isEnabled());
    volume->setCurrentValue(100);
    EXPECT_NE(window->TrackBar2->Position(), 65535 - 100);
    window->N27Click();

    // Nothing plays: the progress bar is disabled too.
    QAccessibleValueInterface* progress = of(window->Track)->valueInterface();
    ASSERT_FALSE(window->Track->isEnabled());
    const int before = window->Track->Position();
    progress->setCurrentValue(3);
    EXPECT_EQ(window->Track->Position(), before);

    // Playing, a value in seconds moves playback there.
    chooseFiles({"/music/a.mp3"});
    model().openOne();
    tick(1045);
    ASSERT_TRUE(window->Track->isEnabled());
    progress->setCurrentValue(3);
    EXPECT_EQ(window->Track->Position(), 3 * 1045);
    EXPECT_EQ(progress->currentValue().toInt(), 3);
}

// The other windows read as windows, not as parts of one; the two addresses as links that a
// screen reader can follow; mute and repeat one as buttons that stay pressed while they are on.
TEST_F(AccessibilityTest, WindowsLinksAndPressedButtons) {
    const struct {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
    } roles[] = {
        {playlistWindow.get(), QAccessible::Window, "文件列表"},
        {aboutWindow.get(), QAccessible::Dialog, "星帆mp3播放器"},
        {associationWindow.get(), QAccessible::Dialog, "文件关联"},
        {aboutWindow->Label4, QAccessible::Link, "E_mail:xf@example.com"},
        {aboutWindow->Label5, QAccessible::Link, "http://www.example.com"},
    };
    for (const auto& c : roles) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        QAccessibleInterface* face = of(c.widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
    }

    QList<QUrl> opened;
    aboutWindow->openUrl = [&opened](const QUrl& url) {
        opened.append(url);
        return true;
    };
    for (QLabel* link : {aboutWindow->Label4, aboutWindow->Label5}) {
        QAccessibleActionInterface* action = of(link)->actionInterface();
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(of(link)->state().linked);
        ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
        action->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(opened,
              QList<QUrl>({QUrl("mailto:service@example.com"), QUrl("http://www.example.com")}));

    struct Toggle {
        QAbstractButton* button;
        std::function<void()> toggle;
    };
    const Toggle toggles[] = {
        {window->ToolButton7, [this] { window->N27Click(); }},
        {window->ToolButton9, [this] { model().toggleRepeatOne(); }},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.button->objectName().toStdString());
        QAccessibleInterface* face = of(t.button);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_TRUE(face->state().checkable);
        EXPECT_FALSE(face->state().checked);
        t.toggle();
        EXPECT_TRUE(face->state().checked);
        EXPECT_TRUE(face->state().pressed);
        // The press action is the button's click: it turns the state off again.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_FALSE(face->state().checked);
    }
}

TEST_F(AccessibilityTest, StatusBarReadsOutItsPanels) {
    QAccessibleInterface* bar = of(window->playBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    EXPECT_EQ(bar->text(QAccessible::Name), "00:00  00:00  没有播放  播放方式");
    chooseFiles({"/music/a.mp3"});
    model().openOne();
    EXPECT_EQ(bar->text(QAccessible::Name), "00:00  0:4  正在播放......  a.mp3  单曲播放");
    EXPECT_EQ(bar->text(QAccessible::Description), bar->text(QAccessible::Name));
}

}  // namespace
