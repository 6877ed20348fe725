/*
 * Starts the main window in a test rig and compares it with its expected design, then checks how
 * it takes a failing start step, a throwing action, a minimised state and a close. The expected
 * buttons and menus stand in tables that the first two tests walk row by row. Each test builds its
 * own rig, so each works on a newly created window. The device's command record shows how far the
 * start got: the door command goes first, then the two audio commands. RefusingDevice makes one of
 * these three throw, which lets a test stop the start at a chosen step.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <optional>
#include <stdexcept>

#include "platform/StatusBar.h"
#include "platform/StretchedPicture.h"
#include "platform/TrackBar.h"
#include "support/MainWindowRig.h"

namespace {

// One expected button. The name must equal the button's object name, since findChild looks it up
// by that. The place reads left, top, width, height: {10, 56, 28, 27} covers x from 10 to 37.
struct ButtonRow {
    const char* name;
    QRect place;
    const char* hint;
    std::optional<bool> enabled;  // none: follows the loop-all setting
};

// The speed buttons after a normal start.
const ButtonRow kButtons[] = {
    {"meplay1", {10, 56, 28, 27}, "播放", true},
    {"meplay2", {40, 56, 28, 27}, "暂停", false},
    {"meplay3", {71, 56, 28, 27}, "停止", false},
    {"meplay4", {104, 56, 28, 27}, "上一个", false},
    {"meplay5", {136, 56, 28, 27}, "下一个", false},
    {"meplay6", {168, 56, 28, 27}, "向前", false},
    {"meplay7", {200, 56, 28, 27}, "向后", false},
    {"meplay8", {268, 55, 28, 27}, "弹出/关上CD-ROM", true},
    {"meplay9", {299, 55, 28, 27}, "关于", true},
    {"ToolButton1", {6, 3, 28, 23}, "打开多个文件", true},
    {"ToolButton2", {39, 3, 28, 23}, "打开单个文件", true},
    {"ToolButton3", {69, 3, 28, 23}, "文件列表", true},
    {"ToolButton5", {111, 3, 28, 23}, "关闭所有", false},
    {"ToolButton7", {150, 3, 28, 23}, "静音", true},
    {"ToolButton9", {183, 3, 28, 23}, "循环播放", std::nullopt},
    {"ToolButton8", {216, 3, 28, 23}, "关闭系统", true},
};

// One expected menu entry. The checked field holds two facts: whether it is set says if the item
// is checkable, and its value says if the mark is on. N19 (true) is checkable and on, N20 (false)
// checkable and off, and N2 (empty) not checkable at all.
struct ItemRow {
    const char* name;
    const char* caption;  // nullptr: a separator
    bool enabled;
    std::optional<bool> checked;  // set: a check-mark item
    QKeySequence shortcut;
    bool visible;
    bool fromSettings = false;  // its check mark comes from the settings
};

// The menu bar, menu by menu, top to bottom.
const std::pair<const char*, std::vector<ItemRow>> kMenus[] = {
    {"N1",
     {{"N2", "播放     多个文件", true, {}, {}, true},
      {"N3", "播放     一个文件", true, {}, {}, true},
      {"N4", "播放列表", true, {}, {}, true},
      {"N6", "关闭所有文件", false, {}, {}, true},
      {"N5", nullptr, true, {}, {}, true},
      {"CDROW1", "弹出CD—ROM", true, {}, {}, true},
      {"CDROW2", "关闭CD—ROM", true, {}, {}, true},
      {"N7", "退   出", true, {}, {}, true}}},
    {"N8",
     {{"N9", "播放", true, {}, {}, true},
      {"N11", "暂停", false, {}, {}, true},
      {"N10", "停止", false, {}, {}, true},
      {"N12", nullptr, true, {}, {}, true},
      {"N13", "前进", true, {}, {}, true},
      {"N14", "后退", true, {}, {}, true},
      {"N15", nullptr, true, {}, {}, true},
      {"N28", "循环所有的文件", true, false, {}, true, true},
      {"N16", "是否可选背景图", true, true, {}, true},
      {"N17", "选择背景图", true, {}, {}, true},
      {"N29", "设置文件关联", true, {}, {}, true}}},
    {"N18",
     {{"N19", "左声道", true, true, {}, true},
      {"N20", "右声道", true, false, {}, true},
      {"N21", "立体声", true, false, {}, true},
      {"N22", nullptr, true, {}, {}, true},
      {"N23", "减少声音", true, {}, QKeySequence(Qt::CTRL | Qt::Key_A), true},
      {"N24", "增加声音", true, {}, QKeySequence(Qt::CTRL | Qt::Key_Y), true},
      {"N27", "静音", true, false, QKeySequence(Qt::SHIFT | Qt::Key_Delete), true}}},
    {"N25", {{"N26", "关于", true, {}, {}, true}}},
    {"menu", {}},
};

// Object name and caption of each top menu, in menu bar order. The test compares by index, so a
// menu moved in the bar has to move here too. The trailing spaces belong to the captions and are
// compared.
const std::pair<const char*, const char*> kTopMenus[] = {
    {"N1", "文件 "}, {"N8", "控制 "}, {"N18", "音频 "}, {"N25", "帮助 "}, {"menu", "曲目"}};

TEST(MainWindowTest, ButtonsStandWhereTheDesignPutsThem) {
    testsupport::MainWindowRig rig;
    for (const ButtonRow& row : kButtons) {
        SCOPED_TRACE(row.name);
        // The assertion after this lookup ends the test on a missing button, because every later
        // check dereferences the pointer.
        auto* button = rig.window->findChild<QToolButton*>(row.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), row.place);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.hint));
        // Only ToolButton9 has no fixed value. With N28 unchecked it is expected to be enabled,
        // with N28 checked disabled, so the test holds under either stored setting.
        EXPECT_EQ(button->isEnabled(), row.enabled.value_or(!rig.window->N28->isChecked()));
        // isHidden asks about the button's own state; isVisible would also be false whenever the
        // window around it is not shown.
        EXPECT_FALSE(button->isHidden());
        EXPECT_TRUE(button->autoRaise());
        EXPECT_FALSE(button->icon().isNull());
    }
}

TEST(MainWindowTest, MenusHoldTheirItemsInOrderWithTheirStates) {
    testsupport::MainWindowRig rig;
    const QList<QAction*> top = rig.window->MainMenu1->actions();
    // A differing count must stop the test here, since the loop indexes kTopMenus by the position
    // in the bar.
    ASSERT_EQ(top.size(), int(std::size(kTopMenus)));
    for (int i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i]->objectName(), kTopMenus[i].first);
        EXPECT_EQ(top[i]->text(), QString::fromUtf8(kTopMenus[i].second));
        // The QString makes this a comparison of text; two plain char pointers would be compared
        // by address. Only "menu" is expected to be hidden, and its table below is empty, so it
        // must hold no items either.
        EXPECT_EQ(top[i]->isVisible(), QString(kTopMenus[i].first) != "menu");
    }
    // These menus are found by name, not by place, so the order of the outer table doesn't matter;
    // the order of the items within each menu does.
    for (const auto& [menuName, items] : kMenus) {
        auto* menu = rig.window->findChild<QMenu*>(menuName);
        ASSERT_NE(menu, nullptr) << menuName;
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), int(items.size())) << menuName;
        for (size_t i = 0; i < items.size(); ++i) {
            const ItemRow& row = items[i];
            SCOPED_TRACE(row.name);
            QAction* item = actions[int(i)];
            EXPECT_EQ(item->objectName(), row.name);
            EXPECT_EQ(item->isSeparator(), row.caption == nullptr);
            if (row.caption != nullptr) {
                EXPECT_EQ(item->text(), QString::fromUtf8(row.caption));
            }
            EXPECT_EQ(item->isEnabled(), row.enabled);
            EXPECT_EQ(item->isVisible(), row.visible);
            EXPECT_EQ(item->isCheckable(), row.checked.has_value());
            // N28 is the one row marked this way. Its mark may be on or off, but it must still be
            // checkable, enabled and visible.
            if (!row.fromSettings) {
                EXPECT_EQ(item->isChecked(), row.checked.value_or(false));
            }
            // Rows without a shortcut hold an empty QKeySequence, so the same comparison also
            // proves that an item has none.
            EXPECT_EQ(item->shortcut(), row.shortcut);
            // The window itself takes the shortcuts.
            EXPECT_EQ(rig.window->actions().contains(item), !row.shortcut.isEmpty());
        }
    }
}

TEST(MainWindowTest, WindowBarsPanelsAndPlayerState) {
    testsupport::MainWindowRig rig({.commandLine = " /music/x.qyl"});
    MainWindow& window = *rig.window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("星帆mp3播放器"));
    EXPECT_EQ(window.objectName(), "Form1");
    EXPECT_EQ(window.centralWidget()->size(), QSize(398, 111));
    // Size limits set by a layout reach the window when the layout is activated. It is done by
    // hand here so that the next line doesn't depend on the window having been shown.
    window.layout()->activate();
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(65, 190, 174));

    EXPECT_EQ(window.Image1->geometry(), QRect(-6, -9, 409, 251));
    EXPECT_FALSE(window.Image1->isHidden());
    EXPECT_EQ(window.Image1->pixmap().size(), QSize(425, 200));
    ASSERT_EQ(window.ImageList1.size(), 9);
    // The size is taken after dividing by the pixel ratio, so a 32 by 32 pixmap with ratio 2
    // passes as well as a 16 by 16 one with ratio 1.
    for (const QPixmap& picture : window.ImageList1) {
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(16, 16));
    }

    EXPECT_EQ(window.Panel3->geometry(), QRect(3, 28, 337, 26));
    EXPECT_EQ(window.Track->geometry(), QRect(-5, 0, 344, 28));
    EXPECT_EQ(window.Track->parentWidget(), window.Panel3);
    EXPECT_FALSE(window.Track->isEnabled());
    // The parentheses around each array keep the commas in the braces from splitting the macro's
    // arguments. Both arrays must hold int, so a getter with another return type would no longer
    // compile here.
    EXPECT_EQ(
        (std::array{window.Track->Min(), window.Track->Max(), window.Track->Position(),
                    window.Track->SelStart(), window.Track->SelEnd(), window.Track->Frequency(),
                    window.Track->LineSize(), window.Track->PageSize()}),
        (std::array{0, 10, 0, 0, 0, 100000, 1, 2}));
    EXPECT_EQ(window.Panel2->geometry(), QRect(348, 23, 21, 63));
    EXPECT_EQ(window.TrackBar2->geometry(), QRect(-1, -6, 24, 71));
    EXPECT_EQ(window.TrackBar2->parentWidget(), window.Panel2);
    EXPECT_TRUE(window.TrackBar2->isEnabled());
    EXPECT_EQ((std::array{window.TrackBar2->Min(), window.TrackBar2->Max(),
                          window.TrackBar2->Position(), window.TrackBar2->LineSize(),
                          window.TrackBar2->PageSize(), window.TrackBar2->Frequency()}),
              (std::array{0, 65535, 0, 2, 2, 2}));

    // The bar ends at 87 + 24 = 111, the height of the central widget, and has its full width of
    // 398.
    EXPECT_EQ(window.playBar->geometry(), QRect(0, 87, 398, 24));
    EXPECT_EQ(window.playBar->color(), QColor(21, 170, 100));
    const std::pair<int, const char*> panels[] = {
        {40, "00:00"}, {40, "00:00"}, {80, "没有播放"}, {170, ""}, {50, "播放方式"}};
    ASSERT_EQ(window.playBar->panelCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(window.playBar->panelText(i), QString::fromUtf8(panels[i].second));
        if (i < 4) {
            // The table gives each panel's width with the 2 pixels that part it from the next, so
            // a 40 in the table means a rectangle 38 wide.
            EXPECT_EQ(window.playBar->panelRect(i).width() + 2, panels[i].first);
        }
    }
    // The four panels before it take 40 + 40 + 80 + 170 = 330. From there to 397, the last pixel
    // of a bar 398 wide, is 68 pixels, so the 50 in the table is not this panel's drawn width.
    EXPECT_EQ(window.playBar->panelRect(4).left(), 330);
    EXPECT_EQ(window.playBar->panelRect(4).right(), 397);
    // The last panel runs to the bar's end, and every play mode's name is whole in it.
    const QFontMetrics metrics(window.playBar->font());
    for (const char* mode : {"单曲播放", "多曲播放", "文件列表播放", "播放方式"}) {
        EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(mode)),
                  window.playBar->panelTextRect(4).width())
            << mode;
    }

    EXPECT_EQ(window.Timer->interval(), 1000);
    EXPECT_FALSE(window.Timer->isActive());
    EXPECT_EQ(rig.model().playMode(), PlayMode::None);
    EXPECT_EQ(rig.model().trackIndex(), 0);
    EXPECT_FALSE(rig.model().paused());
    EXPECT_FALSE(rig.model().repeatOne());
    EXPECT_TRUE(window.door().closed());
    EXPECT_EQ(window.volume().savedVolume(), 0);
    // The command line is kept as given, with its leading space.
    EXPECT_EQ(window.commandLine(), QByteArray(" /music/x.qyl"));
    EXPECT_TRUE(rig.player.FileName().empty());
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());
    EXPECT_TRUE(rig.dialogs.errors.isEmpty());
    media::SimulatedDevice& device = *rig.device;
    // The whole record is compared, so an extra command, another order or a changed spacing fails;
    // the first audio command has two spaces after "all".
    EXPECT_EQ(device.commands(),
              (std::vector<std::string>{"set cdaudio door closed", "set all  audio all off",
                                        "set all audio left on"}));
}

// A device that refuses one command string, to fail one step of the start.
class RefusingDevice final : public media::MediaDevice {
  public:
    explicit RefusingDevice(std::string refused) : refused_(std::move(refused)) {}
    // Public so that a test can read what got through to the simulated device.
    media::SimulatedDevice inner;

    int open(const std::string& path) override { return inner.open(path); }
    void close() override { inner.close(); }
    bool isOpen() const override { return inner.isOpen(); }
    int play() override { return inner.play(); }
    int stop() override { return inner.stop(); }
    int seek(std::int64_t position) override { return inner.seek(position); }
    int position(std::int64_t& out) override { return inner.position(out); }
    int length(std::int64_t& out) override { return inner.length(out); }
    bool isPlaying(int& error) override { return inner.isPlaying(error); }
    // The text must match exactly. The throw comes before forwarding, so a refused command never
    // appears in the inner device's record.
    void command(const std::string& text) override {
        if (text == refused_) {
            throw std::runtime_error("the device refused " + text);
        }
        inner.command(text);
    }
    void setWaveVolume(std::uint32_t word) override { inner.setWaveVolume(word); }
    void setAuxVolume(std::uint32_t word) override { inner.setAuxVolume(word); }

  private:
    std::string refused_;
};

TEST(MainWindowTest, FailingStepEndsTheStartQuietlyAndLaterStepsDoNotRun) {
    struct Case {
        const char* refused;
        bool doorClosed;
        bool toolPictures;
        std::vector<std::string> sent;
    };
    // Each case refuses the next command of the start, and sent lists those before it. The tool
    // pictures are missing only in the first case, so they are set after the door command and
    // before the first audio command.
    const Case cases[] = {
        {"set cdaudio door closed", false, false, {}},
        {"set all  audio all off", true, true, {"set cdaudio door closed"}},
        {"set all audio left on",
         true,
         true,
         {"set cdaudio door closed", "set all  audio all off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        auto device = std::make_unique<RefusingDevice>(c.refused);
        // Taken before the pointer is moved into the rig. The move passes on ownership but leaves
        // the object where it is, so the reference stays good while the rig keeps the device.
        RefusingDevice& refusing = *device;
        testsupport::MainWindowRig rig(
            {.commandLine = " /music/a.mp3", .device = std::move(device)});
        EXPECT_EQ(rig.window->door().closed(), c.doorClosed);
        EXPECT_EQ(!rig.window->ToolButton1->icon().isNull(), c.toolPictures);
        EXPECT_EQ(!rig.window->ToolButton8->icon().isNull(), c.toolPictures);
        EXPECT_EQ(refusing.inner.commands(), c.sent);
        // Nothing is reported and nothing is played; the window is in its design state.
        EXPECT_TRUE(rig.dialogs.errors.isEmpty());
        EXPECT_TRUE(rig.dialogs.messages.isEmpty());
        // The command line names an mp3 file, so an empty call record shows that the start ended
        // before opening it.
        EXPECT_TRUE(refusing.inner.calls().empty());
        EXPECT_TRUE(rig.window->N16->isChecked());
        // Expected off outright, and ToolButton9 enabled with it, while the tables above leave
        // both to the settings.
        EXPECT_FALSE(rig.window->N28->isChecked());
        EXPECT_TRUE(rig.window->ToolButton9->isEnabled());
        EXPECT_EQ(rig.window->playBar->panelText(2), QStringLiteral("没有播放"));
    }
}

TEST(MainWindowTest, UnguardedFailureGoesToTheErrorReportAndTheProgramGoesOn) {
    testsupport::MainWindowRig rig;
    rig.window->runReported([] { throw std::runtime_error("磁盘已满"); });
    // A call that doesn't throw must add no report, so the list below holds just the first call's
    // text.
    rig.window->runReported([] {});
    EXPECT_EQ(rig.dialogs.errors, QStringList{QStringLiteral("磁盘已满")});
}

TEST(MainWindowTest, ChoosingACheckMarkItemLeavesTheMarkToItsHandler) {
    testsupport::MainWindowRig rig;
    // Left channel while it is already chosen: whatever the handler does, the mark stays on.
    rig.window->N19->trigger();
    EXPECT_TRUE(rig.window->N19->isChecked());
}

TEST(MainWindowTest, ComingForwardRestoresAMinimisedWindow) {
    testsupport::MainWindowRig rig;
    rig.window->show();
    rig.window->showMinimized();
    // Without this the test could pass on a window that was never minimised.
    ASSERT_TRUE(rig.window->isMinimized());
    rig.window->WMActivateInstance();
    EXPECT_FALSE(rig.window->isMinimized());
    // A minimised window counts as visible too, so the check above is the one that proves the
    // restoring; this one shows that the window was not hidden on the way.
    EXPECT_TRUE(rig.window->isVisible());
}

TEST(MainWindowTest, ClosingRunsTheExitSequenceAndCloses) {
    testsupport::MainWindowRig rig;
    // The window has to be shown first, or the last check would hold even if closing did nothing.
    rig.window->show();
    EXPECT_TRUE(rig.window->close());
    EXPECT_FALSE(rig.window->isVisible());
}

}  // namespace
