#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QPushButton>

#include "support/MainWindowRig.h"

// What assistive technology reads of the windows: button names, the two bars as sliders, the
// status bar's panels.

namespace {

testsupport::MainWindowRig::Options allWindows() {
    testsupport::MainWindowRig::Options options;
    options.files = {{"/music/a.mp3", 5000}};
    options.playlistWindow = true;
    options.aboutWindow = true;
    options.associationWindow = true;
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
        {form->meplay1, "播放"},
        {form->meplay2, "暂停"},
        {form->meplay3, "停止"},
        {form->meplay4, "上一个"},
        {form->meplay5, "下一个"},
        {form->meplay6, "向前"},
        {form->meplay7, "向后"},
        {form->meplay8, "弹出/关上CD-ROM"},
        {form->meplay9, "关于"},
        {form->ToolButton1, "打开多个文件"},
        {form->ToolButton2, "打开单个文件"},
        {form->ToolButton3, "文件列表"},
        {form->ToolButton5, "关闭所有"},
        {form->ToolButton7, "静音"},
        {form->ToolButton9, "循环播放"},
        {form->ToolButton8, "关闭系统"},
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
    EXPECT_EQ(of(form->ToolButton9)->text(QAccessible::Name), "取消循环播放");
    model().toggleRepeatOne();
    EXPECT_EQ(of(form->ToolButton9)->text(QAccessible::Name), "循环播放");
}

TEST_F(AccessibilityTest, TrackBarsAreSlidersWithTheirValues) {
    chooseFiles({"/music/a.mp3"});
    model().openOne();
    tick(1045);
    struct Case {
        platform::TrackBar* bar;
        QString name;
        int min;
        int max;
        int step;
    };
    const Case cases[] = {{form->Track, "进度", 1, 5000, 1},
                          {form->TrackBar2, "音量", 0, 65535, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* face = of(c.bar);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Slider);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        QAccessibleValueInterface* value = face->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->minimumValue().toInt(), c.min);
        EXPECT_EQ(value->maximumValue().toInt(), c.max);
        EXPECT_EQ(value->minimumStepSize().toInt(), c.step);
        EXPECT_EQ(value->currentValue().toInt(), c.bar->Position());
        EXPECT_EQ(face->text(QAccessible::Value), QString::number(c.bar->Position()));
    }
}

// A value set by assistive technology is a user's move: the bar's change routine runs.
TEST_F(AccessibilityTest, SettingASlidersValueMovesTheBarAsTheUserDoes) {
    QAccessibleValueInterface* volume = of(form->TrackBar2)->valueInterface();
    ASSERT_NE(volume, nullptr);
    device->clearRecords();
    volume->setCurrentValue(30000);
    EXPECT_EQ(form->TrackBar2->Position(), 30000);
    EXPECT_FALSE(device->waveVolumes().empty()) << "the volume routine ran";

    // Muted, the volume bar is disabled and takes nothing.
    form->toggleMute();
    ASSERT_FALSE(form->TrackBar2->isEnabled());
    volume->setCurrentValue(100);
    EXPECT_NE(form->TrackBar2->Position(), 100);

    // Nothing plays: the progress bar is disabled too.
    QAccessibleValueInterface* progress = of(form->Track)->valueInterface();
    ASSERT_FALSE(form->Track->isEnabled());
    const int before = form->Track->Position();
    progress->setCurrentValue(before + 3);
    EXPECT_EQ(form->Track->Position(), before);
}

TEST_F(AccessibilityTest, StatusBarReadsOutItsPanels) {
    QAccessibleInterface* bar = of(form->playBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    EXPECT_EQ(bar->text(QAccessible::Name), "00:00  00:00  没有播放  播放方式");
    chooseFiles({"/music/a.mp3"});
    model().openOne();
    EXPECT_EQ(bar->text(QAccessible::Name), "00:00  0:4  正在播放......  a.mp3  单曲播放");
    EXPECT_EQ(bar->text(QAccessible::Description), bar->text(QAccessible::Name));
}

}  // namespace
