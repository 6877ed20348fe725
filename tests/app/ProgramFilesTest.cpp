#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

// The program is an executable, a library it shares with the windows' module, and that module:
// what plays before the windows needs no library of the windows, no code is in two of them,
// and a start without its windows says why.

namespace {

struct Ended {
    int code = -1;
    QString out;
    QString err;
};

Ended runPlayer(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess player;
    player.setProcessEnvironment(environment);
    player.start(QStringLiteral(XINGFAN_PLAYER_PATH), arguments);
    EXPECT_TRUE(player.waitForFinished(60000));
    return {player.exitCode(), QString::fromLocal8Bit(player.readAllStandardOutput()),
            QString::fromLocal8Bit(player.readAllStandardError())};
}

// The names of the functions and data that `library` defines for others.
QSet<QString> definedSymbols(const QString& nm, const QString& library) {
    QProcess listing;
    listing.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), library});
    EXPECT_TRUE(listing.waitForFinished(60000));
    QSet<QString> names;
    const QStringList lines =
        QString::fromLocal8Bit(listing.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Code, data, read-only data and zeroed data; the weak copies of inline functions and
        // templates are one copy at run time wherever they are.
        if (fields.size() == 3 && QStringLiteral("TDRB").contains(fields[1])) {
            names.insert(fields[2]);
        }
    }
    return names;
}

}  // namespace

TEST(ProgramFilesTest, WhatPlaysBeforeTheWindowsMapsNoLibraryOfTheWindows) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const Ended run = runPlayer({QStringLiteral("--version")}, environment);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("file=libQt6Core.so"))) << "no loader trace";
    for (const char* windowsLibrary :
         {"libQt6Gui", "libQt6Widgets", "libQt6Svg", "libQt6DBus", "xingfan-windows"}) {
        EXPECT_FALSE(run.err.contains(QStringLiteral("file=%1").arg(QLatin1String(windowsLibrary)),
                                      Qt::CaseSensitive))
            << windowsLibrary;
    }
}

TEST(ProgramFilesTest, NoCodeIsBothInTheSharedLibraryAndInTheWindowsModule) {
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty()) {
        GTEST_SKIP() << "no nm to list the libraries' symbols";
    }
    const QSet<QString> shared = definedSymbols(nm, QStringLiteral(XF_CORE_LIBRARY_PATH));
    const QSet<QString> windows = definedSymbols(nm, QStringLiteral(XF_WINDOWS_MODULE_PATH));
    ASSERT_FALSE(shared.isEmpty());
    ASSERT_FALSE(windows.isEmpty());
    // The desktop files' resources are linked into every program that uses them; a second
    // registration of the same data is taken as the first.
    static const QRegularExpression resources(QStringLiteral("^_Z\\d+q(Init|Cleanup)Resources_"));
    QSet<QString> both = shared;
    both.intersect(windows);
    QStringList twice;
    for (const QString& name : both) {
        if (!resources.match(name).hasMatch()) {
            twice.append(name);
        }
    }
    EXPECT_TRUE(twice.isEmpty()) << twice.join(QLatin1Char('\n')).toStdString();
}

TEST(ProgramFilesTest, AStartWithoutItsWindowsSaysWhyAndTouchesNoFile) {
    QTemporaryDir home;
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XINGFAN_AUDIO"), QStringLiteral("null"));
    environment.insert(QStringLiteral("XINGFAN_WINDOWS_MODULE"),
                       home.filePath(QStringLiteral("gone/xingfan-windows.so")));
    const Ended run = runPlayer({}, environment);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("xingfan-player: cannot load the windows: ")))
        << run.err.toStdString();
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
