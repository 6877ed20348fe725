/*
 * Checks a store that keeps registry-like keys and values in one INI file per root, by calling it
 * and by looking at the file on disk. OpenKey picks the current key, which ReadString, WriteString
 * and ValueExists then work on, so the tests open a key before they use values. A failed OpenKey
 * or DeleteKey returns false, while a failed ReadString or WriteString throws RegistryError. Later
 * tests put odd objects at the path of the store or of its lock file and compare inodes or bytes
 * to see whether the file was touched.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/Registry.h"

using platform::Registry;
using platform::RegistryError;

namespace {

// Three levels separated by backslashes, the middle one not ASCII, so key names go through the
// file's encoding as well. RegistryWriter.cpp spells out the same path, and the two must stay
// equal: the two-player test looks here for what those processes wrote.
const QString kSettingsKey = QStringLiteral("SOFTWARE\\星帆公司\\DU3dizaz");

// Each test gets a folder of its own, so that no store is shared through QSettings' cache.
struct Store {
    // Must stay declared before registry, whose initializer calls dir.path(). Destruction runs the
    // other way round, so the store is gone before its folder is removed.
    QTemporaryDir dir;
    Registry registry{Registry::LocalMachine, dir.path()};

    // Replaces the whole content. A failed ASSERT leaves only this helper and not the calling
    // test. The bytes are on disk when the helper returns, because the QFile closes at its end.
    void writeFile(const QByteArray& content) {
        QFile file(registry.fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A file that cannot be opened gives the same empty result as an empty file, so callers
    // compare with text they expect.
    QByteArray fileContent() const {
        QFile file(registry.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The same file read by a store that never saw it, so the text really comes from disk.
    Registry copiedToFreshFolder(QTemporaryDir& other) const {
        // The target name has to be the one a LocalMachine store looks for. QFile::copy does not
        // overwrite, so the other folder must not hold a store yet.
        QFile::copy(registry.fileName(), QDir(other.path()).filePath("HKEY_LOCAL_MACHINE.ini"));
        return Registry(Registry::LocalMachine, other.path());
    }
};

TEST(RegistryTest, OpenCreatesTheKeyWithEveryKeyAboveIt) {
    Store s;
    // Without the create flag OpenKey only looks: the next line shows that not even the topmost
    // level was made.
    EXPECT_FALSE(s.registry.OpenKey(kSettingsKey, false));
    EXPECT_FALSE(s.registry.KeyExists("SOFTWARE"));
    EXPECT_TRUE(s.registry.OpenKey(kSettingsKey, true));
    // The last spelling has a leading, a doubled and a trailing backslash. Empty parts are
    // dropped, so it names the same key as the third.
    for (const char* path : {"SOFTWARE", "SOFTWARE\\星帆公司", "SOFTWARE\\星帆公司\\DU3dizaz",
                             "\\SOFTWARE\\\\星帆公司\\DU3dizaz\\"}) {
        EXPECT_TRUE(s.registry.KeyExists(QString::fromUtf8(path))) << path;
    }
    EXPECT_FALSE(s.registry.KeyExists("SOFTWARE\\other"));

    // A second player sees the key and its values at once.
    s.registry.WriteString("是否选择背景图", "1");
    // Opened while the first store is still alive, so a write may not wait for the writing store
    // to be destroyed before others see it.
    Registry other(Registry::LocalMachine, s.dir.path());
    EXPECT_TRUE(other.OpenKey(kSettingsKey, false));
    EXPECT_EQ(other.ReadString("是否选择背景图"), "1");
}

TEST(RegistryTest, FirstWriteCreatesTheMissingFolder) {
    QTemporaryDir base;
    // Neither config nor the folder below it exists, so both levels have to be made before the INI
    // file can be.
    Registry registry(Registry::ClassesRoot, base.filePath("config/xingfan-player"));
    ASSERT_TRUE(registry.OpenKey(".qyl", true));
    // An empty name stands for the key's default value.
    registry.WriteString("", "qyl file");
    EXPECT_TRUE(QFile::exists(base.filePath("config/xingfan-player/HKEY_CLASSES_ROOT.ini")));
}

TEST(RegistryTest, ReadsMissingAndEmptyValuesAsEmptyText) {
    Store s;
    ASSERT_TRUE(s.registry.OpenKey(kSettingsKey, true));
    // A missing value and a stored empty one read alike. Only ValueExists tells them apart, so
    // code that cares about the difference has to ask it.
    EXPECT_EQ(s.registry.ReadString("循环所有的文件"), "");
    EXPECT_FALSE(s.registry.ValueExists("循环所有的文件"));
    s.registry.WriteString("循环所有的文件", "");
    EXPECT_TRUE(s.registry.ValueExists("循环所有的文件"));
    EXPECT_EQ(s.registry.ReadString("循环所有的文件"), "");
    // The default value of a fresh key is not set.
    EXPECT_FALSE(s.registry.ValueExists(""));
    EXPECT_EQ(s.registry.ReadString(""), "");
}

TEST(RegistryTest, NamesAndValuesRoundTripThroughTheFile) {
    struct Case {
        QString key;
        QString name;
        QString value;
    };
    // The names under "odd" are picked to clash with the storage format. ".default" and ".key"
    // look like the store's own entries, and "%2Edefault" is ".default" with its dot
    // percent-escaped. A slash separates groups in QSettings, a leading @ marks a typed value, an
    // unquoted comma makes a list, and a semicolon can start a comment. The emoji need four UTF-8
    // bytes and two QChars each.
    const std::vector<Case> cases = {
        {kSettingsKey, "是否选择背景图", "1"},
        {".mp3", "", "mp3 file"},
        {"mp3 file\\shell\\星帆MP3\\command", "", "/usr/bin/xingfan-player %1"},
        {"qyl file\\defaultIcon", "", "/opt/星帆/xingfan-player,0"},
        {"odd", ".default", "not the default"},
        {"odd", ".key", "not the key mark"},
        {"odd", "%2Edefault", "escaped look-alike"},
        {"odd", "a/b", "slash"},
        {"odd", "a\\b", "backslash in a value name"},
        {"odd", "@", "@at, with comma"},
        {"odd", "[General]", "x=y ; not a comment"},
        {"odd", "line\nbreak", "two\nlines \"quoted\"\t"},
        {"General", "General", "@Variant(not really)"},
        {"with/slash\\%percent", "100%", "50%"},
        {"emoji", QString::fromUtf8("\xF0\x9F\x8E\xB5"), QString::fromUtf8("\xF0\x9F\x8E\xB6")},
    };
    Store s;
    // All values are written before one is read back, so a name that is escaped to the same entry
    // as another would overwrite it and show up below.
    for (const Case& c : cases) {
        ASSERT_TRUE(s.registry.OpenKey(c.key, true)) << c.key.toStdString();
        s.registry.WriteString(c.name, c.value);
    }
    QTemporaryDir other;
    Registry fresh = s.copiedToFreshFolder(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " / " + c.name.toStdString());
        ASSERT_TRUE(fresh.OpenKey(c.key, false));
        EXPECT_TRUE(fresh.ValueExists(c.name));
        EXPECT_EQ(fresh.ReadString(c.name), c.value);
    }
    // The look-alikes did not overwrite the key's own default value or its mark.
    fresh.OpenKey("odd", false);
    // No case writes a default value to "odd", so one found here could only come from a look-alike
    // such as ".default".
    EXPECT_FALSE(fresh.ValueExists(""));

    // Human-readable: one INI file, values as plain UTF-8 text.
    const QByteArray text = s.fileContent();
    EXPECT_TRUE(text.contains("DU3dizaz")) << text.toStdString();
    EXPECT_TRUE(text.contains("mp3 file")) << text.toStdString();
    EXPECT_TRUE(text.contains("/opt/星帆/xingfan-player,0")) << text.toStdString();
}

TEST(RegistryTest, DeleteKeyRemovesItsSubkeysAndNothingBeside) {
    Store s;
    // The key to be deleted gets a value, a subkey and a sibling, so the test can tell removing
    // too little from removing too much.
    s.registry.OpenKey("mp3 file\\shell\\星帆MP3\\command", true);
    s.registry.WriteString("", "player %1");
    s.registry.OpenKey("mp3 file\\shell\\星帆MP3", true);
    s.registry.WriteString("note", "x");
    s.registry.OpenKey("mp3 file\\shell\\open", true);
    // A value of the parent that has the name of the deleted key.
    s.registry.OpenKey("mp3 file\\shell", true);
    // QSettings::remove takes the setting of a given name together with the group below that name.
    // The store has to keep the two apart, or this value would vanish with the key.
    s.registry.WriteString("星帆MP3", "parent value");

    EXPECT_TRUE(s.registry.DeleteKey("mp3 file\\shell\\星帆MP3"));
    EXPECT_FALSE(s.registry.KeyExists("mp3 file\\shell\\星帆MP3"));
    EXPECT_FALSE(s.registry.KeyExists("mp3 file\\shell\\星帆MP3\\command"));
    EXPECT_TRUE(s.registry.KeyExists("mp3 file\\shell\\open"));
    // The current key is still "mp3 file\shell": DeleteKey and KeyExists take paths from the root
    // and do not move it.
    EXPECT_EQ(s.registry.ReadString("星帆MP3"), "parent value");

    // Missing keys are no error.
    EXPECT_TRUE(s.registry.DeleteKey("mp3 file\\shell\\星帆MP3"));
    EXPECT_TRUE(s.registry.DeleteKey("never\\there"));
}

TEST(RegistryTest, ValuesThatAreNotStringsAreFailures) {
    struct Case {
        const char* line;
        bool isString;
    };
    // Quotes decide about the comma: "1, 2" in quotes is one string, without them QSettings parses
    // a list of two. The @ forms are its notation for values of other types.
    const std::vector<Case> cases = {
        {"v=1", true},
        {"v=", true},
        {"v=\"1, 2\"", true},
        {"v=1, 2", false},  // a list
        {"v=@ByteArray(1)", false},
        {"v=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)", false},
        {"v=@Invalid()", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Store s;
        // The section has no ".key" entry, yet OpenKey finds it: a section that holds a value
        // counts as a key.
        s.writeFile(QByteArray("[k]\n") + c.line + "\n");
        ASSERT_TRUE(s.registry.OpenKey("k", false));
        // Existing and being readable as text are separate questions. The name is found even where
        // ReadString throws, so a value of another type is not mistaken for a missing one.
        EXPECT_TRUE(s.registry.ValueExists("v"));
        if (c.isString) {
            EXPECT_NO_THROW(s.registry.ReadString("v"));
        } else {
            EXPECT_THROW(s.registry.ReadString("v"), RegistryError);
        }
    }
}

TEST(RegistryTest, WritesThatCannotReachTheDiskAreReported) {
    struct Case {
        const char* what;
        // Prepares the obstacle below base and returns the folder to hand to the store.
        std::function<QString(const QString& base)> makeFolder;
    };
    const std::vector<Case> cases = {
        {"the folder is a regular file",
         [](const QString& base) {
             // Opening for writing creates the file, and it stays behind empty when the QFile goes
             // out of scope. A folder of that name can then not be made.
             QFile file(base + "/folder");
             file.open(QIODevice::WriteOnly);
             return base + "/folder";
         }},
        {"the store file is a folder",
         [](const QString& base) {
             QDir(base).mkpath("folder/HKEY_LOCAL_MACHINE.ini");
             return base + "/folder";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        Registry registry(Registry::LocalMachine, c.makeFolder(base.path()));
        EXPECT_FALSE(registry.OpenKey(kSettingsKey, true));
        try {
            // Tried although OpenKey has just failed: a caller that ignores that result must still
            // hear of the lost value.
            registry.WriteString("是否选择背景图", "1");
            ADD_FAILURE() << "no failure reported";
        } catch (const RegistryError& e) {
            // The message has to name the value that was not saved. It is UTF-8, so it is decoded
            // before the search.
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf("是否选择背景图"), -1) << e.what();
        }
        // Nothing of the failed write lingers in memory.
        EXPECT_FALSE(registry.ValueExists("是否选择背景图"));
    }
}

TEST(RegistryTest, DamagedFileGivesWhatItHoldsAndTakesWrites) {
    Store s;
    // The good entry stands before the damage, which is a section header without its bracket and
    // bytes that are not valid UTF-8.
    s.writeFile("[k]\nkept=1\n[broken\n\x01\xff garbage\n");
    ASSERT_TRUE(s.registry.OpenKey("k", false));
    EXPECT_EQ(s.registry.ReadString("kept"), "1");
    EXPECT_EQ(s.registry.ReadString("missing"), "");
    s.registry.WriteString("new", "2");

    QTemporaryDir other;
    Registry fresh = s.copiedToFreshFolder(other);
    fresh.OpenKey("k", false);
    // Both values are read from a copy, so the write must have carried the old entry over and left
    // a file that parses again.
    EXPECT_EQ(fresh.ReadString("kept"), "1");
    EXPECT_EQ(fresh.ReadString("new"), "2");
}

// A FIFO would keep QSettings waiting for a writer for good; a file that cannot be read would be
// replaced by one holding only the new value. Such a store reads as empty and is left alone.
TEST(RegistryTest, AStoreFileThatCannotBeReadIsNeverWaitedOnNorReplaced) {
    struct Case {
        const char* what;
        std::function<void(const QByteArray& file)> make;
        // Text the error message must contain. "Is a directory" is the C library's wording for
        // EISDIR; the other cases expect the store's own wording.
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a fifo", [](const QByteArray& file) { ASSERT_EQ(::mkfifo(file.constData(), 0600), 0); },
         "不是普通文件"},
        {"a link to a fifo",
         [](const QByteArray& file) {
             ASSERT_EQ(::mkfifo((file + ".fifo").constData(), 0600), 0);
             ASSERT_EQ(::symlink((file + ".fifo").constData(), file.constData()), 0);
         },
         "不是普通文件"},
        {"a device",
         [](const QByteArray& file) { ASSERT_EQ(::symlink("/dev/zero", file.constData()), 0); },
         "不是普通文件"},
        {"a folder", [](const QByteArray& file) { ASSERT_EQ(::mkdir(file.constData(), 0700), 0); },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store s;
        const QByteArray file = QFile::encodeName(s.registry.fileName());
        c.make(file);
        struct stat before {};
        // lstat describes a link itself and not what it points to, so in the link cases the
        // numbers below belong to the link.
        ASSERT_EQ(::lstat(file.constData(), &before), 0);

        EXPECT_FALSE(s.registry.OpenKey(kSettingsKey, false));
        EXPECT_FALSE(s.registry.OpenKey(kSettingsKey, true));
        EXPECT_EQ(s.registry.ReadString("是否选择背景图"), "");
        EXPECT_FALSE(s.registry.ValueExists("是否选择背景图"));
        // A missing key in a readable store counts as deleted, but here nobody can tell what the
        // file holds, so the answer is false.
        EXPECT_FALSE(s.registry.DeleteKey("SOFTWARE"));
        try {
            s.registry.WriteString("是否选择背景图", "1");
            ADD_FAILURE() << "no failure reported";
        } catch (const RegistryError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(s.registry.fileName())) << e.what();
        }
        struct stat after {};
        ASSERT_EQ(::lstat(file.constData(), &after), 0);
        // A file put in this place by a rename would have another inode number. The mode also
        // covers the file type, so a FIFO must still be a FIFO.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

TEST(RegistryTest, ALockFileThatIsNoFileRefusesWritesInsteadOfWaiting) {
    Store s;
    s.writeFile("[k]\nkept=1\n");
    const QByteArray lock = QFile::encodeName(s.registry.fileName() + ".lock");
    // An ordinary open of a FIFO blocks until the other end is opened, and nobody opens it here. A
    // store that waited for this lock would hang the test.
    ASSERT_EQ(::mkfifo(lock.constData(), 0600), 0);
    s.registry.OpenKey("k", false);
    // Reading works without the lock; only writing needs it.
    EXPECT_EQ(s.registry.ReadString("kept"), "1");
    EXPECT_THROW(s.registry.WriteString("new", "2"), RegistryError);
    // Compared byte for byte, so not even a ".key" mark may have been added to the section.
    EXPECT_EQ(s.fileContent(), "[k]\nkept=1\n");
}

TEST(RegistryTest, AFileWithoutReadPermissionKeepsItsValues) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root: permissions do not stop reads";
    }
    Store s;
    s.writeFile("[k]\nkept=1\n");
    // Mode 0200 lets the owner write but not read. A store that checked only for write permission
    // would go on and lose the value it cannot see.
    ASSERT_EQ(::chmod(QFile::encodeName(s.registry.fileName()).constData(), 0200), 0);
    s.registry.OpenKey("k", false);
    EXPECT_EQ(s.registry.ReadString("kept"), "");
    EXPECT_THROW(s.registry.WriteString("new", "2"), RegistryError);
    ::chmod(QFile::encodeName(s.registry.fileName()).constData(), 0600);
    // Readable again, the file must show its old bytes: the refused write had no way to carry
    // "kept" over.
    EXPECT_EQ(s.fileContent(), "[k]\nkept=1\n");
}

// A link whose end is not there yet holds no values to lose: the write creates its end.
TEST(RegistryTest, WritingThroughALinkKeepsTheLink) {
    Store s;
    const QByteArray file = QFile::encodeName(s.registry.fileName());
    // A relative target counts from the folder of the link, so the write has to create
    // elsewhere.ini inside dir and not in the working directory.
    ASSERT_EQ(::symlink("elsewhere.ini", file.constData()), 0);
    ASSERT_TRUE(s.registry.OpenKey("k", true));
    s.registry.WriteString("v", "1");
    EXPECT_EQ(s.registry.ReadString("v"), "1");
    struct stat info {};
    ASSERT_EQ(::lstat(file.constData(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_TRUE(QFile::exists(s.dir.filePath("elsewhere.ini")));
}

TEST(RegistryTest, WriteReplacesTheFileInsteadOfRewritingIt) {
    Store s;
    s.registry.OpenKey("k", true);
    s.registry.WriteString("v", "old");
    // A second name for the old file: a write in place would change what it shows.
    const QString witness = s.dir.filePath("witness");
    ASSERT_EQ(::link(QFile::encodeName(s.registry.fileName()).constData(),
                     QFile::encodeName(witness).constData()),
              0);
    const QByteArray before = s.fileContent();
    s.registry.WriteString("v", "new");
    // After a replacement the store's name leads to a new inode, while witness still leads to the
    // old one with the old bytes.
    QFile old(witness);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_NE(s.fileContent(), before);
}

// A write of what is stored already leaves the file as it is; any difference replaces it.
TEST(RegistryTest, WritingTheStoredValueLeavesTheFileAlone) {
    struct Case {
        const char* what;
        // Makes the store, then the current key is "k".
        std::function<void(Store&)> arrange;
        QString value;
        bool replaced;
    };
    const auto stored = [](const QString& value) {
        // Captures value by copy, because the parameter is gone by the time the returned function
        // runs.
        return [value](Store& s) {
            s.registry.OpenKey("k", true);
            s.registry.WriteString("v", value);
        };
    };
    // Two cases look unchanged but are not. In "v=a, b" the file holds a list, so writing the
    // string "a, b" changes its type. In the last case v is already 1, but the section lacks
    // ".key", which the write has to add.
    const std::vector<Case> cases = {
        {"the same text", stored("1"), "1", false},
        {"the same empty text", stored(""), "", false},
        {"another text", stored("1"), "0", true},
        {"a missing value", stored("1"), "", true},
        {"a value that is no string", [](Store& s) { s.writeFile("[k]\n.key=\nv=a, b\n"); }, "a, b",
         true},
        {"a key without its mark", [](Store& s) { s.writeFile("[k]\nv=1\n"); }, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store s;
        c.arrange(s);
        // Arrangements that only write the file leave no current key, so it is set here for all
        // cases.
        s.registry.OpenKey("k", false);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(s.registry.fileName()).constData(), &before), 0);
        // Writes an empty text to "w", which does not exist. ReadString gives "" before and after,
        // so a store comparing only that would skip the write.
        const QString name = QString::fromUtf8(c.what) == "a missing value" ? "w" : "v";
        s.registry.WriteString(name, c.value);
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(s.registry.fileName()).constData(), &after), 0);
        // The inode number shows a replacement even where the new bytes could equal the old.
        EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
        EXPECT_EQ(s.registry.ReadString(name), c.value);
    }
}

// Nothing to change is still no success when the store could not have been written.
TEST(RegistryTest, WritingTheStoredValueStillFailsOnAStoreThatCannotBeWritten) {
    Store s;
    // Holds both the mark and the value, so the write below has nothing to change. Without ".key="
    // it would be a real change, and the test would prove nothing new.
    s.writeFile("[k]\n.key=\nkept=1\n");
    const QByteArray lock = QFile::encodeName(s.registry.fileName() + ".lock");
    ASSERT_EQ(::mkfifo(lock.constData(), 0600), 0);
    s.registry.OpenKey("k", false);
    EXPECT_THROW(s.registry.WriteString("kept", "1"), RegistryError);
}

TEST(RegistryTest, TwoPlayersWritingAtOnceKeepEveryValue) {
    QTemporaryDir dir;
    const int count = 40;
    QProcess first;
    QProcess second;
    // Runs the program of RegistryWriter.cpp with folder, name and count. Two processes are needed
    // because stores within one process can share QSettings' cache and would not meet only through
    // the file.
    first.start(REGISTRY_WRITER, {dir.path(), "first", QString::number(count)});
    second.start(REGISTRY_WRITER, {dir.path(), "second", QString::number(count)});
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    // The writer exits with 1 after a RegistryError and with 2 on wrong arguments, and prints the
    // reason to its error output.
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    Registry registry(Registry::LocalMachine, dir.path());
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
    for (const char* writer : {"first", "second"}) {
        for (int i = 0; i < count; ++i) {
            // Same pattern as in the writer, giving "first 值 0" to "first 值 39" and the same for
            // "second". If one process wrote back a state read before the other's write, some of
            // these 80 values would be missing.
            const QString name = QStringLiteral("%1 值 %2").arg(writer).arg(i);
            EXPECT_EQ(registry.ReadString(name), QString::number(i)) << name.toStdString();
        }
    }
}

}  // namespace
