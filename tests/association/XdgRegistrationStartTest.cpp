#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "association/XdgRegistration.h"

using association::XdgError;
using association::XdgRegistration;
using Occasion = association::XdgRegistration::Occasion;

// What every start does with the desktop registration: it applies the stored choice again, so
// whatever lies in the XDG folders is read at each start, and must never stall or nag it.

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool isFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

struct Home {
    QTemporaryDir dir;
    XdgRegistration xdg{"/usr/bin/xingfan-player", {dir.path() + "/data", dir.path() + "/config"}};
    Home() {
        xdg.runTool = [](const QString&, const QStringList&) {};
    }
    QString path(const QString& below) const { return dir.path() + '/' + below; }
    void makeFifo(const QString& below) const {
        QDir().mkpath(QFileInfo(path(below)).absolutePath());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(below)).constData(), 0600), 0);
    }
    // The error text of apply, or empty when it went through.
    QString apply(bool qyl, bool mp3, Occasion occasion = Occasion::Start) {
        try {
            xdg.apply(qyl, mp3, occasion);
        } catch (const XdgError& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

// A FIFO with no writer would keep an ordinary read waiting for good. Each file is met where the
// registration reads it; what it may not read is left as it is.
TEST(XdgRegistrationStartTest, AFifoAmongTheAssociationFilesNeverStallsTheStart) {
    const struct {
        const char* name;
        const char* fifo;
        bool qyl;
        bool mp3;
        bool reported;  // a list the user's choice needs cannot be read
    } cases[] = {
        {"the user's list, both off", "config/mimeapps.list", false, false, false},
        {"the user's list, .qyl on", "config/mimeapps.list", true, false, true},
        {"the user's list, .mp3 on", "config/mimeapps.list", false, true, true},
        {"the data folder's list, .mp3 on", "data/applications/mimeapps.list", false, true, false},
        {"the record, .qyl on", "config/xingfan-player/desktop-registration", true, false, false},
        {"the record, both off", "config/xingfan-player/desktop-registration", false, false, false},
        {"the desktop entry, .qyl on", "data/applications/xingfan-player.desktop", true, false,
         false},
        {"a program's entry, .mp3 on", "data/applications/other.desktop", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        home.makeFifo(c.fifo);
        const QString error = home.apply(c.qyl, c.mp3);
        EXPECT_EQ(!error.isEmpty(), c.reported) << error.toStdString();
        if (c.reported) {
            EXPECT_TRUE(error.contains("不是普通文件")) << error.toStdString();
        }
        // Only our own record may take the FIFO's place; nothing else is replaced.
        if (QString(c.fifo).endsWith("desktop-registration") && (c.qyl || c.mp3)) {
            continue;
        }
        EXPECT_TRUE(isFifo(home.path(c.fifo)));
    }
}

// With both off and nothing of ours recorded a start leaves the list alone, not even reading
// it; the user's own choice of off, and a start after an on, take back what is ours.
TEST(XdgRegistrationStartTest, AStartWithBothOffTouchesTheListOnlyWhenSomethingOfOursIsInIt) {
    const QByteArray ours =
        "[Default Applications]\napplication/x-xingfan-playlist=xingfan-player.desktop;\n"
        "text/plain=gedit.desktop;\n";
    const QByteArray without = "[Default Applications]\ntext/plain=gedit.desktop;\n";

    Home unrecorded;
    writeAll(unrecorded.xdg.mimeAppsPath(), ours);
    EXPECT_EQ(unrecorded.apply(false, false, Occasion::Start), QString());
    EXPECT_EQ(readAll(unrecorded.xdg.mimeAppsPath()), ours);
    EXPECT_EQ(unrecorded.apply(false, false, Occasion::Choice), QString());
    EXPECT_EQ(readAll(unrecorded.xdg.mimeAppsPath()), without);

    Home recorded;
    writeAll(recorded.xdg.mimeAppsPath(), without);
    EXPECT_EQ(recorded.apply(true, false, Occasion::Choice), QString());
    EXPECT_TRUE(readAll(recorded.xdg.mimeAppsPath()).contains("=xingfan-player.desktop;"));
    EXPECT_EQ(recorded.apply(false, false, Occasion::Start), QString());
    EXPECT_EQ(readAll(recorded.xdg.mimeAppsPath()), without);
    EXPECT_FALSE(QFile::exists(recorded.xdg.recordPath()));
}

// A list far larger than any association list: with both off a start says nothing and keeps
// it, whether something of ours is recorded or not; a choice that needs it is refused.
TEST(XdgRegistrationStartTest, AnOversizedListGivesNoErrorAtAStartWithBothOff) {
    const QByteArray huge = "[Added Associations]\n" + QByteArray(2 << 20, '#') + '\n';
    const struct {
        const char* name;
        bool recorded;
        bool qyl;
        Occasion occasion;
        bool reported;
    } cases[] = {
        {"nothing recorded, start", false, false, Occasion::Start, false},
        {"our lines recorded, start", true, false, Occasion::Start, false},
        {"our lines recorded, chosen", true, false, Occasion::Choice, true},
        {".qyl on, start", false, true, Occasion::Start, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        if (c.recorded) {
            ASSERT_EQ(home.apply(true, false, Occasion::Choice), QString());
        }
        writeAll(home.xdg.mimeAppsPath(), huge);
        const QString error = home.apply(c.qyl, false, c.occasion);
        EXPECT_EQ(error.isEmpty(), !c.reported) << error.toStdString();
        if (c.reported) {
            EXPECT_TRUE(error.startsWith("文件太大，不像是关联列表")) << error.toStdString();
        }
        EXPECT_EQ(readAll(home.xdg.mimeAppsPath()), huge);
    }
}

}  // namespace
