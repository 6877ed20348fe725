/*
 * Checks that ReadableFile opens regular files, directly or through links, and refuses anything
 * else at once with an error number and a readable reason. The tests create real files, links and
 * pipes in a temporary folder and inspect the descriptor with system calls. They also cover
 * handing the descriptor over with release, and readSmallFile, which returns either a whole file
 * within a size limit or an error without bytes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "platform/ReadableFile.h"

using platform::kNotRegularFile;
using platform::ReadableFile;

namespace {

class ReadableFileTest : public ::testing::Test {
  protected:
    QByteArray path(const char* name) const { return QFile::encodeName(dir_.filePath(name)); }
    // A failed ASSERT in here ends this helper but not the test that called it, which would go on
    // and fail at its own checks.
    void putFile(const char* name, const QByteArray& data) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QTemporaryDir dir_;
};

TEST_F(ReadableFileTest, RegularFilesOpenAndReadAsUsual) {
    putFile("plain", "bytes");
    ASSERT_EQ(::symlink(path("plain").constData(), path("link").constData()), 0);
    // A link to a link, so that following a single level is not enough.
    ASSERT_EQ(::symlink(path("link").constData(), path("link-to-link").constData()), 0);
    for (const char* name : {"plain", "link", "link-to-link"}) {
        ReadableFile file(path(name));
        ASSERT_TRUE(file.isOpen()) << name << ": " << file.reason().toStdString();
        EXPECT_EQ(file.error(), 0) << name;
        // The descriptor blocks again, as any reader expects.
        EXPECT_EQ(::fcntl(file.descriptor(), F_GETFL) & O_NONBLOCK, 0) << name;
        // Zeroed and larger than the content, so the five bytes read are followed by a zero and
        // the buffer can be compared as a string.
        char buffer[16] = {};
        EXPECT_EQ(::read(file.descriptor(), buffer, sizeof buffer), 5) << name;
        EXPECT_EQ(QByteArray(buffer), "bytes") << name;
    }
}

// None of these may keep the caller waiting: a FIFO without a writer would block an ordinary
// open, and its read, for good.
TEST_F(ReadableFileTest, AnythingButARegularFileFailsAtOnceWithItsReason) {
    ASSERT_EQ(::mkfifo(path("fifo").constData(), 0600), 0);
    ASSERT_EQ(::symlink(path("fifo").constData(), path("link-to-fifo").constData()), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    ASSERT_EQ(::symlink(path("gone").constData(), path("dangling").constData()), 0);
    // A link that points to itself, which the system gives up on with ELOOP.
    ASSERT_EQ(::symlink(path("loop").constData(), path("loop").constData()), 0);
    struct Case {
        const char* name;
        QByteArray path;
        int error;
        QString reason;
    };
    // Pipes and devices share kNotRegularFile and its own Chinese text, whereas a folder keeps
    // EISDIR and the rest carry the system's error and its English message. The name with a NUL
    // has an explicit length of 3: passed on as a C string it would shrink to "a" and could open a
    // different file, so it must fail with EINVAL.
    const std::vector<Case> cases = {
        {"fifo", path("fifo"), kNotRegularFile, "不是普通文件"},
        {"link to a fifo", path("link-to-fifo"), kNotRegularFile, "不是普通文件"},
        {"device", "/dev/null", kNotRegularFile, "不是普通文件"},
        {"folder", path("folder"), EISDIR, "Is a directory"},
        {"missing", path("missing"), ENOENT, "No such file or directory"},
        {"dangling link", path("dangling"), ENOENT, "No such file or directory"},
        {"link loop", path("loop"), ELOOP, "Too many levels of symbolic links"},
        {"empty name", "", ENOENT, "No such file or directory"},
        {"name with a NUL", QByteArray("a\0b", 3), EINVAL, "Invalid argument"},
    };
    for (const auto& c : cases) {
        ReadableFile file(c.path);
        EXPECT_FALSE(file.isOpen()) << c.name;
        // A failed open leaves -1, so there is no descriptor that a caller could read from or
        // close by mistake.
        EXPECT_EQ(file.descriptor(), -1) << c.name;
        EXPECT_EQ(file.error(), c.error) << c.name;
        EXPECT_EQ(file.reason(), c.reason) << c.name;
    }
}

TEST_F(ReadableFileTest, AFileWithoutReadPermissionFails) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root: permissions do not stop reads";
    }
    putFile("locked", "secret");
    // Mode 0 takes the read permission from the owner too, so the open fails although the file
    // exists and is a regular one.
    ASSERT_EQ(::chmod(path("locked").constData(), 0), 0);
    ReadableFile file(path("locked"));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.error(), EACCES);
    EXPECT_EQ(file.reason(), "Permission denied");
}

TEST_F(ReadableFileTest, ReleaseHandsTheDescriptorOver) {
    putFile("plain", "x");
    int fd = -1;
    {
        ReadableFile file(path("plain"));
        // From here on the descriptor belongs to the caller, who has to close it; the object's
        // destructor must leave it alone.
        fd = file.release();
        EXPECT_FALSE(file.isOpen());
    }
    // A closed descriptor would give -1, so this one comparison shows both that it is open and
    // that programs started later do not inherit it.
    EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC);  // still open after the object is gone
    ::close(fd);
}

TEST_F(ReadableFileTest, SmallFilesAreReadWholeAndOthersNotAtAll) {
    putFile("empty", "");
    putFile("four", "1234");
    putFile("five", "12345");
    ASSERT_EQ(::mkfifo(path("fifo").constData(), 0600), 0);
    const struct {
        const char* name;
        QByteArray bytes;
        int error;
    } cases[] = {
        {"empty", "", 0},        {"four", "1234", 0},
        {"five", "", EFBIG},     {"fifo", "", kNotRegularFile},
        {"missing", "", ENOENT},
    };
    for (const auto& c : cases) {
        // The limit of 4 is inclusive: "1234" is read, while "12345" gives EFBIG and no bytes
        // instead of its first four. An empty file also has no bytes but its error is 0, so a
        // caller must look at the error to tell it from a failure.
        const platform::SmallFile file = platform::readSmallFile(path(c.name), 4);
        EXPECT_EQ(file.error, c.error) << c.name;
        EXPECT_EQ(file.bytes, c.bytes) << c.name;
    }
}

}  // namespace
