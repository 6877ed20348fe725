/*
 * Checks a writer that collects new bytes in a hidden temporary file and puts it in the target's
 * place on commit, and the clean-up that removes temporaries whose writer has died. The calls run
 * in the order open, write, commit, and each returns 0 or an errno value; without a commit the old
 * file stays. The fixture gives each test an empty folder and ways to look into it, while the free
 * functions supply ended process numbers, temporary names and a run without root's rights.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "platform/ReplacementFile.h"

using platform::removeStaleTemporaryFiles;
using platform::ReplacementFile;

namespace {

class ReplacementFileTest : public ::testing::Test {
  protected:
    QByteArray path(const QString& name) const { return QFile::encodeName(dir_.filePath(name)); }
    void putFile(const QString& name, const QByteArray& data) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // The marker keeps a file that cannot be opened apart from an empty one.
    QByteArray fileBytes(const QString& name) const {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Sorted by name, without folders. Hidden is needed to see the temporaries, whose names begin
    // with a dot, and System to see links that lead nowhere, such as "loop" in the failure test.
    QStringList files() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // Asks about the name itself: a link to a regular file gives true, and a missing name gives
    // false.
    bool isLink(const QString& name) const {
        struct stat info {};
        return ::lstat(path(name).constData(), &info) == 0 && S_ISLNK(info.st_mode);
    }
    QTemporaryDir dir_;
};

// A process number that no process has: a child that has ended and been reaped.
pid_t endedProcess() {
    // The child must be waited for: until then it is a zombie and its number still counts as
    // taken. It leaves through _exit so that it runs none of the test program's exit handlers.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// Process 123 with the default gives ".xingfan-123-1f.tmp". The last part is made of hex digits;
// the clean-up test shows that "XYZ" is not accepted there.
QString temporaryName(pid_t pid, const char* random = "1f") {
    return QStringLiteral(".xingfan-%1-%2.tmp").arg(pid).arg(QLatin1String(random));
}

// Stops at the first step that fails and returns its error. The writer is then destroyed without a
// commit, which drops its temporary file.
int writeWhole(const QByteArray& path, const QByteArray& data) {
    ReplacementFile file(path);
    if (const int error = file.open()) {
        return error;
    }
    if (const int error = file.write(data.constData(), data.size())) {
        return error;
    }
    return file.commit();
}

TEST_F(ReplacementFileTest, CommitReplacesTheFileKeepingItsMode) {
    putFile("list", "old");
    ASSERT_EQ(::chmod(path("list").constData(), 0640), 0);
    ReplacementFile file(path("list"));
    ASSERT_EQ(file.open(), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    // While it is written, the new bytes sit in a hidden temporary file named for this process.
    ASSERT_EQ(files().size(), 2);
    // The dot sorts before "list", so the temporary file is the first entry.
    EXPECT_TRUE(files()[0].startsWith(QStringLiteral(".xingfan-%1-").arg(::getpid())))
        << files()[0].toStdString();
    // Until the commit, anyone who opens the file still gets the complete old content.
    EXPECT_EQ(fileBytes("list"), "old");
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(files(), QStringList{"list"});
    EXPECT_EQ(fileBytes("list"), "new");
    struct stat info {};
    ::stat(path("list").constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(ReplacementFileTest, AWriteNotCommittedLeavesTheOldFileAndNoTemporary) {
    putFile("list", "old");
    {
        // The inner block ends the writer's life without a commit, so its destructor has removed
        // the temporary before the folder is listed.
        ReplacementFile file(path("list"));
        ASSERT_EQ(file.open(), 0);
        ASSERT_EQ(file.write("half", 4), 0);
    }
    EXPECT_EQ(files(), QStringList{"list"});
    EXPECT_EQ(fileBytes("list"), "old");
}

// The link is what the user set up (a playlist kept on another disk): the file it ends at gets
// the new bytes, whether it exists yet or not, and the link stays a link.
TEST_F(ReplacementFileTest, WritingThroughALinkReplacesWhereItEnds) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("elsewhere"));
    putFile("elsewhere/real", "old");
    ASSERT_EQ(::symlink("elsewhere/real", path("relative").constData()), 0);
    // Two hops, the first absolute and the second relative: chain leads to relative, which leads
    // to elsewhere/real.
    ASSERT_EQ(::symlink(path("relative").constData(), path("chain").constData()), 0);
    ASSERT_EQ(::symlink("elsewhere/not-yet", path("dangling").constData()), 0);
    struct Case {
        const char* link;
        const char* end;
    };
    for (const Case& c : {Case{"relative", "elsewhere/real"}, Case{"chain", "elsewhere/real"},
                          Case{"dangling", "elsewhere/not-yet"}}) {
        ReplacementFile file(path(c.link));
        // The end of the link is known before open is called, even if no file exists there.
        EXPECT_EQ(file.target(), path(c.end)) << c.link;
        // Writes the link's own name as content. Two cases end at the same file, so equal bytes
        // would let the second pass without having written.
        ASSERT_EQ(writeWhole(path(c.link), c.link), 0) << c.link;
        EXPECT_TRUE(isLink(c.link)) << c.link;
        EXPECT_EQ(fileBytes(c.end), c.link) << c.link;
        // Looks in the folder where the link ends, because files() does not go into subfolders.
        EXPECT_TRUE(QDir(dir_.filePath("elsewhere"))
                        .entryList(QDir::Files | QDir::Hidden)
                        .filter(".xingfan-")
                        .isEmpty())
            << c.link;
    }
}

TEST_F(ReplacementFileTest, FailuresLeaveEverythingAsItWas) {
    ASSERT_EQ(::symlink(path("loop").constData(), path("loop").constData()), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    putFile("plain", "keep");
    struct Case {
        const char* name;
        QByteArray path;
        int error;
    };
    // The link loop points to itself. In the second case a plain file stands where a folder is
    // needed, and the name in the fourth belongs to a folder, which a file must not replace.
    const std::vector<Case> cases = {
        {"a link loop", path("loop"), ELOOP},
        {"below a plain file", path("plain/x"), ENOTDIR},
        {"in a missing folder", path("missing/x"), ENOENT},
        {"over a folder", path("folder"), EISDIR},
        {"an empty name", "", ENOENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeWhole(c.path, "new"), c.error) << c.name;
    }
    // "folder" is missing here only because files() lists no folders; a leftover temporary would
    // show up as a further entry.
    EXPECT_EQ(files(), (QStringList{"loop", "plain"}));
    EXPECT_EQ(fileBytes("plain"), "keep");
}

// Runs `step` as an ordinary user: in this process, or, under root (whom no mode stops), in a
// child that has become "nobody" and owns `folder` and what is in it. The step's result.
int asOrdinaryUser(const QString& folder, const std::function<int()>& step) {
    if (::geteuid() != 0) {
        return step();
    }
    constexpr uid_t kNobody = 65534;
    // Goes through the direct entries only, so what lies in subfolders keeps its owner.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray top = QFile::encodeName(folder);
    if (::chown(top.constData(), kNobody, kNobody) != 0) {
        return -1;
    }
    while (it.hasNext()) {
        // lchown changes a link itself and leaves the file it points to alone.
        if (::lchown(QFile::encodeName(it.next()).constData(), kNobody, kNobody) != 0) {
            return -1;
        }
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The user comes last: once root is given up, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(255);
        }
        ::_exit(step());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status carries only eight bits, so step has to return 0 to 255. Errno values such as
    // EACCES fit, and 255 also means that the change of user failed. A child ended by a signal
    // gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder lets anybody rename files in it; the file's own mode says whether it may change.
TEST_F(ReplacementFileTest, AFileTheUserMayNotWriteIsNotReplaced) {
    const struct {
        const char* name;
        mode_t mode;
        int error;
        QByteArray after;
    } cases[] = {
        {"read-only", 0444, EACCES, "old"},
        {"no permissions at all", 0, EACCES, "old"},
        {"writable", 0644, 0, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, because under root asOrdinaryUser gives it and its content to
        // another user.
        QTemporaryDir folder;
        const QByteArray file = QFile::encodeName(folder.filePath("list.qyl"));
        {
            QFile put(folder.filePath("list.qyl"));
            ASSERT_TRUE(put.open(QIODevice::WriteOnly));
            put.write("old");
        }
        ASSERT_EQ(::chmod(file.constData(), c.mode), 0);
        // The user owns both folder and file here, so a rename would succeed whatever the file's
        // mode. The writer must check that mode itself to return EACCES.
        EXPECT_EQ(asOrdinaryUser(folder.path(), [&] { return writeWhole(file, "new"); }), c.error);
        QFile read(folder.filePath("list.qyl"));
        // Has to come before the open: an ordinary user could not read the file with mode 0.
        ASSERT_EQ(::chmod(file.constData(), 0644), 0);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), c.after);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"list.qyl"});
    }
}

TEST_F(ReplacementFileTest, CleanUpRemovesOnlyTheLeftoversOfWritersThatAreGone) {
    const pid_t gone = endedProcess();
    // The only file that may go: its name fits, its process has ended and nobody holds a lock on
    // it.
    putFile(temporaryName(gone, "a1"), "left by a crash");
    putFile(temporaryName(gone, "b2"), "its writer lives in another process namespace");
    putFile(temporaryName(::getpid()), "being written by this process");
    // Each name misses the pattern in one place: no process number, something after .tmp, no
    // leading dot, a last part that is not hex, an empty process number.
    const QStringList others = {"qyl.qyl",
                                "qyl.bmp",
                                ".xingfan-1f.tmp",
                                QStringLiteral(".xingfan-%1-1f.tmp.bak").arg(gone),
                                QStringLiteral("xingfan-%1-1f.tmp").arg(gone),
                                QStringLiteral(".xingfan-%1-XYZ.tmp").arg(gone),
                                ".xingfan--1f.tmp"};
    for (const QString& name : others) {
        putFile(name, "not ours to remove");
    }
    QFile held(dir_.filePath(temporaryName(gone, "b2")));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    // A flock lock belongs to this one open of the file, so a try through another open is refused
    // even within the same process. It ends when held is closed, so held must outlive the
    // clean-up.
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);
    // A folder whose name fits the pattern must stay as well.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(temporaryName(gone, "c3")));

    // The result lists the removed files by name, without their folder.
    EXPECT_EQ(removeStaleTemporaryFiles(dir_.path()), QStringList{temporaryName(gone, "a1")});
    QStringList expected = others;
    expected << temporaryName(gone, "b2") << temporaryName(::getpid());
    expected.sort();
    EXPECT_EQ(files(), expected);
    EXPECT_TRUE(QDir(dir_.filePath(temporaryName(gone, "c3"))).exists());
}

// The whole story: a writer dies half-way, the next start finds its file and removes it.
TEST_F(ReplacementFileTest, CleanUpRemovesTheFileOfAWriterThatDiedMidWrite) {
    putFile("qyl.qyl", "old");
    const pid_t child = ::fork();
    if (child == 0) {
        ReplacementFile file(path("qyl.qyl"));
        if (file.open() == 0 && file.write("half", 4) == 0) {
            ::_exit(0);  // no destructor runs: as if the power went
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 0 means that open and write both worked, so a half-written temporary really
    // exists. The child has also been reaped, so its process number no longer counts as running.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(files().size(), 2);

    EXPECT_EQ(removeStaleTemporaryFiles(dir_.path()).size(), 1);
    EXPECT_EQ(files(), QStringList{"qyl.qyl"});
    EXPECT_EQ(fileBytes("qyl.qyl"), "old");
}

TEST_F(ReplacementFileTest, AFolderThatCannotBeListedIsLeftAlone) {
    // A folder that does not exist gives an empty list, the same answer as one with nothing to
    // remove.
    EXPECT_TRUE(removeStaleTemporaryFiles("/nonexistent/xingfan").isEmpty());
}

}  // namespace
