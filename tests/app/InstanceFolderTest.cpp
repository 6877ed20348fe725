/*
 * Checks which path and which problem InstanceFolder::choose gives back for folders laid out
 * inside a temporary folder. The first test varies the runtime folder and leaves the fallback's
 * name free; the second offers no runtime folder and puts something unfit, or nothing that can be
 * made, at the fallback. A case's setUp has to run before choose, which looks at the file system
 * as it stands. Cases that need another owner run only as root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "app/InstanceFolder.h"

using app::InstanceFolder;
using app::privateFolderProblem;

namespace {

// Used as both user and group, and only when running as root, so it always differs from the
// process's own user.
constexpr uid_t kNobody = 65534;

// The bytes live only to the end of the calling expression, so constData() may be used within a
// call but not stored.
QByteArray nameOf(const QString& path) {
    return QFile::encodeName(path);
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    // lstat looks at a link itself and not at its target. The mask drops the file type, so 040755
    // gives 0755, and 0 also stands for nothing being there.
    return ::lstat(nameOf(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A folder at `path` with `mode`, whatever the umask says.
void makeFolder(const QString& path, mode_t mode) {
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(nameOf(path).constData(), mode), 0);
}

// Only root can give a folder to somebody else.
bool canGiveAway() {
    return ::geteuid() == 0;
}

TEST(InstanceFolderTest, ThePrivateRuntimeFolderIsTakenAndOtherwiseAFolderOfOurOwn) {
    const struct {
        const char* name;
        std::function<void(const QString& runtime)> setUp;
        bool runtimeTaken;
        bool needsRoot = false;
        bool refusedByQt = false;  // Qt gives no path for a runtime folder it refuses
    } cases[] = {
        {"private", [](const QString& r) { makeFolder(r, 0700); }, true},
        {"refused by Qt", [](const QString& r) { makeFolder(r, 0700); }, false, false, true},
        {"open to everybody", [](const QString& r) { makeFolder(r, 0777); }, false},
        {"open to the group", [](const QString& r) { makeFolder(r, 0750); }, false},
        {"a link to a private folder",
         [](const QString& r) {
             // The target is a folder that would be taken under its own name, so only the link can
             // be the reason for refusing it.
             makeFolder(r + "-real", 0700);
             ASSERT_EQ(::symlink(nameOf(r + "-real").constData(), nameOf(r).constData()), 0);
         },
         false},
        {"someone else's",
         [](const QString& r) {
             makeFolder(r, 0700);
             ASSERT_EQ(::chown(nameOf(r).constData(), kNobody, kNobody), 0);
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Passes over this one case, where GTEST_SKIP would leave the whole test and the cases
        // after it.
        if (c.needsRoot && !canGiveAway()) {
            continue;
        }
        QTemporaryDir dir;
        const QString runtime = dir.path() + "/runtime";
        const QString fallback = dir.path() + "/xingfan-player-1000";
        c.setUp(runtime);
        // For the case refused by Qt the path is empty although a good folder exists, so an empty
        // path alone must lead to the fallback.
        const InstanceFolder folder =
            InstanceFolder::choose(c.refusedByQt ? QString() : runtime, fallback);
        EXPECT_EQ(folder.path, c.runtimeTaken ? runtime : fallback);
        // Falling back is not a problem to report: the reason stays empty as long as some folder
        // was found.
        EXPECT_TRUE(folder.problem.isEmpty()) << folder.problem.toStdString();
        // Nothing made the fallback beforehand, so it exists only if choose created it, which it
        // must not do when the runtime folder is taken.
        EXPECT_EQ(QFile::exists(fallback), !c.runtimeTaken);
        if (!c.runtimeTaken) {
            EXPECT_EQ(privateFolderProblem(fallback), QString());
        }
    }
}

// Whatever sits at our folder's name and is not a private folder of ours is refused and left
// as it is: then there is no folder, and the reason says why.
TEST(InstanceFolderTest, AnythingElseAtOurFoldersNameIsRefusedAndLeftAlone) {
    const struct {
        const char* name;
        std::function<void(const QString& fallback)> setUp;
        QString problem;
        bool needsRoot = false;
        const char* below = "";  // the folder of ours lies below this in the temporary folder
    } cases[] = {
        {"a link to a private folder",
         [](const QString& f) {
             makeFolder(f + "-real", 0700);
             ASSERT_EQ(::symlink(nameOf(f + "-real").constData(), nameOf(f).constData()), 0);
         },
         "a symbolic link"},
        {"a plain file",
         [](const QString& f) {
             // Opening creates an empty file without execute bits, so its mode is never 0700. The
             // expected reason therefore shows that the kind is judged before the mode.
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         "not a folder"},
        {"open to others", [](const QString& f) { makeFolder(f, 0755); },
         "mode 0755 instead of 0700"},
        {"someone else's",
         [](const QString& f) {
             makeFolder(f, 0700);
             ASSERT_EQ(::chown(nameOf(f).constData(), kNobody, kNobody), 0);
         },
         QStringLiteral("owned by user %1").arg(kNobody), true},
        {"in a folder that is not there", [](const QString&) {}, "No such file or directory", false,
         "/missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !canGiveAway()) {
            continue;
        }
        QTemporaryDir dir;
        // With "/missing" the parent does not exist, and choose must report that instead of making
        // the whole path.
        const QString fallback = dir.path() + c.below + "/xingfan-player-1000";
        c.setUp(fallback);
        // Taken after setUp and before choose. In the missing case it is 0, and 0 again afterwards
        // shows that nothing was created.
        const mode_t before = modeOf(fallback);
        const InstanceFolder folder = InstanceFolder::choose(QString(), fallback);
        EXPECT_EQ(folder.path, QString());
        EXPECT_EQ(folder.problem, fallback + ": " + c.problem);
        EXPECT_EQ(modeOf(fallback), before);
    }
}

}  // namespace
