#include "app/Startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <optional>

#include "app/CommandLine.h"
#include "app/InstanceFolder.h"
#include "app/InstanceGuard.h"
#include "app/SessionEndSignals.h"
#include "media/MediaPlayer.h"
#include "platform/AppTitle.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/ExtensionArrowStyle.h"
#include "platform/FileNames.h"
#include "platform/FixedPalette.h"
#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "platform/PictureRendering.h"
#include "platform/ReplacementFile.h"
#include "player/Pictures.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/DefaultPlaylistReader.h"
#include "playlist/PlaylistModel.h"
#include "settings/BackgroundFile.h"
#include "settings/PlainBitmap.h"

namespace app {

QString secondInstanceQuestion() {
    return QStringLiteral("程序已运行了一个以上的实例") + "\n\r" +
           QStringLiteral("您是否还要运行另五个实例？");
}

bool handOverToRunningInstance(InstanceGuard& guard, platform::Dialogs& dialogs,
                               const std::function<bool()>& ending,
                               const std::function<void()>& beforeQuestion) {
    if (!guard.claim()) {
        return false;
    }
    if (beforeQuestion) {
        beforeQuestion();
    }
    const platform::Answer answer = dialogs.message(nullptr, secondInstanceQuestion(),
                                                    QString::fromUtf8(platform::kApplicationTitle),
                                                    platform::Buttons::OkCancel);
    if (ending && ending()) {
        return true;
    }
    if (answer == platform::Answer::Ok) {
        return false;
    }
    guard.requestActivation();
    return true;
}

void createWindows(Windows& windows, media::MediaPlayer& player, platform::Dialogs& dialogs,
                   playlist::PlaylistModel& playlist, playlist::PlaylistLoadRecord& loadRecord,
                   const QByteArray& paramLine, const std::function<bool()>& ending,
                   playlist::DefaultPlaylistReader* earlyRead) {
    const auto make = [&](const std::function<void()>& step) {
        if (!ending || !ending()) {
            platform::runReported(dialogs, nullptr, step);
        }
    };
    make([&] {
        auto mainWindow =
            std::make_unique<MainWindow>(player, dialogs, playlist, loadRecord, paramLine);
        mainWindow->show();
        windows.mainWindow = std::move(mainWindow);
    });
    if (!windows.mainWindow) {
        return;
    }
    MainWindow& mainWindow = *windows.mainWindow;
    // The main window knows each window as soon as it exists, so that the creation work of the
    // next one can already reach it through the main window.
    const auto tell = [&] {
        mainWindow.setWindows(windows.playlistWindow.get(), windows.aboutWindow.get(),
                              windows.associationWindow.get());
    };
    make([&] {
        windows.playlistWindow = std::make_unique<PlaylistWindow>(mainWindow, mainWindow, dialogs,
                                                                  playlist, loadRecord, earlyRead);
    });
    tell();
    make([&] { windows.aboutWindow = std::make_unique<AboutWindow>(mainWindow); });
    tell();
    make([&] { windows.associationWindow = std::make_unique<AssociationWindow>(dialogs); });
    tell();
}

Windows createWindows(media::MediaPlayer& player, platform::Dialogs& dialogs,
                      playlist::PlaylistModel& playlist, playlist::PlaylistLoadRecord& loadRecord,
                      const QByteArray& paramLine) {
    Windows windows;
    createWindows(windows, player, dialogs, playlist, loadRecord, paramLine, {});
    return windows;
}

void applyApplicationLook() {
    QApplication::setStyle(new platform::ExtensionArrowStyle(QApplication::style()->name()));
    QApplication::setWindowIcon(
        platform::sharpSvgIcon(QStringLiteral(":/desktop/xingfan-player.svg")));
    QApplication::setPalette(platform::fixedLightPalette());
}

int run(int argc, char** argv, const Services& services, SessionEndSignals& sessionEnd) {
    // A long default playlist is read while the toolkit starts and the windows are made; the
    // playlist window's start-up takes it over. Only read here: the folder is made later.
    std::optional<playlist::DefaultPlaylistReader> earlyRead;
    if (!platform::isPlaylistName(joinParamLine(argc, argv))) {
        earlyRead.emplace(playlist::defaultPlaylistPath(false));
    }
    // Qt sees only the program's name: an argument that looks like one of Qt's own options is
    // a file name like any other.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    // The main window's pictures are drawn meanwhile too; the built-in background only when
    // the background file may not load.
    const pictures::DrawingAhead drawingAhead(
        !settings::plainBitmapFileLoads(settings::backgroundFileUntouched()).value_or(false));
    sessionEnd.watch();
    // Until the main window is complete nothing is saved: the list is not read yet, and an
    // exit's save would write an empty one over the user's. A box open now returns at once.
    const Windows* made = nullptr;
    bool ending = false;
    const auto stopEarlySound = [&services] {
        if (services.stopEarlySound) {
            services.stopEarlySound();
        }
    };
    QObject::connect(&sessionEnd, &SessionEndSignals::endRequested, &application, [&] {
        ending = true;
        if (made != nullptr && made->mainWindow) {
            made->mainWindow->endSession();
        } else {
            // Sound begun ahead of a start that ends here stops with it.
            stopEarlySound();
            QApplication::exit(0);
        }
    });
    const auto sessionEnds = [&ending] { return ending; };
    QApplication::setApplicationName(QStringLiteral("xingfan-player"));
    QGuiApplication::setDesktopFileName(QStringLiteral("xingfan-player"));
    platform::installFontSubstitutes();
    applyApplicationLook();
    // Qt's own Chinese texts for the standard buttons and dialogs.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    const std::unique_ptr<platform::Dialogs> dialogs = services.makeDialogs();
    const InstanceFolder folder = InstanceFolder::find();
    if (folder.path.isEmpty()) {
        std::fprintf(stderr,
                     "xingfan-player: no private folder for the instance socket (%s); "
                     "later starts will not find this player\n",
                     folder.problem.toLocal8Bit().constData());
    }
    InstanceGuard guard(InstanceGuard::socketPathIn(folder));
    // A player that appeared after the sound was begun ahead asks its question in silence.
    if (handOverToRunningInstance(guard, *dialogs, sessionEnds, stopEarlySound)) {
        return 0;
    }
    // A second player that the user asked for waits for the socket and takes it over when the
    // first one ends (InstanceGuard::tookOver), so later starts find the first one while it runs
    // and this one after it.
    guard.listen();
    // This player runs beside another one, which may have saved the list while the user was
    // being asked: the list is read at its step, as it is then.
    if (guard.isWaiting()) {
        earlyRead.reset();
    }
    // What a player killed while writing left in the data folder; a writer still at work keeps
    // its file.
    platform::removeStaleTemporaryFiles(platform::Paths::dataDir());

    const QByteArray paramLine = joinParamLine(argc, argv);
    media::MediaPlayer player(services.makeDevice());
    // The sound server's connection and the file's probe go on while the windows are built;
    // the main window's start of playback takes them up.
    if (namesMediaFile(paramLine)) {
        player.prepare(paramLine.toStdString());
    }
    playlist::PlaylistModel playlist;
    playlist::PlaylistLoadRecord loadRecord;
    // Made after what they use, so that they go first.
    Windows windows;
    made = &windows;
    struct Forget {
        const Windows*& made;
        ~Forget() { made = nullptr; }
    } forget{made};
    createWindows(windows, player, *dialogs, playlist, loadRecord, paramLine, sessionEnds,
                  earlyRead ? &*earlyRead : nullptr);
    // The session's end during start-up has been dealt with: QApplication::exec() would start
    // the event loop anew.
    if (!windows.mainWindow || ending) {
        player.startUpDone();
        return 0;
    }
    guard.onActivate = [&windows] { windows.mainWindow->WMActivateInstance(); };
    windows.mainWindow->offerMediaControls();
    QApplication::exec();
    guard.onActivate = nullptr;
    return 0;
}

}  // namespace app
