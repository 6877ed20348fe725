// Saves pictures of the main window (and of its open menus) as the player shows them at start,
// built over a simulated media device so that no sound and no file is touched.
//
//   xingfan-screenshot OUT.png [MENUS_PREFIX]
//
// OUT-x3.png is the same picture three times as large. With MENUS_PREFIX, each top-level menu is
// opened and saved as MENUS_PREFIX-<name>.png too, and so are the playlist, about and association
// windows (MENUS_PREFIX-Form2.png, -about.png, -Form3.png).
//
// XINGFAN_SCREENSHOT_DARK=1 hands the application a dark desktop palette (Fusion's dark look)
// after start-up has given it its own, as a desktop that turns dark while the player runs does.
// QT_SCALE_FACTOR=2 draws everything twice as large, as on a high-density screen.

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "app/Startup.h"
#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "platform/Fonts.h"
#include "platform/QtDialogs.h"
#include "playlist/DefaultPlaylist.h"
#include "playlist/PlaylistModel.h"

namespace {

QPalette darkDesktopPalette() {
    QPalette palette(QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return palette;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [MENUS_PREFIX]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString menusPrefix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    platform::installFontSubstitutes();
    app::applyApplicationLook();
    if (qEnvironmentVariableIntValue("XINGFAN_SCREENSHOT_DARK") == 1) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(darkDesktopPalette());
    }
    QTranslator qtTexts;
    if (qtTexts.load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    platform::QtDialogs dialogs;
    media::MediaPlayer player(std::make_unique<media::SimulatedDevice>());
    playlist::PlaylistModel playlist;
    playlist::PlaylistLoadRecord loadRecord;
    app::Windows windows = app::createWindows(player, dialogs, playlist, loadRecord, QByteArray());
    if (!windows.mainWindow) {
        return 1;
    }
    MainWindow& form1 = *windows.mainWindow;
    int failures = 0;
    QTimer::singleShot(500, [&] {
        const QPixmap picture = form1.grab();
        if (!picture.save(out)) {
            ++failures;
        }
        // Three times as large, pixel for pixel, for a close look at the small pictures.
        QString zoomed = out;
        zoomed.replace(QRegularExpression("\\.png$"), "-x3.png");
        if (zoomed != out) {
            picture.scaled(picture.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .save(zoomed);
        }
        if (!menusPrefix.isEmpty()) {
            for (QMenu* menu : {form1.N1, form1.N8, form1.N18, form1.N25}) {
                menu->popup(form1.mapToGlobal(QPoint(0, 0)));
                QApplication::processEvents();
                if (!menu->grab().save(menusPrefix + '-' + menu->objectName() + ".png")) {
                    ++failures;
                }
                menu->hide();
            }
            // The other three windows, each shown once as its command shows it.
            const std::pair<QWidget*, const char*> windowsToShow[] = {
                {windows.playlistWindow.get(), "Form2"},
                {windows.aboutWindow.get(), "about"},
                {windows.associationWindow.get(), "Form3"}};
            for (const auto& [window, name] : windowsToShow) {
                if (window == nullptr) {
                    continue;
                }
                window->show();
                QApplication::processEvents();
                if (!window->grab().save(menusPrefix + '-' + name + ".png")) {
                    ++failures;
                }
                window->hide();
            }
            form1.setEnabled(true);
        }
        QApplication::quit();
    });
    QApplication::exec();
    return failures == 0 ? 0 : 1;
}
