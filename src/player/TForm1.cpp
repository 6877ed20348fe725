/*
 * Lays out a fixed-size main window in code and routes its events to handler methods of the same
 * class. The constructor builds the controls, then the menus, then attaches the handlers, and only
 * then runs FormCreate; so each pointer a connection uses already exists, and positions and check
 * marks set while building run no handler. Clicks, menu choices, user moves of the bars and timer
 * ticks pass through runReported, which hands them to the platform's error report. Closing takes
 * the same path, and the result of ExitSequence decides whether the window goes.
 */
#include "player/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

#include "platform/ErrorReport.h"
#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "player/Pictures.h"

namespace {

// Colours as the window's design gives them.
const QColor kWindowColour(65, 190, 174);
const QColor kStatusColour(21, 170, 100);
const QColor kGreen(0, 128, 0);
const QColor kOlive(128, 128, 0);

// The parent owns the panel. The colour goes into the Window role of a copied palette, and
// autoFillBackground makes Qt paint it; without that the parent's background would show through.
QFrame* makePanel(QWidget* parent, const char* name, QRect place, QColor colour) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(place);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    return panel;
}

// The menu owns the new item, and the order of calls is the order on screen.
QAction* makeItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

QAction* makeSeparator(QMenu* menu, const char* name) {
    QAction* item = menu->addSeparator();
    item->setObjectName(name);
    return item;
}

// The menu and its entry in the menu bar are separate objects, so both get the name; enabling or
// hiding the entry goes through menuAction().
QMenu* makeMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

}  // namespace

// The player, dialogs and playlist are kept as references, so they must outlive the window.
TForm1::TForm1(media::MediaPlayer& player, platform::Dialogs& dialogs,
               playlist::PlaylistModel& playlist, QByteArray paramLine, QWidget* parent)
    : QMainWindow(parent),
      ParamLine(std::move(paramLine)),
      MediaPlayer(player),
      dialogs(dialogs),
      playlist(playlist) {
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("星帆mp3播放器"));
    // A fixed border with the system menu and the minimise box, no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWindowColour);
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    // A pixel size, like the fixed geometries below, does not follow the font resolution as a
    // point size would, so captions keep fitting their controls.
    font.setPixelSize(11);
    setFont(font);

    buildControls();
    buildMenu();
    connectHandlers();
    // Client area plus menu bar, and nothing can resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Runs last, when every control exists and is connected; a bar it moves may therefore already
    // run its handler.
    FormCreate();
}

// The timer is a child, deleted only in the base class destructor after this class's own members
// are gone. Stopping it here keeps a tick from reaching them in between.
TForm1::~TForm1() {
    Timer->stop();
}

// All three pointers are replaced together, so passing null for one clears it. The destructor does
// not delete these windows.
void TForm1::setWindows(TForm2* form2, Tabout* aboutWindow, TForm3* form3) {
    Form2 = form2;
    about = aboutWindow;
    Form3 = form3;
}

