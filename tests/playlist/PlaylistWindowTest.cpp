/*
 * Checks the playlist window through a main window rig with a simulated device and scripted
 * dialogs. Each test builds its own rig, fills the list or queues dialog answers, clicks the
 * window's real buttons, and then compares the list, the recorded dialog requests and messages, or
 * the bytes on disk. List states are written as short strings, one letter per entry: a capital is
 * a selected entry and brackets mark the current one. Dialog answers have to be queued before the
 * click that uses them. The fixture clears the default playlist around each test, because creating
 * the window would load it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <csignal>

#include "ListState.h"
#include "platform/StatusBar.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/ListBoxView.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistWindow.h"
#include "support/MainWindowRig.h"

using playlisttest::build;
using playlisttest::describe;

namespace {

// The main window over a simulated device, and the playlist window made after it, as start-up
// makes them.
testsupport::MainWindowRig::Options withPlaylistWindow(QByteArray commandLine = {}) {
    testsupport::MainWindowRig::Options options;
    options.commandLine = std::move(commandLine);
    options.playlistWindow = true;
    return options;
}

// Returns the marker text when the file cannot be opened, so that a comparison can tell an absent
// file from an empty one.
QByteArray fileBytes(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The assertion needs a function returning void and leaves only this helper: the calling test is
// marked failed but runs on. The file is closed, and its data flushed, when the local object goes
// out of scope.
void putFile(const QByteArray& path, const QByteArray& data) {
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Google Test constructs the fixture anew for each test, so every test gets its own empty
// temporary folder, which is deleted with the fixture.
class PlaylistWindowTest : public ::testing::Test {
  protected:
    // With no command line the window loads the default playlist as it is created. Removing the
    // file first makes the rig start with an empty list, which the expected counts and indexes
    // below rely on.
    void SetUp() override { QFile::remove(QFile::decodeName(playlist::defaultPlaylistPath())); }
    // Runs after the test body, when its local rig is already destroyed, so a file left there even
    // by the rig's destruction cannot reach the next test.
    void TearDown() override { QFile::remove(QFile::decodeName(playlist::defaultPlaylistPath())); }
    // Paths are built as bytes in the file system's encoding, the form in which the dialogs and
    // the list carry names.
    QByteArray path(const char* name) const { return QFile::encodeName(dir_.path()) + "/" + name; }
    QTemporaryDir dir_;
};

TEST_F(PlaylistWindowTest, LaysOutTheWindowAsDesigned) {
    testsupport::MainWindowRig rig(withPlaylistWindow());
    PlaylistWindow& playlistWindow = *rig.playlistWindow;
    EXPECT_EQ(playlistWindow.windowTitle(), "文件列表");
    EXPECT_FALSE(playlistWindow.isVisible());
    EXPECT_TRUE(playlistWindow.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(playlistWindow.size(), QSize(497, 261));
    EXPECT_EQ(playlistWindow.pos(), QPoint(198, 117));

    struct Control {
        const char* name;
        QRect geometry;
        const char* caption;
    };
    // A null caption marks the widgets that are not buttons, for which only the geometry is
    // compared. The buttons do not stand in number order: BitBtn3 at y 29 is above BitBtn2 at y
    // 54, and BitBtn10 at y 128 is above BitBtn6.
    const std::vector<Control> controls = {
        {"ListBox", {92, 1, 404, 259}, nullptr},    {"Panel1", {0, -4, 94, 263}, nullptr},
        {"BitBtn1", {10, 4, 73, 24}, "增加文件"},   {"BitBtn3", {10, 29, 73, 24}, "读取文件"},
        {"BitBtn2", {10, 54, 73, 24}, "保存列表"},  {"BitBtn4", {10, 79, 73, 24}, "删除所选"},
        {"BitBtn5", {10, 104, 73, 24}, "删除未选"}, {"BitBtn10", {10, 128, 73, 24}, "清 除"},
        {"BitBtn6", {10, 152, 73, 24}, "上 移"},    {"BitBtn7", {10, 176, 73, 24}, "下 移"},
        {"BitBtn8", {10, 200, 73, 24}, "取 消"},    {"BitBtn9", {10, 224, 73, 24}, "确 定"},
    };
    for (const auto& control : controls) {
        // The lookup goes by Qt object name, so the names set on the widgets are part of what is
        // tested.
        auto* widget = playlistWindow.findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
        if (control.caption != nullptr) {
            auto* button = qobject_cast<QPushButton*>(widget);
            EXPECT_EQ(button->text(), QString::fromUtf8(control.caption)) << control.name;
            EXPECT_EQ(button->font().family(), "宋体") << control.name;
            EXPECT_EQ(button->font().pixelSize(), 14) << control.name;
            EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::black));
        }
    }
    EXPECT_EQ(playlistWindow.BitBtn9->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(playlistWindow.ListBox->palette().color(QPalette::Base), QColor(128, 128, 0));
    EXPECT_EQ(playlistWindow.ListBox->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(playlistWindow.ListBox->font().family(), "宋体");
    EXPECT_EQ(playlistWindow.ListBox->font().pixelSize(), 11);

    // Tab order 0 to 10: the list box, then the buttons by number.
    QWidget* expected[] = {playlistWindow.ListBox, playlistWindow.BitBtn1, playlistWindow.BitBtn2,
                           playlistWindow.BitBtn3, playlistWindow.BitBtn4, playlistWindow.BitBtn5,
                           playlistWindow.BitBtn6, playlistWindow.BitBtn7, playlistWindow.BitBtn8,
                           playlistWindow.BitBtn9, playlistWindow.BitBtn10};
    // The focus chain links all widgets of the window, including ones that Tab does not stop at,
    // so the walk below has to skip whatever is not in the expected list.
    const auto isTabStop = [&](QWidget* widget) {
        return std::find(std::begin(expected), std::end(expected), widget) != std::end(expected);
    };
    // Compares neighbouring pairs only, ten for the eleven stops; the step from the last back to
    // the first is not checked. The inner loop ends because the chain is a ring and comes back to
    // the starting stop at the latest.
    for (size_t i = 0; i + 1 < std::size(expected); ++i) {
        QWidget* next = expected[i]->nextInFocusChain();
        while (!isTabStop(next)) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, expected[i + 1]) << "after tab stop " << i;
    }
}

TEST_F(PlaylistWindowTest, ShownOverADisabledMainWindowUntilClosed) {
    testsupport::MainWindowRig rig(withPlaylistWindow());
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<void()> close;
    };
    // Each case pairs one way to open the window with one way to close it. The cases share a
    // single rig, so each also shows that the window can be opened again after the previous close.
    const std::vector<Case> cases = {
        {"menu, close box", [&] { rig.window->N4Click(); }, [&] { rig.playlistWindow->close(); }},
        {"tool button, cancel", [&] { rig.window->ToolButton3Click(); },
         [&] { rig.playlistWindow->BitBtn8->click(); }},
        // The list has the keys when the window opens; the key is the list's to pass on.
        {"menu, Escape", [&] { rig.window->N4Click(); },
         [&] { QTest::keyClick(rig.playlistWindow->ListBox, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        // One entry is added per round and none is taken away, so three rounds must leave three
        // entries.
        rig.playlist.append(QByteArray("kept"));
        c.show();
        EXPECT_TRUE(rig.playlistWindow->isVisible()) << c.name;
        EXPECT_TRUE(rig.playlistWindow->isEnabled()) << c.name;
        EXPECT_FALSE(rig.window->isEnabled()) << c.name;
        c.close();
        EXPECT_FALSE(rig.playlistWindow->isVisible()) << c.name;
        EXPECT_TRUE(rig.window->isEnabled()) << c.name;
    }
    EXPECT_EQ(rig.playlist.count(), 3) << "closing keeps the list";
}

TEST_F(PlaylistWindowTest, ButtonsEditTheList) {
    testsupport::MainWindowRig rig(withPlaylistWindow());
    struct Case {
        QPushButton* PlaylistWindow::*button;
        const char* before;
        const char* after;
    };
    // Deleting the selected entries of aB[C]dE removes b, c and e and makes a current. Deleting
    // the others keeps b, c and e, with b no longer selected. Moving shifts only the current
    // entry: in aBc[D]e, D passes c while the selected B stays, and in A[b]Cde, b passes C and
    // ends up selected.
    const std::vector<Case> cases = {
        {&PlaylistWindow::BitBtn4, "aB[C]dE", "[a]d"},
        {&PlaylistWindow::BitBtn5, "aB[C]dE", "b[C]E"},
        {&PlaylistWindow::BitBtn6, "aBc[D]e", "aB[D]ce"},
        {&PlaylistWindow::BitBtn7, "A[b]Cde", "AC[B]de"},
        {&PlaylistWindow::BitBtn10, "aB[C]", "[] current 0"},
    };
    for (const auto& c : cases) {
        // Rebuilding the list gives every button a known state, independent of what the previous
        // case left behind.
        build(rig.playlist, c.before);
        (rig.playlistWindow.get()->*c.button)->click();
        EXPECT_EQ(describe(rig.playlist), c.after) << c.before;
    }
    EXPECT_TRUE(rig.dialogs.errors.isEmpty());
}

TEST_F(PlaylistWindowTest, AddFilesFromTheDialog) {
    testsupport::MainWindowRig rig(withPlaylistWindow());
    build(rig.playlist, "abCdE");
    // The second name is GB2312 bytes that are not valid UTF-8; it must reach the list unchanged.
    rig.dialogs.files.push_back({"x", "\xb8\xe8.mp3"});
    rig.playlistWindow->BitBtn1->click();
    EXPECT_EQ(rig.playlist.text(6), "\xb8\xe8.mp3");
    // Five old entries plus two new ones put the GB2312 name at index 6. The comparison stops
    // after eight characters, just before that name. Adding selects the first entry and makes it
    // current, while C and E stay selected.
    EXPECT_EQ(describe(rig.playlist).substr(0, 8), "[A]bCdEx");
    rig.playlistWindow->BitBtn1->click();  // cancelled
    EXPECT_EQ(rig.playlist.count(), 7);

    // Both clicks asked for files; the second found no queued answer, which counts as a cancel.
    ASSERT_EQ(rig.dialogs.fileRequests.size(), 2);
    const auto request = rig.dialogs.fileRequests.first();
    EXPECT_EQ(request.filter, "*.mp3|*.mp3|*.avi;*.wav|*.avi;*.wav");
    EXPECT_TRUE(request.multiSelect);
}

// A name with a line break or Ctrl-Z would split or end the list at the next start: it is named
// in a box and left out, and the other chosen files go in.
TEST_F(PlaylistWindowTest, AddFilesRefusesNamesTheListFileCannotHold) {
    testsupport::MainWindowRig rig(withPlaylistWindow());
    build(rig.playlist, "a");
    // The second name holds a line feed and the fourth a carriage return. They stand between and
    // after good names, so stopping at the first refusal would lose y.mp3.
    rig.dialogs.files.push_back({"/m/x.mp3", "/m/1\n2.mp3", "/m/y.mp3", "/m/\xb8\xe8\r.mp3"});
    rig.playlistWindow->BitBtn1->click();

    const QList<QByteArray> kept{"a", "/m/x.mp3", "/m/y.mp3"};
    QList<QByteArray> entries;
    for (int i = 0; i < rig.playlist.count(); ++i) {
        entries.append(rig.playlist.text(i));
    }
    EXPECT_EQ(entries, kept);
    // The entry was built unselected; adding files selects the first entry even when some names
    // are refused.
    EXPECT_TRUE(rig.playlist.isSelected(0));
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    const auto& box = rig.dialogs.messages.first();
    // The control characters appear as visible symbols, so a name cannot break the box's own
    // lines, and the GB2312 bytes are decoded for display.
    EXPECT_EQ(box.text, QStringLiteral("文件名含有回车、换行或 Ctrl-Z 字符，无法加入列表：\n"
                                       "“/m/1␊2.mp3”\n“/m/歌␍.mp3”"));
    EXPECT_EQ(box.caption, "星帆mp3播放器");
    EXPECT_EQ(box.buttons, platform::Buttons::Ok);
    EXPECT_TRUE(rig.dialogs.errors.isEmpty());
}

// However many names are refused, the box stays on the screen: it names the first ten.
TEST_F(PlaylistWindowTest, ManyRefusedNamesAreCountedBeyondTheFirstTen) {
    testsupport::MainWindowRig rig(withPlaylistWindow());
    QList<QByteArray> names;
    for (int i = 0; i < 12; ++i) {
        names.append("/m/" + QByteArray::number(i) + "\r.mp3");
    }
    rig.dialogs.files.push_back(names);
    rig.playlistWindow->BitBtn1->click();
    EXPECT_EQ(rig.playlist.count(), 0);
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    const QStringList lines = rig.dialogs.messages.first().text.split(u'\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[10], "“/m/9␍.mp3”");
    EXPECT_EQ(lines[11], "另有 2 个文件同样无法加入。");
}

TEST_F(PlaylistWindowTest, SaveAndReadThroughTheDialogs) {
    testsupport::MainWindowRig rig(withPlaylistWindow());
    auto& dialogs = rig.dialogs;
    rig.playlist.append({"/m/a.mp3", "", "\xb8\xe8.mp3"});

    // The first name has no extension and gets .QYL appended; the second already ends in it, in
    // another letter case, and is used as it is.
    dialogs.files.push_back({path("mine")});
    dialogs.files.push_back({path("MINE.Qyl")});
    rig.playlistWindow->BitBtn2->click();
    rig.playlistWindow->BitBtn2->click();
    // Every entry ends with a carriage return and line feed, the last one too, and the empty entry
    // is kept as a blank line.
    const QByteArray saved("/m/a.mp3\r\n\r\n\xb8\xe8.mp3\r\n");
    EXPECT_EQ(fileBytes(path("mine.QYL")), saved);
    EXPECT_EQ(fileBytes(path("MINE.Qyl")), saved);
    EXPECT_EQ(dialogs.fileRequests.last().kind, platform::FileDialogRequest::Kind::Save);
    EXPECT_EQ(dialogs.fileRequests.last().filter, "*.qyl|*.qyl");

    // The last line has no line break and must still be read as an entry.
    putFile(path("other.qyl"), "x\r\ny");
    // Selects an index beyond the two entries about to be read, so a selection or current position
    // that outlived the clearing would show.
    rig.playlist.setSelected(2, true);
    dialogs.files.push_back({path("other.qyl")});
    rig.playlistWindow->BitBtn3->click();
    EXPECT_EQ(describe(rig.playlist), "[x]y") << "cleared, then read; nothing selected";
    EXPECT_EQ(dialogs.fileRequests.last().kind, platform::FileDialogRequest::Kind::Open);
    EXPECT_FALSE(dialogs.fileRequests.last().mustExist);
    EXPECT_EQ(dialogs.fileRequests.last().filter, "*.qyl|*.qyl");

    // A typed name of a missing file: the error is reported and the list is empty.
    dialogs.files.push_back({path("missing.qyl")});
    rig.playlistWindow->BitBtn3->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains("missing.qyl"))
        << dialogs.errors.first().toStdString();
    EXPECT_EQ(rig.playlist.count(), 0);
}

// A save that cannot be written is reported, and the file it would have replaced stays as it was.
TEST_F(PlaylistWindowTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    testsupport::MainWindowRig rig(withPlaylistWindow());
    // A path below a regular file cannot be created whatever rights the test runs with, unlike a
    // folder that is merely write-protected.
    putFile(path("plain"), "a file, not a folder");
    putFile(path("old.qyl"), "old\r\n");
    // Each entry takes 102 bytes with its line break, so the list comes to 2,040,000 bytes, well
    // over the 1,048,576 allowed in the second case.
    for (int i = 0; i < 20000; ++i) {
        rig.playlist.append(QByteArray(100, 'n'));
    }
    struct Case {
        const char* name;
        QByteArray target;
        rlim_t sizeLimit;
    };
    const std::vector<Case> cases = {
        {"folder that cannot be written", path("plain/list.qyl"), RLIM_INFINITY},
        {"write that fails half-way", path("old.qyl"), rlim_t{1} << 20},
    };
    for (const auto& c : cases) {
        rig.dialogs.errors.clear();
        rig.dialogs.files.push_back({c.target});
        // By default, exceeding the file size limit raises a signal that ends the process.
        // Ignoring it makes the write return an error instead, which the save can report.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Only the soft limit is lowered, and never above the hard one, so an unprivileged process
        // can raise it again afterwards. The limit covers the whole process and is therefore put
        // back right after the click, before an assertion can leave the test.
        limit.rlim_cur = std::min(c.sizeLimit, previous.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        rig.playlistWindow->BitBtn2->click();
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        ASSERT_EQ(rig.dialogs.errors.size(), 1) << c.name;
        EXPECT_TRUE(rig.dialogs.errors.first().contains(QFile::decodeName(c.target)))
            << c.name << ": " << rig.dialogs.errors.first().toStdString();
    }
    EXPECT_EQ(fileBytes(path("old.qyl")), "old\r\n");
    // Hidden files are listed too, so a partly written temporary file left beside the target would
    // fail the comparison.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"old.qyl", "plain"}));
}

// Shown over a disabled main window, the playlist window never gets lost and takes the keys at
// once: the window manager keeps it with the main window, restoring or bringing forward the
// main window brings it back when it was minimised, and the list has the focus.
TEST_F(PlaylistWindowTest, StaysWithTheMainWindowAndItsListTakesTheKeys) {
    testsupport::MainWindowRig rig(withPlaylistWindow());
    PlaylistWindow& form2 = *rig.playlistWindow;
    rig.playlist.append({"a", "b", "c"});
    rig.window->show();
    rig.window->N4Click();
    // The window opens with the focus in its list, whether or not the window manager has
    // activated it yet.
    EXPECT_EQ(form2.focusWidget(), form2.ListBox);
    // The native window exists only once the widget has been shown, so this is checked before the
    // handle is used.
    ASSERT_NE(form2.windowHandle(), nullptr);
    EXPECT_EQ(form2.windowHandle()->transientParent(), rig.window->windowHandle());
    EXPECT_EQ(form2.parentWidget(), nullptr) << "a child would be disabled with the main window";

    // Activation arrives later from the window system, and the application-wide focus widget is
    // set only for an active window, so the wait has to come before the key press.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form2));
    EXPECT_EQ(QApplication::focusWidget(), form2.ListBox);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(rig.playlist.currentIndex(), 1);

    const std::vector<std::pair<const char*, std::function<void()>>> restorers = {
        {"the main window restored from the task list",
         [&] {
             rig.window->showMinimized();
             rig.window->showNormal();
         }},
        {"a second start brings the player forward", [&] { rig.window->WMActivateInstance(); }},
    };
    for (const auto& [name, restore] : restorers) {
        SCOPED_TRACE(name);
        // Minimised anew for each way of restoring, so the second one cannot pass on the result of
        // the first.
        form2.showMinimized();
        ASSERT_TRUE(form2.isMinimized());
        restore();
        EXPECT_FALSE(form2.isMinimized());
        EXPECT_TRUE(form2.isVisible());
        // The playlist window is still open, so bringing it back must not enable the main window.
        EXPECT_FALSE(rig.window->isEnabled());
    }
    form2.BitBtn8->click();
    EXPECT_TRUE(rig.window->isEnabled());
    // Restoring the main window with nothing over it brings back nothing.
    rig.window->showMinimized();
    rig.window->showNormal();
    EXPECT_FALSE(form2.isVisible());
}

}  // namespace
