/*
 * Drives the association window over a main window and compares its check boxes, the stored
 * settings, the registry classes and the desktop's default list with what was stored or clicked. A
 * Rig first empties the configuration and data folders, which all cases share; a test then puts
 * earlier entries in place and calls start() last, because creating the window already applies the
 * stored choice. From there confirm() or the buttons change the choice, and the helpers read the
 * result back from the stores.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QToolButton>
#include <functional>
#include <optional>

#include "KeyFile.h"
#include "association/AssociationWindow.h"
#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "platform/Registry.h"
#include "player/MainWindow.h"
#include "playlist/PlaylistModel.h"
#include "settings/SettingsKeys.h"
#include "support/MainWindowRig.h"

using platform::Registry;

// Readable failure messages for the store's texts.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Appended to a type's name: "mp3 file" gives the key "mp3 file\shell\星帆MP3", whose "command"
// subkey holds the command line.
const QString kVerb = "\\shell\\星帆MP3";

// The window runs inside this test, so the program it registers is the test's own executable.
QString command() {
    return QCoreApplication::applicationFilePath() + " %1";
}
QString icon() {
    return QCoreApplication::applicationFilePath() + ",0";
}

// The default value of `key`, or nothing when the key has no default value.
std::optional<QString> defaultOf(Registry::Root root, const QString& key) {
    // A missing key and a key without a default value both give nothing, while an empty default
    // gives an empty text. The checks of ".qyl" depend on that difference.
    Registry store(root);
    if (!store.OpenKey(key, false) || !store.ValueExists(QString())) {
        return std::nullopt;
    }
    return store.ReadString(QString());
}

// An empty name sets the default value of the key, the one that defaultOf reads.
void put(Registry::Root root, const QString& key, const QString& name, const QString& value) {
    Registry store(root);
    store.OpenKey(key, true);
    store.WriteString(name, value);
}

// Nothing means the setting was never stored, which the tests keep apart from a stored "0" or an
// empty text.
std::optional<QString> setting(const QString& name) {
    Registry store(Registry::LocalMachine);
    store.OpenKey(settings::kSettingsKey, false);
    if (!store.ValueExists(name)) {
        return std::nullopt;
    }
    return store.ReadString(name);
}

// A file that is missing or cannot be opened counts as empty, so one absent both before and after
// compares equal.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fresh store and desktop for every case, then the main window over a simulated device.
struct Rig {
    // Null until start(), as is form3: dialogs() and confirm() need a started rig.
    std::unique_ptr<testsupport::MainWindowRig> window;
    AssociationWindow* form3 = nullptr;

    Rig() {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            // Whatever these two variables name is deleted with all its contents, so the test
            // environment has to set both to folders it can lose.
            QDir(qEnvironmentVariable(variable)).removeRecursively();
            QDir().mkpath(qEnvironmentVariable(variable));
        }
    }
    // Start-up: the association window is created last, over the main window.
    void start() {
        testsupport::MainWindowRig::Options options;
        options.associationWindow = true;
        window = std::make_unique<testsupport::MainWindowRig>(std::move(options));
        form3 = window->associationWindow.get();
    }
    testsupport::ScriptedDialogs& dialogs() { return window->dialogs; }
    // Works on a hidden window too, since click() needs only an enabled button; the tests use this
    // to confirm without opening the window first.
    void confirm(bool mp3, bool qyl) {
        form3->mp3box->setChecked(mp3);
        form3->qylbox->setChecked(qyl);
        form3->SpeedButton1->click();
    }
};

TEST(AssociationWindowTest, EveryStartAppliesTheStoredChoiceWithoutWritingIt) {
    // Only the exact text "1" switches an association on: "0", "yes", " 1", an empty text and a
    // missing value all leave it off.
    const struct {
        const char* name;
        std::optional<QString> mp3Setting;
        std::optional<QString> qylSetting;
        QString mp3Link;  // what ".mp3" names before the start; empty: nothing
        bool mp3On;
        bool qylOn;
    } cases[] = {
        {"first run", std::nullopt, std::nullopt, "", false, false},
        {"both on", "1", "1", "", true, true},
        {"zero and empty", "0", "", "", false, false},
        {"other texts", "yes", " 1", "", false, false},
        {"mp3 only, type of another program", "1", "0", "WMP11.AssocFile.MP3", true, false},
        {"mp3 off, type of another program", "0", std::nullopt, "WMP11.AssocFile.MP3", false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (c.mp3Setting) {
            put(Registry::LocalMachine, settings::kSettingsKey, settings::kAssociateMp3,
                *c.mp3Setting);
        }
        if (c.qylSetting) {
            put(Registry::LocalMachine, settings::kSettingsKey, settings::kAssociateQyl,
                *c.qylSetting);
        }
        // With no earlier link ".mp3" is expected to name "mp3 file"; with one, the other
        // program's type stays linked and the verb is added beneath it.
        const QString mp3Type = c.mp3Link.isEmpty() ? "mp3 file" : c.mp3Link;
        if (!c.mp3Link.isEmpty()) {
            put(Registry::ClassesRoot, ".mp3", "", c.mp3Link);
            put(Registry::ClassesRoot, mp3Type + "\\shell\\open\\command", "", "other.exe %1");
        }
        // Left over from an earlier run with ".mp3" on.
        put(Registry::ClassesRoot, mp3Type + kVerb + "\\command", "", "old.exe %1");
        put(Registry::ClassesRoot, mp3Type + kVerb + "\\ddeexec", "", "old");

        rig.start();

        EXPECT_TRUE(rig.dialogs().errors.isEmpty())
            << rig.dialogs().errors.join('\n').toStdString();
        EXPECT_FALSE(rig.form3->isVisible());
        EXPECT_EQ(rig.form3->mp3box->isChecked(), c.mp3On);
        EXPECT_EQ(rig.form3->qylbox->isChecked(), c.qylOn);
        // A start must not fill in defaults: after a first run both settings are still missing,
        // not "0".
        EXPECT_EQ(setting(settings::kAssociateMp3), c.mp3Setting);
        EXPECT_EQ(setting(settings::kAssociateQyl), c.qylSetting);

        // This link is expected even with ".mp3" off: a first run ends with ".mp3" naming "mp3
        // file", but without the verb.
        EXPECT_EQ(defaultOf(Registry::ClassesRoot, ".mp3"), mp3Type);
        EXPECT_EQ(defaultOf(Registry::ClassesRoot, mp3Type + kVerb + "\\command"),
                  c.mp3On ? std::optional(command()) : std::nullopt);
        // Off removes the whole verb key, including the left-over "ddeexec", and not just its
        // command.
        EXPECT_EQ(Registry(Registry::ClassesRoot).KeyExists(mp3Type + kVerb), c.mp3On);
        if (!c.mp3Link.isEmpty()) {
            EXPECT_EQ(defaultOf(Registry::ClassesRoot, mp3Type + "\\shell\\open\\command"),
                      "other.exe %1");
        }

        // With ".qyl" off the key still has a default value, an empty one, whereas the command and
        // icon of "qyl file" are not created at all.
        EXPECT_EQ(defaultOf(Registry::ClassesRoot, ".qyl"), c.qylOn ? "qyl file" : "");
        EXPECT_EQ(defaultOf(Registry::ClassesRoot, "qyl file\\shell\\open\\command"),
                  c.qylOn ? std::optional(command()) : std::nullopt);
        EXPECT_EQ(defaultOf(Registry::ClassesRoot, "qyl file\\defaultIcon"),
                  c.qylOn ? std::optional(icon()) : std::nullopt);
    }
}

// The association list belongs to the user and other programs: whatever it has become, a start
// with both associations off neither waits on it nor shows a box about it.
TEST(AssociationWindowTest, AStartWithBothOffShowsNoBoxWhateverTheListHasBecome) {
    const struct {
        const char* name;
        std::function<void(const QString& path)> make;
    } cases[] = {
        {"a FIFO",
         [](const QString& path) {
             // Opening a FIFO for reading normally blocks until a writer comes, so a start that
             // simply opened the list would hang here.
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
        {"far too large",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // 2 << 20 is 2 * 1,048,576 = 2,097,152 bytes.
             file.write(QByteArray(2 << 20, '#'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // Made after the Rig has emptied the folder and before start() can look at the list.
        c.make(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list");
        rig.start();
        EXPECT_TRUE(rig.dialogs().errors.isEmpty())
            << rig.dialogs().errors.join('\n').toStdString();
    }
}

TEST(AssociationWindowTest, QylOffEmptiesOnlyTheLinkAndOnWritesEverythingAgain) {
    Rig rig;
    rig.start();
    // Reads the file again at each call, so every check sees what the last confirm() left.
    const auto desktopDefault = [&] {
        return testsupport::KeyFile::read(rig.form3->desktop.mimeAppsPath())
            .list("Default Applications", "application/x-xingfan-playlist");
    };

    rig.confirm(false, true);
    EXPECT_EQ(setting(settings::kAssociateQyl), "1");
    EXPECT_EQ(defaultOf(Registry::ClassesRoot, ".qyl"), "qyl file");
    EXPECT_EQ(desktopDefault(), QStringList{"xingfan-player.desktop"});

    rig.confirm(false, false);
    EXPECT_EQ(setting(settings::kAssociateQyl), "0");
    EXPECT_EQ(defaultOf(Registry::ClassesRoot, ".qyl"), "");
    // Switching off clears the link and the desktop default, but the command and icon of the type
    // stay.
    EXPECT_EQ(defaultOf(Registry::ClassesRoot, "qyl file\\shell\\open\\command"), command());
    EXPECT_EQ(defaultOf(Registry::ClassesRoot, "qyl file\\defaultIcon"), icon());
    EXPECT_TRUE(desktopDefault().isEmpty());

    // Both values are still right from the first confirm(), so they are spoilt here: only a real
    // rewrite can pass the checks below.
    put(Registry::ClassesRoot, "qyl file\\shell\\open\\command", "", "stale");
    put(Registry::ClassesRoot, "qyl file\\defaultIcon", "", "stale");
    rig.confirm(false, true);
    EXPECT_EQ(defaultOf(Registry::ClassesRoot, ".qyl"), "qyl file");
    EXPECT_EQ(defaultOf(Registry::ClassesRoot, "qyl file\\shell\\open\\command"), command());
    EXPECT_EQ(defaultOf(Registry::ClassesRoot, "qyl file\\defaultIcon"), icon());
    EXPECT_TRUE(rig.dialogs().errors.isEmpty());
}

TEST(AssociationWindowTest, CancelWritesNothingAndKeepsTheMarksForNextTime) {
    Rig rig;
    rig.start();
    // Taken after start(), which itself writes to the classes store; the comparison then covers
    // only the cancelled dialog.
    const QStringList files = {
        Registry(Registry::LocalMachine).fileName(), Registry(Registry::ClassesRoot).fileName(),
        rig.form3->desktop.mimeAppsPath(), rig.form3->desktop.desktopFilePath()};
    QList<QByteArray> before;
    for (const QString& file : files) {
        before << bytesOf(file);
    }

    rig.window->form->N29->trigger();
    EXPECT_TRUE(rig.form3->isVisible());
    EXPECT_TRUE(rig.window->form->isEnabled());  // modeless
    rig.form3->mp3box->setChecked(true);
    rig.form3->SpeedButton2->click();
    EXPECT_FALSE(rig.form3->isVisible());
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(bytesOf(files[i]), before[i]) << files[i].toStdString();
    }

    rig.window->form->N29->trigger();
    EXPECT_TRUE(rig.form3->mp3box->isChecked());
    rig.form3->SpeedButton1->click();
    EXPECT_FALSE(rig.form3->isVisible());
    EXPECT_EQ(setting(settings::kAssociateMp3), "1");
    // Confirming stores both boxes, so the untouched one goes from missing to "0".
    EXPECT_EQ(setting(settings::kAssociateQyl), "0");
    EXPECT_EQ(defaultOf(Registry::ClassesRoot, "mp3 file" + kVerb + "\\command"), command());
}

// The classes store cannot be written: its file is in the way as a folder.
void blockClassesStore() {
    const QString file = Registry(Registry::ClassesRoot).fileName();
    // A plain file has to go first, because mkpath cannot make a folder where one exists. Before a
    // start there may be none, which does no harm.
    QFile::remove(file);
    QDir().mkpath(file);
}

TEST(AssociationWindowTest, AFailedWriteAtStartIsReportedAndStartUpGoesOn) {
    Rig rig;
    put(Registry::LocalMachine, settings::kSettingsKey, settings::kAssociateMp3, "1");
    // The choice lies in the other store, so the start can still read "1" and fails only when it
    // writes the classes.
    blockClassesStore();
    rig.start();
    // One box for the whole start, and the marks below still follow the stored choice.
    EXPECT_EQ(rig.dialogs().errors.size(), 1);
    ASSERT_NE(rig.form3, nullptr);
    EXPECT_TRUE(rig.form3->mp3box->isChecked());
    EXPECT_FALSE(rig.form3->qylbox->isChecked());
}

TEST(AssociationWindowTest, AFailedWriteOnConfirmIsReportedAndTheWindowStays) {
    Rig rig;
    rig.start();
    // Blocked only after the start, so the single error counted below comes from confirming.
    blockClassesStore();
    rig.window->form->N29Click();
    rig.confirm(true, false);
    EXPECT_EQ(rig.dialogs().errors.size(), 1);
    // A successful confirm hides the window; after a failed one it stays open with the user's
    // choice.
    EXPECT_TRUE(rig.form3->isVisible());
    // The settings were written before the failing step and stay written.
    EXPECT_EQ(setting(settings::kAssociateMp3), "1");
}

}  // namespace