// Siblings created later lie above earlier ones, so the background label must be made first; made
// last, it would cover the buttons and panels.
void TForm1::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("clientArea");
    // The height ends with the status bar, which starts at 87 and is 24 high: 87 + 24 = 111.
    client->setFixedSize(398, 111);
    setCentralWidget(client);

    ImageList1 = pictures::imageList();

    Image1 = new QLabel(client);
    Image1->setObjectName("Image1");
    // The label reaches from (-6, -9) to (403, 242), past all four sides of the client area, which
    // clips it. The picture is stretched to the label's size, not to the visible part.
    Image1->setGeometry(-6, -9, 409, 251);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(pictures::waterTexture()));

    const auto speedButton = [client](const char* name, QRect place, const QString& hint) {
        auto* button = new QToolButton(client);
        button->setObjectName(name);
        button->setGeometry(place);
        button->setAutoRaise(true);
        button->setToolTip(hint);
        button->setIconSize(QSize(16, 16));
        // A click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    meplay1 = speedButton("meplay1", {10, 56, 28, 27}, QStringLiteral("播放"));
    meplay2 = speedButton("meplay2", {40, 56, 28, 27}, QStringLiteral("暂停"));
    meplay3 = speedButton("meplay3", {71, 56, 28, 27}, QStringLiteral("停止"));
    meplay4 = speedButton("meplay4", {104, 56, 28, 27}, QStringLiteral("上一个"));
    meplay5 = speedButton("meplay5", {136, 56, 28, 27}, QStringLiteral("下一个"));
    meplay6 = speedButton("meplay6", {168, 56, 28, 27}, QStringLiteral("向前"));
    meplay7 = speedButton("meplay7", {200, 56, 28, 27}, QStringLiteral("向后"));
    meplay8 = speedButton("meplay8", {268, 55, 28, 27}, QStringLiteral("弹出/关上CD-ROM"));
    meplay9 = speedButton("meplay9", {299, 55, 28, 27}, QStringLiteral("关于"));
    // The array order ties each button to its picture: index 0 is meplay1 with picture 1, index 8
    // is meplay9 with picture 9.
    QToolButton* const transport[] = {meplay1, meplay2, meplay3, meplay4, meplay5,
                                      meplay6, meplay7, meplay8, meplay9};
    for (int i = 0; i < 9; ++i) {
        transport[i]->setIcon(pictures::transportPicture(i + 1));
    }
    // meplay1, meplay8 and meplay9 are left out and stay enabled from the start.
    for (QToolButton* button : {meplay2, meplay3, meplay4, meplay5, meplay6, meplay7}) {
        button->setEnabled(false);
    }

    ToolButton1 = speedButton("ToolButton1", {6, 3, 28, 23}, QStringLiteral("打开多个文件"));
    ToolButton2 = speedButton("ToolButton2", {39, 3, 28, 23}, QStringLiteral("打开单个文件"));
    ToolButton3 = speedButton("ToolButton3", {69, 3, 28, 23}, QStringLiteral("文件列表"));
    ToolButton5 = speedButton("ToolButton5", {111, 3, 28, 23}, QStringLiteral("关闭所有"));
    ToolButton7 = speedButton("ToolButton7", {150, 3, 28, 23}, QStringLiteral("静音"));
    ToolButton9 = speedButton("ToolButton9", {183, 3, 28, 23}, QStringLiteral("循环播放"));
    ToolButton8 = speedButton("ToolButton8", {216, 3, 28, 23}, QStringLiteral("关闭系统"));
    ToolButton5->setEnabled(false);

    Panel3 = makePanel(client, "Panel3", {3, 28, 337, 26}, kGreen);
    Track = new platform::TrackBar(Qt::Horizontal, Panel3);
    Track->setObjectName("Track");
    // Larger than its 337 x 26 panel, which clips it: the bar runs from x = -5 to 339 and down to
    // y = 28. TrackBar2 overhangs its own panel in the same way.
    Track->setGeometry(-5, 0, 344, 28);
    Track->setMin(0);
    Track->setMax(10);
    // onChange is assigned only in connectHandlers, so the starting values set here and for
    // TrackBar2 do not run TrackChange or TrackBar2Change.
    Track->setPosition(0);
    Track->setSelStart(0);
    Track->setSelEnd(0);
    Track->setFrequency(100000);
    Track->setLineSize(1);
    Track->setPageSize(2);
    Track->setCursor(Qt::PointingHandCursor);
    Track->setEnabled(false);

    Panel2 = makePanel(client, "Panel2", {348, 23, 21, 63}, kOlive);
    TrackBar2 = new platform::TrackBar(Qt::Vertical, Panel2);
    TrackBar2->setObjectName("TrackBar2");
    TrackBar2->setGeometry(-1, -6, 24, 71);
    TrackBar2->setMin(0);
    TrackBar2->setMax(65535);
    TrackBar2->setPosition(0);
    TrackBar2->setLineSize(2);
    TrackBar2->setPageSize(2);
    TrackBar2->setFrequency(2);

    playBar = new platform::StatusBar(client);
    playBar->setObjectName("playBar");
    playBar->setGeometry(0, 87, 398, 24);
    playBar->setColor(kStatusColour);
    // The five widths add up to 40 + 40 + 80 + 170 + 50 = 380, within the bar's 398.
    playBar->addPanel(40, QStringLiteral("00:00"));
    playBar->addPanel(40, QStringLiteral("00:00"));
    playBar->addPanel(80, QStringLiteral("没有播放"));
    playBar->addPanel(170, QString());
    playBar->addPanel(50, QStringLiteral("播放方式"));

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    // Sets the period in milliseconds only; the timer does not run until something starts it.
    Timer->setInterval(1000);
}

