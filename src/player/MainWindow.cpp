#include "player/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "desktop/MprisService.h"
#include "media/MediaPlayer.h"
#include "platform/Accessibility.h"
#include "platform/ErrorReport.h"
#include "platform/FixedPalette.h"
#include "platform/StretchedPicture.h"
#include "platform/TrackBar.h"
#include "player/DesktopControls.h"
#include "player/Pictures.h"

namespace {

// Colour as the window's design gives it.
const QColor kWindowColour(65, 190, 174);

}  // namespace

MainWindow::MainWindow(media::MediaPlayer& player, platform::Dialogs& dialogs,
                       playlist::PlaylistModel& playlist,
                       const playlist::PlaylistLoadRecord& loadRecord, QByteArray commandLine,
                       QWidget* parent)
    : QMainWindow(parent),
      MediaPlayer(player),
      dialogs(dialogs),
      playlist(playlist),
      loadRecord_(loadRecord),
      door_(player),
      volume_(player),
      channels_(player),
      background_(&pictures::waterTexture),
      playback_(player, playlist, dialogs, std::move(commandLine), this) {
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("星帆mp3播放器"));
    // A fixed border with the system menu and the minimise box, no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    platform::applyFixedColours(this, kWindowColour);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    buildControls(this);
    connectHandlers();
    connectCollaborators();
    setAcceptDrops(true);
    // Client area plus menu bar, and nothing can resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(&playback_, &playback::PlaybackModel::changed, this, [this] {
        render();
        noteStateChange();
    });
    connect(&playback_, &playback::PlaybackModel::timerSwitched, this, &MainWindow::switchTimer);
    render();
    FormCreate();
    // The picture the start-up left, however far it got: the file's, or else the built-in one,
    // drawn only now that it is needed.
    showBackgroundPicture();
}

MainWindow::~MainWindow() {
    Timer->stop();
}

void MainWindow::setWindows(QWidget* playlistWindow, QWidget* aboutWindow,
                            QWidget* associationWindow) {
    playlistWindow_ = playlistWindow;
    aboutWindow_ = aboutWindow;
    associationWindow_ = associationWindow;
}

void MainWindow::connectHandlers() {
    using Handler = void (MainWindow::*)();
    const auto onClick = [this](QToolButton* button, Handler handler) {
        connect(button, &QToolButton::clicked, this,
                [this, handler] { runReported([this, handler] { (this->*handler)(); }); });
    };
    // Check marks belong to the handlers: the one Qt sets on a click is taken back first.
    const auto onChoose = [this](QAction* item, Handler handler) {
        connect(item, &QAction::triggered, this, [this, item, handler](bool checked) {
            if (item->isCheckable()) {
                item->setChecked(!checked);
            }
            runReported([this, handler] { (this->*handler)(); });
        });
    };

    onClick(meplay1, &MainWindow::meplay1Click);
    onClick(meplay2, &MainWindow::meplay2Click);
    onClick(meplay3, &MainWindow::meplay3Click);
    onClick(meplay4, &MainWindow::meplay4Click);
    onClick(meplay5, &MainWindow::meplay5Click);
    onClick(meplay6, &MainWindow::meplay6Click);
    onClick(meplay7, &MainWindow::meplay7Click);
    onClick(meplay8, &MainWindow::meplay8Click);
    onClick(meplay9, &MainWindow::meplay9Click);
    onClick(ToolButton1, &MainWindow::ToolButton1Click);
    onClick(ToolButton2, &MainWindow::ToolButton2Click);
    onClick(ToolButton3, &MainWindow::ToolButton3Click);
    onClick(ToolButton5, &MainWindow::ToolButton5Click);
    onClick(ToolButton7, &MainWindow::ToolButton7Click);
    onClick(ToolButton9, &MainWindow::ToolButton9Click);
    onClick(ToolButton8, &MainWindow::ToolButton8Click);

    onChoose(N2, &MainWindow::N2Click);
    onChoose(N3, &MainWindow::N3Click);
    onChoose(N4, &MainWindow::N4Click);
    onChoose(N6, &MainWindow::N6Click);
    onChoose(CDROW1, &MainWindow::CDROW1Click);
    onChoose(CDROW2, &MainWindow::CDROW2Click);
    onChoose(N7, &MainWindow::N7Click);
    onChoose(N9, &MainWindow::N9Click);
    onChoose(N11, &MainWindow::N11Click);
    onChoose(N10, &MainWindow::N10Click);
    // The control menu's "前进" and "后退" carry no command.
    onChoose(N28, &MainWindow::N28Click);
    onChoose(N16, &MainWindow::N16Click);
    onChoose(N17, &MainWindow::N17Click);
    onChoose(N29, &MainWindow::N29Click);
    onChoose(N19, &MainWindow::N19Click);
    onChoose(N20, &MainWindow::N20Click);
    onChoose(N21, &MainWindow::N21Click);
    onChoose(N23, &MainWindow::N23Click);
    onChoose(N24, &MainWindow::N24Click);
    onChoose(N27, &MainWindow::N27Click);
    onChoose(N26, &MainWindow::N26Click);

    // The player makes its own changes to the progress bar; the window hears only the user's.
    Track->onUserChange = [this] { runReported([this] { TrackChange(); }); };
    TrackBar2->onChange = [this] { TrackBar2Change(); };
    TrackBar2->onUserChange = [this] { runReported([this] { TrackBar2Change(); }); };

    connect(Timer, &QTimer::timeout, this, [this] { runReported([this] { TimerTimer(); }); });

    // Mute and repeat one are on/off states: a screen reader hears them as pressed buttons.
    platform::exposePressedState(ToolButton7, [this] { return volume_.muted(); });
    platform::exposePressedState(ToolButton9, [this] { return playback_.repeatOne(); });
    connect(N27, &QAction::toggled, this, [this] { platform::notePressedState(ToolButton7); });
}

void MainWindow::runReported(const std::function<void()>& handler) {
    platform::runReported(dialogs, this, handler);
    noteStateChange();
}

void MainWindow::noteStateChange() {
    if (mediaControls_ && stateChangeNotice_ != nullptr && !stateChangeNotice_->isActive()) {
        stateChangeNotice_->start();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!playback_.exiting()) {
        bool mayClose = false;
        runReported([this, &mayClose] { mayClose = runExitSequence(); });
        if (!mayClose) {
            event->ignore();
            return;
        }
    }
    event->accept();
    QApplication::quit();
}

// While the playlist or about window is shown over this one, this one takes no input, and the
// desktop's controls follow. Restoring or activating this one brings back the window over it.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        noteStateChange();
    }
    const bool restored = event->type() == QEvent::WindowStateChange && !isMinimized();
    const bool activated = event->type() == QEvent::ActivationChange && isActiveWindow();
    if (restored || activated) {
        windowsOver_.bringBack();
    }
}

// The playlist window hides, this one takes input again, and the entry plays.
void MainWindow::playEntry(int index) {
    windowsOver_.hide(playlistWindow_);
    playback_.playEntry(index);
}

void MainWindow::playCommandLinePlaylist() {
    playback_.playCommandLinePlaylist();
}
