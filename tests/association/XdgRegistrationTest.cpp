/*
 * Runs the desktop registration against temporary folders and checks the files it leaves there. A
 * test usually places some files, calls apply with the wanted state of the playlist and MP3
 * associations, and reads the results back as key files, XML or raw bytes. Later calls on the same
 * folders build on what earlier ones left, which is how the tests show that turning off undoes
 * turning on. `Home` offers a user's folders alone and records tool runs, while `Desktop` adds
 * system folders so that other programs can compete for MP3 files. Most checks of restoration
 * compare whole files, because other programs' lines must survive unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "KeyFile.h"
#include "association/DefaultApplication.h"
#include "association/XdgRegistration.h"

using association::XdgRegistration;
using testsupport::KeyFile;

namespace {

// The folder name is not ASCII, so the path must survive being written to the desktop entry and
// read back as UTF-8.
const QString kExe = "/opt/星帆/xingfan-player";
// The first byte is zero, so this must be passed on with its size: taken as a C string it would be
// empty. It mixes an unclosed header, empty keys and names, and bytes that are not valid UTF-8.
const char kJunk[] = "\x00\xff\xfe[Default Applications\n=\n;;\n[]\n\xc3\x28=\x01\n";

// A missing file and an empty one both give empty bytes, so a test that must tell them apart also
// asks whether the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, since opening a file for writing does not. The bytes are
// flushed when `file` is destroyed on return, so the caller can read them at once. A failed
// assertion here leaves only this helper, not the calling test.
void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct Glob {
    QString type;
    QString pattern;
    QString caseSensitive;
    QString icon;
};

// Flattens the MIME package into one record per glob. A missing file gives an empty list, so a
// caller that needs a glob has to check the size before indexing.
QList<Glob> readGlobs(const QString& path) {
    QList<Glob> globs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return globs;
    }
    QXmlStreamReader xml(&file);
    QString type;
    QString icon;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        // Attributes are kept as the reader moves on: a glob element does not name its type, so it
        // takes the one from the mime-type element opened before it.
        if (xml.name() == u"mime-type") {
            type = xml.attributes().value("type").toString();
        } else if (xml.name() == u"icon") {
            icon = xml.attributes().value("name").toString();
        } else if (xml.name() == u"glob") {
            globs.append({type, xml.attributes().value("pattern").toString(),
                          xml.attributes().value("case-sensitive").toString(), QString()});
        }
    }
    // A syntax error also ends the loop above, so without this check a broken file could pass as
    // one with fewer globs.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The icon element may come after the globs, so it is filled in only once reading is done. The
    // last icon seen goes to all of them, which suits a package that describes a single type.
    for (Glob& glob : globs) {
        glob.icon = icon;
    }
    return globs;
}

// A registration in a home of its own, with the cache tools recorded instead of run.
struct Home {
    // Must stay declared before `xdg`: members are initialised in this order, and the initialiser
    // of `xdg` uses the path of the folder.
    QTemporaryDir dir;
    XdgRegistration xdg{kExe, {dir.path() + "/data", dir.path() + "/config"}};
    QStringList toolRuns;
    Home() {
        // The callback holds `this`, so a Home has to stay where it was constructed for as long as
        // `xdg` may run tools.
        xdg.runTool = [this](const QString& tool, const QStringList& arguments) {
            toolRuns << tool + " " + arguments.join(' ');
        };
    }
    KeyFile mimeApps() const { return KeyFile::read(xdg.mimeAppsPath()); }
};

// Two layers of escaping meet here. Inside the quotes of an Exec argument a dollar sign becomes
// \$, and the string value as a whole then doubles each backslash, giving \\$ in the file. A
// single backslash therefore ends up as four. A percent sign is doubled because Exec uses it for
// field codes, while a newline and a tab are written as \n and \t.
TEST(XdgRegistrationTest, ExecArgumentIsQuotedAndEscapedForTheDesktop) {
    const struct {
        QString path;
        QString execValue;  // as it stands in the file
    } cases[] = {
        {"/usr/bin/xingfan-player", R"("/usr/bin/xingfan-player")"},
        {"/home/u/my player/xf", R"("/home/u/my player/xf")"},
        {R"(/opt/say "hi"/xf)", R"("/opt/say \\"hi\\"/xf")"},
        {"/opt/$HOME/xf", R"("/opt/\\$HOME/xf")"},
        {"/opt/`id`/xf", R"("/opt/\\`id\\`/xf")"},
        {R"(/opt/back\slash/xf)", R"("/opt/back\\\\slash/xf")"},
        {"/opt/100%/xf", R"("/opt/100%%/xf")"},
        {"/opt/a;b|c&d'e/xf", R"("/opt/a;b|c&d'e/xf")"},
        {"/opt/new\nline\tx", R"("/opt/new\nline\tx")"},
        {"/opt/星帆/xf", R"("/opt/星帆/xf")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(association::execArgument(c.path), c.execValue) << c.path.toStdString();
    }
}

TEST(XdgRegistrationTest, DesktopEntryStartsThisProgramWithTheFile) {
    Home home;
    home.xdg.apply(true, true);
    const KeyFile entry = KeyFile::read(home.xdg.desktopFilePath());
    ASSERT_TRUE(entry.exists);
    const QString group = "Desktop Entry";
    EXPECT_EQ(entry.value(group, "Type"), "Application");
    // KeyFile undoes no escapes, so this compares the raw text of the entry. `kExe` holds no
    // character that needs escaping, which leaves just the quotes around it.
    EXPECT_EQ(entry.value(group, "Exec"), "\"" + kExe + "\" %f");
    EXPECT_EQ(entry.value(group, "Icon"), "xingfan-player");
    EXPECT_EQ(entry.value(group, "Name[zh_CN]"), "星帆mp3播放器");
    EXPECT_EQ(entry.list(group, "MimeType"),
              QStringList({"audio/mpeg", "application/x-xingfan-playlist"}));
    EXPECT_TRUE(QFile::exists(home.xdg.iconPath()));
}

// Every combination, in a sequence that turns each association on and off again.
TEST(XdgRegistrationTest, OnAndOffLeaveExactlyTheirOwnFilesAndLines) {
    // All steps share one home, so each apply starts from the files of the one before. The order
    // adds MP3 to a playlist association, drops the playlist while MP3 stays, and also switches
    // both at once in each direction.
    const struct {
        bool qyl;
        bool mp3;
    } steps[] = {{true, false},  {true, true}, {false, true},
                 {false, false}, {true, true}, {false, false}};
    Home home;
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << "qyl " << step.qyl << " mp3 " << step.mp3);
        home.xdg.apply(step.qyl, step.mp3);

        const KeyFile entry = KeyFile::read(home.xdg.desktopFilePath());
        EXPECT_EQ(entry.exists, step.qyl || step.mp3);
        EXPECT_EQ(QFile::exists(home.xdg.iconPath()), step.qyl || step.mp3);
        EXPECT_EQ(entry.list("Desktop Entry", "MimeType").contains("audio/mpeg"), step.mp3);
        EXPECT_EQ(
            entry.list("Desktop Entry", "MimeType").contains("application/x-xingfan-playlist"),
            step.qyl);

        const QList<Glob> globs = readGlobs(home.xdg.mimePackagePath());
        if (step.qyl) {
            // Asserted, not just expected, because the lines below index the first element.
            ASSERT_EQ(globs.size(), 1);
            EXPECT_EQ(globs[0].type, "application/x-xingfan-playlist");
            EXPECT_EQ(globs[0].pattern, "*.qyl");
            EXPECT_EQ(globs[0].caseSensitive, "false");
            EXPECT_EQ(globs[0].icon, "xingfan-player");
        } else {
            EXPECT_FALSE(QFile::exists(home.xdg.mimePackagePath()));
        }

        const KeyFile apps = home.mimeApps();
        EXPECT_EQ(apps.list("Default Applications", "application/x-xingfan-playlist"),
                  step.qyl ? QStringList{"xingfan-player.desktop"} : QStringList());
        EXPECT_EQ(apps.list("Added Associations", "audio/mpeg"),
                  step.mp3 ? QStringList{"xingfan-player.desktop"} : QStringList());
        // MP3 files get the player as an added program only. It must not claim the default, and
        // this home holds no other program that could be named there.
        EXPECT_FALSE(apps.groups.value("Default Applications").contains("audio/mpeg"));
        // Nothing of ours is left behind once both are off.
        EXPECT_EQ(apps.exists, step.qyl || step.mp3);
    }
}

TEST(XdgRegistrationTest, OtherProgramsEntriesSurviveOnAndOffUnchanged) {
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"both groups with other entries",
         "# set by the desktop\n"
         "[Default Applications]\n"
         "audio/mpeg=vlc.desktop;\n"
         "text/plain = gedit.desktop\n"
         "\n"
         "[Added Associations]\n"
         "audio/mpeg=vlc.desktop;audacious.desktop;\n"
         "image/png=gimp.desktop;\n"
         "\n"
         "[Removed Associations]\n"
         "video/mp4=totem.desktop;\n"},
        {"groups missing", "[Removed Associations]\nvideo/mp4=totem.desktop;\n"},
        {"no newline at the end", "[Default Applications]\ntext/plain=gedit.desktop;"},
        {"windows line ends",
         "[Default Applications]\r\ntext/plain=gedit.desktop;\r\n[Added Associations]\r\n"
         "image/png=gimp.desktop;\r\n"},
        {"playlist type owned by another program",
         "[Default Applications]\napplication/x-xingfan-playlist=other.desktop;\n"},
        {"bytes that are no text", QByteArray(kJunk, sizeof(kJunk) - 1)},
        {"only an empty header", "[Default Applications]\n"},
        {"empty headers of both groups", "[Added Associations]\n\n[Default Applications]\n"},
        {"an empty file", ""},
        {"blank lines only", "\n\n"},
    };
    // The list has to come back byte for byte, including comments, odd spacing, line ends and
    // headers that were empty from the start. Equal contents after parsing would not be enough, as
    // KeyFile hides all of these.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        writeAll(home.xdg.mimeAppsPath(), c.text);

        home.xdg.apply(true, true);
        const KeyFile apps = home.mimeApps();
        // For its own playlist type the player goes to the front, even where other.desktop is
        // already the default. `value(0)` gives an empty string on an empty list, so a missing
        // entry fails the comparison instead of indexing out of range.
        EXPECT_EQ(apps.list("Default Applications", "application/x-xingfan-playlist").value(0),
                  "xingfan-player.desktop");
        // For MP3 it goes to the end, behind programs already listed such as audacious.desktop.
        EXPECT_EQ(apps.list("Added Associations", "audio/mpeg").last(), "xingfan-player.desktop");

        home.xdg.apply(false, false);
        EXPECT_EQ(readAll(home.xdg.mimeAppsPath()), c.text);
    }
}

TEST(XdgRegistrationTest, Mp3IsAddedBehindTheProgramThatOpensItNow) {
    Home home;
    writeAll(home.xdg.mimeAppsPath(),
             "[Default Applications]\naudio/mpeg=vlc.desktop;\n"
             "[Added Associations]\naudio/mpeg=vlc.desktop;\n");
    home.xdg.apply(false, true);
    const KeyFile apps = home.mimeApps();
    EXPECT_EQ(apps.list("Default Applications", "audio/mpeg"), QStringList{"vlc.desktop"});
    EXPECT_EQ(apps.list("Added Associations", "audio/mpeg"),
              QStringList({"vlc.desktop", "xingfan-player.desktop"}));
}

TEST(XdgRegistrationTest, CachesAreRefreshedOnlyWhenTheirFilesChange) {
    Home home;
    const QString data = home.dir.path() + "/data";
    const QString desktopTool = "update-desktop-database -q " + data + "/applications";
    const QString mimeTool = "update-mime-database " + data + "/mime";
    // The expected runs follow from which files change. Adding MP3 to the playlist alters only the
    // MimeType line of the desktop entry, so the MIME database is left alone. Dropping the
    // playlist changes that line and removes the MIME package, so both tools run. By the last step
    // the package is already gone, and only the desktop entry is left to remove. Repeating a
    // choice runs nothing.
    const struct {
        bool qyl;
        bool mp3;
        QStringList runs;
    } steps[] = {
        {false, false, {}},
        {true, false, {desktopTool, mimeTool}},
        {true, false, {}},
        {true, true, {desktopTool}},
        {false, true, {desktopTool, mimeTool}},
        {false, false, {desktopTool}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << "qyl " << step.qyl << " mp3 " << step.mp3);
        // Clearing before each apply makes the comparison cover this step alone; it also fixes the
        // order of the tools.
        home.toolRuns.clear();
        home.xdg.apply(step.qyl, step.mp3);
        EXPECT_EQ(home.toolRuns, step.runs);
    }
}

// `runTool` is not replaced here, so apply starts the real tool, and the globs2 file that the tool
// generates is what gets checked. That makes the test depend on the machine, hence the skip where
// the tool is not installed.
TEST(XdgRegistrationTest, TheMimeDatabaseLearnsTheQylGlob) {
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        GTEST_SKIP() << "update-mime-database is not installed";
    }
    QTemporaryDir dir;
    XdgRegistration xdg(kExe, {dir.path() + "/data", dir.path() + "/config"});
    const QString globs = dir.path() + "/data/mime/globs2";
    xdg.apply(true, false);
    EXPECT_TRUE(readAll(globs).contains("application/x-xingfan-playlist:*.qyl"));
    xdg.apply(false, false);
    EXPECT_FALSE(readAll(globs).contains("*.qyl"));
}

TEST(XdgRegistrationTest, MissingToolsAreNoFailure) {
    QTemporaryDir dir;
    XdgRegistration xdg(kExe, {dir.path() + "/data", dir.path() + "/config"});
    xdg.runTool = [](const QString&, const QStringList& arguments) {
        // Goes through the real launcher with a name that should not exist, because a stubbed
        // callback would not exercise a failed start.
        XdgRegistration::runInstalledTool("xingfan-no-such-tool", arguments);
    };
    EXPECT_NO_THROW(xdg.apply(true, true));
}

TEST(XdgRegistrationTest, FilesThatCannotBeWrittenRaiseAndLeaveMimeAppsAlone) {
    Home home;
    // The data folder is a plain file, so nothing can be created below it.
    writeAll(home.dir.path() + "/data", "not a folder");
    // A list that names the player without its desktop entry in place would point at nothing, so a
    // failure in the data folder must leave the list as it was.
    const QByteArray before = "[Default Applications]\ntext/plain=gedit.desktop;\n";
    writeAll(home.xdg.mimeAppsPath(), before);
    EXPECT_THROW(home.xdg.apply(true, true), association::XdgError);
    EXPECT_EQ(readAll(home.xdg.mimeAppsPath()), before);
}

TEST(XdgRegistrationTest, AnOversizedMimeAppsListIsRefusedAndKept) {
    Home home;
    // 2 << 20 is 2,097,152 bytes. They form one long comment line, so the size is the only reason
    // to refuse the list.
    const QByteArray huge(2 << 20, '#');
    writeAll(home.xdg.mimeAppsPath(), huge);
    EXPECT_THROW(home.xdg.apply(true, false), association::XdgError);
    EXPECT_EQ(readAll(home.xdg.mimeAppsPath()).size(), huge.size());
}

TEST(XdgRegistrationTest, RelativeXdgFoldersAreIgnored) {
    // The variables belong to the whole process, so they are put back at the end for later tests.
    // The loop uses expectations and not assertions, since a failed assertion would return before
    // that. A variable that was unset comes back empty, which gives the same folders, as the last
    // case shows.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QString home = QDir::homePath();
    const struct {
        QByteArray data;
        QByteArray config;
        QString expectedData;
        QString expectedConfig;
    } cases[] = {
        {"/x/data", "/x/config/", "/x/data", "/x/config"},
        {"relative/data", "./config", home + "/.local/share", home + "/.config"},
        {"", "", home + "/.local/share", home + "/.config"},
    };
    for (const auto& c : cases) {
        qputenv("XDG_DATA_HOME", c.data);
        qputenv("XDG_CONFIG_HOME", c.config);
        const auto homes = association::XdgHomes::fromEnvironment();
        EXPECT_EQ(homes.data, c.expectedData);
        EXPECT_EQ(homes.config, c.expectedConfig);
    }
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// A home with a system beside it: programs installed in the system's data folder and in the
// user's, association lists at every level.
struct Desktop {
    QTemporaryDir dir;
    QString data() const { return dir.path() + "/data"; }
    QString config() const { return dir.path() + "/config"; }
    QString system() const { return dir.path() + "/usr/share"; }
    QString etc() const { return dir.path() + "/etc/xdg"; }
    association::XdgHomes homes() const {
        return {data(), config(), {system()}, {etc()}, {"gnome"}};
    }
    // Names the same folders as `homes`, but in another order: here the configuration folders come
    // first. Both are filled by position, so swapping two entries would still compile and make the
    // test look in different places from the registration.
    association::DesktopFolders folders() const {
        return {config(), {etc()}, data(), {system()}, {"gnome"}};
    }
    XdgRegistration registration() const {
        XdgRegistration xdg(kExe, homes());
        // This callback captures nothing, so the object can be returned from here without leaving
        // a dangling reference. No cache tool runs, and a cache is present only where a case
        // places one.
        xdg.runTool = [](const QString&, const QStringList&) {};
        return xdg;
    }
    // `files`: path below the temporary folder, then its text.
    void place(const QList<std::pair<QString, QByteArray>>& files) const {
        for (const auto& [path, text] : files) {
            writeAll(dir.path() + '/' + path, text);
        }
    }
};

// An empty argument leaves out the MimeType line altogether, giving a program that opens a type
// only because a list says so. The argument must not be null, as its first character is read.
QByteArray programFor(const char* mimeTypes) {
    return QByteArray("[Desktop Entry]\nType=Application\nName=P\nExec=p %f\n") +
           (mimeTypes[0] != '\0' ? QByteArray("MimeType=") + mimeTypes + '\n' : QByteArray());
}

// Whatever opened MP3 files before .mp3 is turned on opens them after, and off takes back
// exactly what on wrote.
TEST(XdgRegistrationTest, TurningMp3OnLeavesTheProgramThatOpensMp3Files) {
    using Files = QList<std::pair<QString, QByteArray>>;
    // Each case lets a different rule decide. A program in a subfolder is known by its path with
    // dashes, so kde4/amarok.desktop becomes kde4-amarok.desktop. A default without a desktop file
    // is passed over: gone.desktop is skipped for mpv.desktop. In the last case the user's hidden
    // entry masks a.desktop, the list removes b.desktop, and c.desktop remains.
    const struct {
        const char* name;
        Files files;
        QByteArray opens;  // the program that opens MP3 files, before and after
    } cases[] = {
        {"a program listed in the system's cache",
         {{"usr/share/applications/vlc.desktop", programFor("audio/mpeg;")},
          {"usr/share/applications/mimeinfo.cache", "[MIME Cache]\naudio/mpeg=vlc.desktop;\n"}},
         "vlc.desktop"},
        {"a program whose entry lists the type, no cache",
         {{"usr/share/applications/org.gnome.Rhythmbox3.desktop", programFor("audio/mpeg;")},
          {"usr/share/applications/other.desktop", programFor("image/png;")}},
         "org.gnome.Rhythmbox3.desktop"},
        {"a program in a subfolder",
         {{"usr/share/applications/kde4/amarok.desktop", programFor("audio/mpeg;")}},
         "kde4-amarok.desktop"},
        {"the system's default",
         {{"usr/share/applications/a.desktop", programFor("audio/mpeg;")},
          {"usr/share/applications/mpv.desktop", programFor("audio/mpeg;")},
          {"usr/share/applications/mimeapps.list",
           "[Default Applications]\naudio/mpeg=gone.desktop;mpv.desktop;\n"}},
         "mpv.desktop"},
        {"the administrator's default for this desktop",
         {{"usr/share/applications/a.desktop", programFor("audio/mpeg;")},
          {"usr/share/applications/totem.desktop", programFor("audio/mpeg;")},
          {"etc/xdg/gnome-mimeapps.list", "[Default Applications]\naudio/mpeg=totem.desktop;\n"}},
         "totem.desktop"},
        {"the user's added program, no default",
         {{"usr/share/applications/a.desktop", programFor("audio/mpeg;")},
          {"data/applications/audacious.desktop", programFor("")},
          {"config/mimeapps.list", "[Added Associations]\naudio/mpeg=audacious.desktop;\n"}},
         "audacious.desktop"},
        {"programs the user removed or hid",
         {{"usr/share/applications/a.desktop", programFor("audio/mpeg;")},
          {"usr/share/applications/b.desktop", programFor("audio/mpeg;")},
          {"usr/share/applications/c.desktop", programFor("audio/mpeg;")},
          {"data/applications/a.desktop", "[Desktop Entry]\nHidden=true\n"},
          {"config/mimeapps.list", "[Removed Associations]\naudio/mpeg=b.desktop;\n"}},
         "c.desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop desktop;
        desktop.place(c.files);
        XdgRegistration xdg = desktop.registration();
        const QByteArray before = readAll(xdg.mimeAppsPath());
        // Confirms that the placed files really give the expected program before anything is
        // applied; otherwise the comparisons after it would prove nothing.
        ASSERT_EQ(association::currentApplication(desktop.folders(), "audio/mpeg", {}), c.opens);

        // The second pass meets the player's own lines from the first. It must not list the player
        // twice or take it for the program that opened the files before.
        for (int start = 0; start < 2; ++start) {  // every start applies the choice again
            xdg.apply(false, true);
            EXPECT_EQ(association::currentApplication(desktop.folders(), "audio/mpeg", {}),
                      c.opens);
            const KeyFile apps = KeyFile::read(xdg.mimeAppsPath());
            // The former program is written down as the user's default, because the added
            // association alone could put the player ahead of programs known only from system
            // folders. In the first case the list gains vlc.desktop as default and the player as
            // added program.
            EXPECT_EQ(apps.list("Default Applications", "audio/mpeg"),
                      QStringList{QString(c.opens)});
            EXPECT_EQ(apps.list("Added Associations", "audio/mpeg").last(),
                      "xingfan-player.desktop");
            EXPECT_EQ(apps.list("Added Associations", "audio/mpeg").count("xingfan-player.desktop"),
                      1);
        }

        xdg.apply(false, false);
        EXPECT_EQ(readAll(xdg.mimeAppsPath()), before);
        // Several cases place no user list, so off has to remove the file that on created, not
        // leave an empty one.
        EXPECT_EQ(QFile::exists(xdg.mimeAppsPath()), !before.isEmpty());
        EXPECT_FALSE(QFile::exists(xdg.recordPath()));
    }
}

// With no rival, the added association is enough to make the player open MP3 files. The default
// stays unset, so the player is not recorded as the program to be preserved.
TEST(XdgRegistrationTest, Mp3WithNoOtherProgramRecordsNoDefault) {
    Desktop desktop;
    XdgRegistration xdg = desktop.registration();
    xdg.apply(false, true);
    EXPECT_TRUE(
        KeyFile::read(xdg.mimeAppsPath()).list("Default Applications", "audio/mpeg").isEmpty());
    EXPECT_EQ(association::currentApplication(desktop.folders(), "audio/mpeg", {}),
              "xingfan-player.desktop");
    xdg.apply(false, false);
    EXPECT_FALSE(QFile::exists(xdg.mimeAppsPath()));
}

// A default the user set after .mp3 went on is theirs: off leaves it.
TEST(XdgRegistrationTest, ADefaultChangedSinceOnIsLeftByOff) {
    Desktop desktop;
    desktop.place({{"usr/share/applications/vlc.desktop", programFor("audio/mpeg;")},
                   {"usr/share/applications/mpv.desktop", programFor("audio/mpeg;")}});
    XdgRegistration xdg = desktop.registration();
    xdg.apply(false, true);
    // Both programs list the type, so this pins which one was recorded. The replacement below
    // searches for exactly that line and would silently do nothing if another had been chosen.
    ASSERT_EQ(KeyFile::read(xdg.mimeAppsPath()).list("Default Applications", "audio/mpeg"),
              QStringList{"mpv.desktop"});
    QByteArray text = readAll(xdg.mimeAppsPath());
    text.replace("audio/mpeg=mpv.desktop;", "audio/mpeg=vlc.desktop;");
    writeAll(xdg.mimeAppsPath(), text);

    // The default now names vlc.desktop and not the mpv.desktop that on wrote, so it no longer
    // counts as the registration's own. The added association still does and goes, and so does the
    // record.
    xdg.apply(false, false);
    const KeyFile apps = KeyFile::read(xdg.mimeAppsPath());
    EXPECT_EQ(apps.list("Default Applications", "audio/mpeg"), QStringList{"vlc.desktop"});
    EXPECT_TRUE(apps.list("Added Associations", "audio/mpeg").isEmpty());
    EXPECT_FALSE(QFile::exists(xdg.recordPath()));
}

// A damaged record knows of nothing made, so off takes back only the player's own lines.
TEST(XdgRegistrationTest, ADamagedRecordTakesBackOnlyOwnLines) {
    Home home;
    const QByteArray before = "[Default Applications]\ntext/plain=gedit.desktop;\n";
    writeAll(home.xdg.mimeAppsPath(), before);
    home.xdg.apply(true, true);
    // Replaces the whole record with junk and a value that is not valid UTF-8. The following apply
    // must get through this without raising an error.
    writeAll(home.xdg.recordPath(), QByteArray(kJunk, sizeof(kJunk) - 1) + "made-group=\xff\n");
    home.xdg.apply(false, false);
    const KeyFile apps = home.mimeApps();
    EXPECT_EQ(apps.list("Default Applications", "text/plain"), QStringList{"gedit.desktop"});
    // Looks for the player's name in the raw bytes, so a leftover in any group or in a line
    // KeyFile would skip is found too.
    EXPECT_FALSE(readAll(home.xdg.mimeAppsPath()).contains("xingfan-player.desktop"));
}

// The files of `cmake --install --prefix ~/.local` lie where the registration writes its own:
// no step of on and off changes or removes them, and the associations still name the player.
TEST(XdgRegistrationTest, AnInstalledDesktopEntryIconAndMimeTypeAreNeverTouched) {
    Home home;
    // Fills the installed template with a path other than `kExe`. An entry rewritten by the
    // registration would then differ in its bytes and be noticed.
    QByteArray entry = readAll(":/desktop/xingfan-player.desktop.in");
    entry.replace("@EXEC@", "\"/home/u/.local/bin/xingfan-player\"");
    const QList<std::pair<QString, QByteArray>> installed = {
        {home.xdg.desktopFilePath(), entry},
        {home.xdg.iconPath(), readAll(":/desktop/xingfan-player.svg")},
        {home.xdg.mimePackagePath(), readAll(":/desktop/xingfan-player.xml")},
    };
    for (const auto& [path, bytes] : installed) {
        // readAll gives empty bytes for a resource that cannot be opened, so this stops the test
        // from comparing empty files with each other.
        ASSERT_FALSE(bytes.isEmpty());
        writeAll(path, bytes);
    }
    const struct {
        bool qyl;
        // Starts with both off, as a first apply with nothing turned on must not delete the
        // installed files either.
        bool mp3;
    } steps[] = {{false, false}, {true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << "qyl " << step.qyl << " mp3 " << step.mp3);
        home.xdg.apply(step.qyl, step.mp3);
        for (const auto& [path, bytes] : installed) {
            EXPECT_EQ(readAll(path), bytes) << path.toStdString();
        }
        const KeyFile apps = home.mimeApps();
        EXPECT_EQ(apps.list("Default Applications", "application/x-xingfan-playlist"),
                  step.qyl ? QStringList{"xingfan-player.desktop"} : QStringList());
        // The playlist type is expected among the added associations as well as the defaults, and
        // both lines must go when it is turned off.
        EXPECT_EQ(apps.list("Added Associations", "application/x-xingfan-playlist"),
                  step.qyl ? QStringList{"xingfan-player.desktop"} : QStringList());
        EXPECT_EQ(apps.list("Added Associations", "audio/mpeg"),
                  step.mp3 ? QStringList{"xingfan-player.desktop"} : QStringList());
    }
    // No list was placed at the start, so after the final off none may remain.
    EXPECT_FALSE(QFile::exists(home.xdg.mimeAppsPath()));
}

}  // namespace