// menuBar() creates the bar on first use, and the main window owns it. Items disabled or checked
// here are only the starting state.
void TForm1::buildMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    // Menus keep the desktop's menu font, not the window's small one.
    MainMenu1->setFont(QApplication::font("QMenuBar"));

    N1 = makeMenu(MainMenu1, "N1", QStringLiteral("文件 "));
    N2 = makeItem(N1, "N2", QStringLiteral("播放     多个文件"));
    N3 = makeItem(N1, "N3", QStringLiteral("播放     一个文件"));
    N4 = makeItem(N1, "N4", QStringLiteral("播放列表"));
    N6 = makeItem(N1, "N6", QStringLiteral("关闭所有文件"));
    N6->setEnabled(false);
    N5 = makeSeparator(N1, "N5");
    CDROW1 = makeItem(N1, "CDROW1", QStringLiteral("弹出CD—ROM"));
    CDROW2 = makeItem(N1, "CDROW2", QStringLiteral("关闭CD—ROM"));
    N7 = makeItem(N1, "N7", QStringLiteral("退   出"));

    N8 = makeMenu(MainMenu1, "N8", QStringLiteral("控制 "));
    N9 = makeItem(N8, "N9", QStringLiteral("播放"));
    N11 = makeItem(N8, "N11", QStringLiteral("暂停"));
    N11->setEnabled(false);
    N10 = makeItem(N8, "N10", QStringLiteral("停止"));
    N10->setEnabled(false);
    N12 = makeSeparator(N8, "N12");
    N13 = makeItem(N8, "N13", QStringLiteral("前进"));
    N14 = makeItem(N8, "N14", QStringLiteral("后退"));
    N15 = makeSeparator(N8, "N15");
    N28 = makeItem(N8, "N28", QStringLiteral("循环所有的文件"));
    N28->setCheckable(true);
    N16 = makeItem(N8, "N16", QStringLiteral("是否可选背景图"));
    N16->setCheckable(true);
    // setChecked does not emit triggered, so even after the handlers are connected, setting a mark
    // from code does not count as a choice.
    N16->setChecked(true);
    N17 = makeItem(N8, "N17", QStringLiteral("选择背景图"));
    N29 = makeItem(N8, "N29", QStringLiteral("设置文件关联"));

    N18 = makeMenu(MainMenu1, "N18", QStringLiteral("音频 "));
    N19 = makeItem(N18, "N19", QStringLiteral("左声道"));
    // The three channel items belong to no QActionGroup, so Qt does not clear one when another is
    // chosen; keeping a single mark is up to the code that sets them.
    N19->setCheckable(true);
    N19->setChecked(true);
    N20 = makeItem(N18, "N20", QStringLiteral("右声道"));
    N20->setCheckable(true);
    N21 = makeItem(N18, "N21", QStringLiteral("立体声"));
    N21->setCheckable(true);
    N22 = makeSeparator(N18, "N22");
    N23 = makeItem(N18, "N23", QStringLiteral("减少声音"));
    N23->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    N24 = makeItem(N18, "N24", QStringLiteral("增加声音"));
    N24->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    N27 = makeItem(N18, "N27", QStringLiteral("静音"));
    N27->setCheckable(true);
    N27->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // The window itself takes the shortcuts, whether or not a menu is open.
    addActions({N23, N24, N27});

    N25 = makeMenu(MainMenu1, "N25", QStringLiteral("帮助 "));
    N26 = makeItem(N25, "N26", QStringLiteral("关于"));

    // The track menu: filled and shown while several files are loaded.
    menu = makeMenu(MainMenu1, "menu", QStringLiteral("曲目"));
    // Hides the entry in the menu bar; the menu object stays and can be filled while hidden.
    menu->menuAction()->setVisible(false);
}

