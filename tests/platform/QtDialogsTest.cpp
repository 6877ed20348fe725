/*
 * Runs the program's file dialogs for real and checks what they return, alongside small checks of
 * filter names, line breaks, data folders and dialog parents. chooseFiles does not return until
 * its dialog closes, so a DialogDriver is created first and works from a timer while the call
 * waits. The driver steers the dialog to the fixture's temporary folder, acts as the user, and
 * records the dialog's settings for the test to read afterwards. It finds parts of the dialog by
 * the object names that Qt's own dialog gives them, so a native dialog of the desktop would not
 * do.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "platform/Paths.h"
#include "platform/QtDialogs.h"

namespace {

// Gives each test a fresh folder with three empty MP3 files and one playlist. The drivers wait for
// a number of listed files, so adding or removing a file here changes what they wait for.
class QtDialogsTest : public ::testing::Test {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no dialog is opened on a
    // folder that isn't there.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "list.qyl"}) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Encoded to bytes, the form in which chooseFiles returns its names.
    QByteArray path(const char* name) const { return QFile::encodeName(dir.filePath(name)); }

    QTemporaryDir dir;
    platform::QtDialogs dialogs;
};

TEST_F(QtDialogsTest, BarSeparatedPairsBecomeQtFilters) {
    struct Case {
        QString filter;
        QStringList expected;
    };
    // Input is name|patterns pairs. Semicolons between patterns become the spaces Qt wants, while
    // the name keeps its own. A name that already ends in its patterns is not given them twice, a
    // last part without a partner is dropped, and empty input gives an empty list.
    const Case cases[] = {
        {"*.mp3|*.mp3|*.wav;*.avi|*.wav;*.avi|*.*|*.*",
         {"*.mp3 (*.mp3)", "*.wav;*.avi (*.wav *.avi)", "*.* (*.*)"}},
        {"Bitmaps (*.bmp)|*.bmp", {"Bitmaps (*.bmp)"}},
        {"播放列表|*.qyl", {"播放列表 (*.qyl)"}},
        {"a|*.a|dangling", {"a (*.a)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::nameFilters(c.filter), c.expected) << c.filter.toStdString();
    }
}

TEST_F(QtDialogsTest, LineBreaksOfEveryKindBreakOnce) {
    // "\n\r" counts as one break just as "\r\n" does; taking the two characters one by one would
    // put an empty line between the two texts.
    EXPECT_EQ(platform::displayedText("程序\n\r您"), "程序\n您");
    EXPECT_EQ(platform::displayedText("a\r\nb\rc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(platform::displayedText("错误\n\r       请重新启动"), "错误\n       请重新启动");
}

TEST_F(QtDialogsTest, DataFolderIsMadeUnderXdgDataHome) {
    const QString dir = platform::Paths::dataDir();
    // The expected path comes from the environment, so the test run must set both variables: an
    // unset one would leave just "/xingfan-player". Asking for the data folder also creates it, as
    // the next check shows.
    EXPECT_EQ(dir, qEnvironmentVariable("XDG_DATA_HOME") + "/xingfan-player");
    EXPECT_TRUE(QDir(dir).exists());
    EXPECT_EQ(platform::Paths::configDir(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/xingfan-player");
}

}  // namespace

namespace {

TEST_F(QtDialogsTest, ADisabledWindowPassesItsBoxesOn) {
    QWidget main;
    EXPECT_EQ(platform::dialogParent(&main), &main);
    EXPECT_EQ(platform::dialogParent(nullptr), nullptr);
    main.setEnabled(false);
    QWidget* parent = platform::dialogParent(&main);
    // Which window takes over depends on what else is open, so the test accepts either no parent
    // or some enabled one, but not the disabled window.
    EXPECT_TRUE(parent == nullptr || parent->isEnabled());
}

}  // namespace

namespace {

// Drives the next file dialog that QtDialogs shows, as a user would: once the dialog lists the
// folder `dir`, `act` runs on it. A message box that comes up over the dialog is noted and
// closed, and a dialog still open after that is cancelled, so that no case can hang.
class DialogDriver {
  public:
    DialogDriver(QString dir, int listedFiles, std::function<void(QFileDialog&)> act)
        : dir_(std::move(dir)), listedFiles_(listedFiles), act_(std::move(act)) {
        // The timer starts right here, before the dialog exists, and the first ticks simply find
        // nothing. The driver must therefore be made before chooseFiles is called and stay alive
        // until it returns; its timer stops when it is destroyed.
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(10);
    }

    // What the driver saw, to be read once chooseFiles has returned.
    bool askedSomething = false;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool confirmsOverwrite = false;
    QStringList shownFilters;  // as the dialog's list of file types shows them

  private:
    // Moves one dialog along by a single step per tick. The first sight of it records its settings
    // and changes the folder, later ticks wait for the listing, then `act_` is scheduled, and a
    // dialog still visible after that is rejected.
    void tick() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Boxes are looked for first because a modal box over the dialog blocks it. It is
            // closed here, and a later tick deals with the dialog below.
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                askedSomething = true;
                box->reject();
                return;
            }
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible()) {
                continue;
            }
            // The action has had its turn, so a dialog that is still open refused it. Rejecting it
            // lets chooseFiles return with nothing chosen.
            if (acted_) {
                dialog->reject();
                return;
            }
            // The settings are read before the action can change anything. The folder is set here
            // too, and the tick ends because its listing arrives later.
            if (!seen_) {
                seen_ = true;
                fileMode = dialog->fileMode();
                // True just for a save dialog in which Qt's own overwrite question has not been
                // turned off.
                confirmsOverwrite = dialog->acceptMode() == QFileDialog::AcceptSave &&
                                    !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo")) {
                    for (int i = 0; i < types->count(); ++i) {
                        shownFilters.append(types->itemText(i));
                    }
                }
                dialog->setDirectory(dir_);
                return;
            }
            auto* view = dialog->findChild<QListView*>("listView");
            // The model reads the folder in the background and the view shows what passes the
            // filter. Acting earlier would click rows that do not exist yet.
            if (view == nullptr || view->model()->rowCount(view->rootIndex()) < listedFiles_) {
                return;
            }
            acted_ = true;
            // Outside this tick: a box that `act_` brings up must find the timer free.
            QTimer::singleShot(0, dialog, [this, dialog] { act_(*dialog); });
            return;
        }
    }

    QString dir_;
    int listedFiles_;
    std::function<void(QFileDialog&)> act_;
    bool seen_ = false;
    bool acted_ = false;
    QTimer timer_;
};

// Sends a left press and release to the centre of a row. visualRect is in viewport coordinates, so
// the events go to the viewport and not to the view around it; on release the set of held buttons
// is empty, as with a real mouse.
void clickRow(QListView& view, int row, Qt::KeyboardModifiers modifiers) {
    const QModelIndex index = view.model()->index(row, 0, view.rootIndex());
    const QPointF at = view.visualRect(index).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          modifiers);
        QApplication::sendEvent(view.viewport(), &event);
    }
}

// filterIndex keeps its default here; a test that needs another filter sets it afterwards.
platform::FileDialogRequest request(platform::FileDialogRequest::Kind kind, const char* filter,
                                    bool multiSelect, bool mustExist) {
    platform::FileDialogRequest request;
    request.kind = kind;
    request.filter = filter;
    request.multiSelect = multiSelect;
    request.mustExist = mustExist;
    return request;
}

// The dialogs as the windows ask for them: the playlist's add files takes names of missing
// files, the main window's open several does not; both choose several at once.
TEST_F(QtDialogsTest, DialogsForSeveralFilesTakeARangeChosenWithTheMouse) {
    using Kind = platform::FileDialogRequest::Kind;
    const struct {
        const char* name;
        platform::FileDialogRequest request;
    } cases[] = {
        {"add files to the playlist", request(Kind::Open, "*.mp3|*.mp3", true, false)},
        {"open several", request(Kind::Open, "*.mp3|*.mp3|*.*|*.*", true, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver(dir.path(), 3, [](QFileDialog& dialog) {
            auto* view = dialog.findChild<QListView*>("listView");
            clickRow(*view, 0, Qt::NoModifier);
            // Shift extends the selection from row 0 to row 2, so b.mp3 is chosen without being
            // clicked.
            clickRow(*view, 2, Qt::ShiftModifier);
            // accept is protected in QFileDialog but public in QDialog. It is virtual, so the call
            // through the base still runs the file dialog's own checks.
            static_cast<QDialog&>(dialog).accept();
        });
        QList<QByteArray> chosen = dialogs.chooseFiles(nullptr, c.request);
        // The order of a selection is not part of what is tested, so the names are sorted before
        // they are compared.
        std::sort(chosen.begin(), chosen.end());
        EXPECT_EQ(chosen, QList<QByteArray>({path("a.mp3"), path("b.mp3"), path("c.mp3")}));
        // ExistingFiles is the mode that allows several names, so both cases get it whatever
        // mustExist says.
        EXPECT_EQ(driver.fileMode, QFileDialog::ExistingFiles);
        EXPECT_FALSE(driver.askedSomething);
    }
}

// A name typed into the one-file dialogs: the playlist's read takes a missing file (its own
// message follows), the save replaces an existing file without a question of its own.
TEST_F(QtDialogsTest, TypedNamesGoThroughWithoutAQuestion) {
    using Kind = platform::FileDialogRequest::Kind;
    const struct {
        const char* name;
        platform::FileDialogRequest request;
        const char* typed;
        QFileDialog::FileMode mode;
    } cases[] = {
        {"read a missing playlist", request(Kind::Open, "*.qyl|*.qyl", false, false), "gone.qyl",
         QFileDialog::AnyFile},
        {"open one missing file", request(Kind::Open, "*.*|*.*", false, false), "gone.mp3",
         QFileDialog::AnyFile},
        {"save over an existing playlist", request(Kind::Save, "*.qyl|*.qyl", false, false),
         "list.qyl", QFileDialog::AnyFile},
        {"save under a new name", request(Kind::Save, "*.qyl|*.qyl", false, false), "new.qyl",
         QFileDialog::AnyFile},
        {"save without the extension", request(Kind::Save, "*.qyl|*.qyl", false, false), "list",
         QFileDialog::AnyFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = c.typed;
        // One listed file is enough to show that the folder has loaded: the playlist filter lets
        // just list.qyl through. The name is captured by value because the action runs later, from
        // the timer.
        DialogDriver driver(dir.path(), 1, [typed](QFileDialog& dialog) {
            dialog.findChild<QLineEdit*>("fileNameEdit")->setText(typed);
            static_cast<QDialog&>(dialog).accept();
        });
        const QList<QByteArray> chosen = dialogs.chooseFiles(nullptr, c.request);
        // The typed name comes back as a full path in the dialog's folder and otherwise unchanged:
        // "list" stays "list", with no extension added, though list.qyl lies beside it.
        EXPECT_EQ(chosen, QList<QByteArray>{path(c.typed)});
        EXPECT_EQ(driver.fileMode, c.mode);
        EXPECT_FALSE(driver.confirmsOverwrite);
        EXPECT_FALSE(driver.askedSomething);
    }
}

TEST_F(QtDialogsTest, TheOpenDialogThatNeedsAnExistingFileRefusesAMissingOne) {
    DialogDriver driver(dir.path(), 1, [](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("gone.mp3");
        static_cast<QDialog&>(dialog).accept();
    });
    // The refused name leaves the dialog open. The driver closes a box that comes up over it and
    // then cancels the dialog, which is why the result is empty.
    const QList<QByteArray> chosen = dialogs.chooseFiles(
        nullptr, request(platform::FileDialogRequest::Kind::Open, "*.*|*.*", false, true));
    EXPECT_EQ(driver.fileMode, QFileDialog::ExistingFile);
    EXPECT_TRUE(chosen.isEmpty());
}

// The list of file types reads as the windows name them, and the first one still does its
// matching: of the folder's files only the three MP3 files are listed.
TEST_F(QtDialogsTest, FiltersReadAsTheWindowsNameThem) {
    using Kind = platform::FileDialogRequest::Kind;
    const struct {
        const char* filter;
        Kind kind;
        QStringList shown;
    } cases[] = {
        {"*.mp3|*.mp3|*.wav;*.avi|*.wav;*.avi|*.*|*.*",
         Kind::Open,
         {"*.mp3", "*.wav;*.avi", "*.*"}},
        {"*.mp3|*.mp3|*.avi;*.wav|*.avi;*.wav", Kind::Open, {"*.mp3", "*.avi;*.wav"}},
        // A name that carries its own patterns is shown whole.
        {"Bitmaps (*.bmp)|*.bmp|*.mp3|*.mp3", Kind::Picture, {"Bitmaps (*.bmp)", "*.mp3 (*.mp3)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        platform::FileDialogRequest asked = request(c.kind, c.filter, false, true);
        // Filters are counted from 1. The picture case picks its second pair, *.mp3, because the
        // first matches no file in the folder and the driver would wait for three rows that don't
        // come.
        asked.filterIndex = c.kind == Kind::Picture ? 2 : 1;
        int listed = -1;
        // The action notes the row count and cancels, so an empty result is expected here. The
        // driver waits for at least 3 rows; a fourth would mean that list.qyl got past the filter.
        DialogDriver driver(dir.path(), 3, [&listed](QFileDialog& dialog) {
            auto* view = dialog.findChild<QListView*>("listView");
            listed = view->model()->rowCount(view->rootIndex());
            static_cast<QDialog&>(dialog).reject();
        });
        EXPECT_TRUE(dialogs.chooseFiles(nullptr, asked).isEmpty());
        EXPECT_EQ(driver.shownFilters, c.shown);
        EXPECT_EQ(listed, 3);
    }
}

}  // namespace
