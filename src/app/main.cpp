#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/CommandLine.h"
#include "app/InstanceGuard.h"
#include "app/Startup.h"
#include "media/EngineDevice.h"
#include "media/MediaPlayer.h"
#include "platform/Fonts.h"
#include "platform/QtDialogs.h"
#include "playlist/PlaylistModel.h"

int main(int argc, char** argv) {
    // Qt sees only the program's name: an argument that looks like one of Qt's own options is
    // a file name like any other.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("xingfan-player"));
    QGuiApplication::setDesktopFileName(QStringLiteral("xingfan-player"));
    platform::installFontSubstitutes();
    // Qt's own Chinese texts for the standard buttons and dialogs.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    platform::QtDialogs dialogs;
    app::InstanceGuard guard;
    if (app::handOverToRunningInstance(guard, dialogs)) {
        return 0;
    }
    // A second player that the user wanted runs without the socket; later starts find the first.
    guard.listen();

    const QByteArray paramLine = app::joinParamLine(argc, argv);
    media::MediaPlayer player(media::createEngineDevice());
    playlist::PlaylistModel playlist;
    app::Windows windows = app::createWindows(player, dialogs, playlist, paramLine);
    if (!windows.form1) {
        return 0;
    }
    guard.onActivate = [&windows] { windows.form1->WMActivateInstance(); };
    QApplication::exec();
    guard.onActivate = nullptr;
    return 0;
}