// Runs once, after buildControls and buildMenu. A second run would connect each signal again, and
// one click would then call its handler twice.
void TForm1::connectHandlers() {
    using Handler = void (TForm1::*)();
    const auto onClick = [this](QToolButton* button, Handler handler) {
        // The lambda copies the member pointer, as `handler` is gone once onClick returns. With
        // `this` as context, the connection ends with the window.
        connect(button, &QToolButton::clicked, this,
                [this, handler] { runReported([this, handler] { (this->*handler)(); }); });
    };
    // Check marks belong to the handlers: the one Qt sets on a click is taken back first.
    const auto onChoose = [this](QAction* item, Handler handler) {
        connect(item, &QAction::triggered, this, [this, item, handler](bool checked) {
            if (item->isCheckable()) {
                // For an unchecked N27, Qt checks it and passes true; setChecked(false) restores
                // it, so the handler sees the state from before the click and decides the new one.
                // Without this step a handler that flips the mark would undo Qt's change.
                item->setChecked(!checked);
            }
            runReported([this, handler] { (this->*handler)(); });
        });
    };

    onClick(meplay1, &TForm1::meplay1Click);
    onClick(meplay2, &TForm1::meplay2Click);
    onClick(meplay3, &TForm1::meplay3Click);
    onClick(meplay4, &TForm1::meplay4Click);
    onClick(meplay5, &TForm1::meplay5Click);
    onClick(meplay6, &TForm1::meplay6Click);
    onClick(meplay7, &TForm1::meplay7Click);
    onClick(meplay8, &TForm1::meplay8Click);
    onClick(meplay9, &TForm1::meplay9Click);
    onClick(ToolButton1, &TForm1::ToolButton1Click);
    onClick(ToolButton2, &TForm1::ToolButton2Click);
    onClick(ToolButton3, &TForm1::ToolButton3Click);
    onClick(ToolButton5, &TForm1::ToolButton5Click);
    onClick(ToolButton7, &TForm1::ToolButton7Click);
    onClick(ToolButton9, &TForm1::ToolButton9Click);
    onClick(ToolButton8, &TForm1::ToolButton8Click);

    onChoose(N2, &TForm1::N2Click);
    onChoose(N3, &TForm1::N3Click);
    onChoose(N4, &TForm1::N4Click);
    onChoose(N6, &TForm1::N6Click);
    onChoose(CDROW1, &TForm1::CDROW1Click);
    onChoose(CDROW2, &TForm1::CDROW2Click);
    onChoose(N7, &TForm1::N7Click);
    onChoose(N9, &TForm1::N9Click);
    onChoose(N11, &TForm1::N11Click);
    onChoose(N10, &TForm1::N10Click);
    // N13 and N14 carry no command.
    onChoose(N28, &TForm1::N28Click);
    onChoose(N16, &TForm1::N16Click);
    onChoose(N17, &TForm1::N17Click);
    onChoose(N29, &TForm1::N29Click);
    onChoose(N19, &TForm1::N19Click);
    onChoose(N20, &TForm1::N20Click);
    onChoose(N21, &TForm1::N21Click);
    onChoose(N23, &TForm1::N23Click);
    onChoose(N24, &TForm1::N24Click);
    onChoose(N27, &TForm1::N27Click);
    onChoose(N26, &TForm1::N26Click);

    // A change made by the program runs the handler nested in the setter, and its failure goes
    // back to whoever set the bar; a change made by the user is a handler of its own.
    Track->onChange = [this] { TrackChange(); };
    Track->onUserChange = [this] { runReported([this] { TrackChange(); }); };
    TrackBar2->onChange = [this] { TrackBar2Change(); };
    TrackBar2->onUserChange = [this] { runReported([this] { TrackBar2Change(); }); };

    // A failure in one tick is reported and does not leave the slot, so the timer keeps its rhythm
    // for the next one.
    connect(Timer, &QTimer::timeout, this, [this] { runReported([this] { TimerTimer(); }); });
}

// Qt does not support exceptions leaving a slot, so each connection wraps its handler in this.
// closeEvent also relies on the handler having run by the time this returns, as it reads a local
// variable that the handler sets.
void TForm1::runReported(const std::function<void()>& handler) {
    platform::runReported(dialogs, this, handler);
}

void TForm1::WMActivateInstance() {
    // Every window of the player comes back to the screen, and the main one to the front.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // A minimised window still counts as visible in Qt, while a hidden one does not, so
        // windows that were closed or never shown stay hidden.
        if (window != this && window->isVisible() && window->isMinimized()) {
            window->showNormal();
        }
    }
    // The main window passes through the minimised state even when it is already on screen, so
    // showNormal is a real restore; raise and activateWindow then ask for the front and the focus.
    showMinimized();
    showNormal();
    raise();
    activateWindow();
}

// The exit sequence runs until it succeeds once. After that exiting_ lets any further close event
// straight through, such as one that quit() may send to windows still open.
void TForm1::closeEvent(QCloseEvent* event) {
    if (!exiting_) {
        // Starts as false so that an exception in ExitSequence, caught and reported on the way,
        // counts as a refusal and the window stays open.
        bool mayClose = false;
        runReported([this, &mayClose] { mayClose = ExitSequence(); });
        if (!mayClose) {
            event->ignore();
            return;
        }
        exiting_ = true;
    }
    event->accept();
    // Needed because Qt by itself ends the program only when the last visible window closes, and
    // other windows of the player may still be open.
    QApplication::quit();
}
