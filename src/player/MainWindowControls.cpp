#include "player/MainWindowControls.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

#include "media/MediaDevice.h"
#include "platform/Accessibility.h"
#include "platform/Fonts.h"
#include "platform/StatusBar.h"
#include "platform/StretchedPicture.h"
#include "platform/TrackBar.h"
#include "playback/TimeText.h"
#include "player/Pictures.h"

namespace {

// Colours as the window's design gives them.
const QColor kStatusColour(21, 170, 100);
const QColor kGreen(0, 128, 0);
const QColor kOlive(128, 128, 0);

// Without autoFillBackground a child widget leaves its background unpainted, so the palette colour
// would not show and the picture behind the panel would come through.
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

QMenu* makeMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setFont(platform::withProgramFace(QApplication::font("QMenu")));
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

}  // namespace

// Call it once per window. A second call would replace the central widget, but append a second set
// of menus to the same bar and leave the first timer with the window.
void MainWindowControls::buildControls(QMainWindow* window) {
    buildClientArea(window);
    buildMenus(window);
}

void MainWindowControls::buildClientArea(QMainWindow* window) {
    auto* client = new QWidget(window);
    client->setObjectName("clientArea");
    client->setFixedSize(398, 111);
    window->setCentralWidget(client);

    ImageList1 = pictures::imageList();

    Image1 = new platform::StretchedPicture(client);
    Image1->setObjectName("Image1");
    Image1->setGeometry(-6, -9, 409, 251);

    const auto speedButton = [client](const char* name, QRect place, const QString& hint) {
        auto* button = new QToolButton(client);
        button->setObjectName(name);
        button->setGeometry(place);
        button->setAutoRaise(true);
        button->setToolTip(hint);
        platform::nameByHint(button);
        button->setIconSize(QSize(16, 16));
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
    QToolButton* const transport[] = {meplay1, meplay2, meplay3, meplay4, meplay5,
                                      meplay6, meplay7, meplay8, meplay9};
    for (int i = 0; i < 9; ++i) {
        transport[i]->setIcon(pictures::transportPicture(i + 1));
    }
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
    Track->setAccessibleName(QStringLiteral("进度"));
    Track->setGeometry(-5, 0, 344, 28);
    Track->setMin(0);
    Track->setMax(10);
    Track->setPosition(0);
    Track->setSelStart(0);
    Track->setSelEnd(0);
    Track->setFrequency(100000);
    Track->setLineSize(1);
    Track->setPageSize(2);
    Track->setCursor(Qt::PointingHandCursor);
    Track->setEnabled(false);
    // Read out in seconds, with the position and the length in words.
    Track->setReading({int(media::kUnitsPerSecond), false, [](const platform::TrackBar& bar) {
                           return playback::readOutTimeText(bar.Position(), bar.Max());
                       }});

    Panel2 = makePanel(client, "Panel2", {348, 23, 21, 63}, kOlive);
    TrackBar2 = new platform::TrackBar(Qt::Vertical, Panel2);
    TrackBar2->setObjectName("TrackBar2");
    TrackBar2->setAccessibleName(QStringLiteral("音量"));
    TrackBar2->setGeometry(-1, -6, 24, 71);
    TrackBar2->setMin(0);
    TrackBar2->setMax(65535);
    TrackBar2->setPosition(0);
    TrackBar2->setLineSize(2);
    TrackBar2->setPageSize(2);
    // Its loudest place is the top, Min: read out as loudness, 0 silent.
    TrackBar2->setReading({1, true, {}});
    TrackBar2->setFrequency(2);

    playBar = new platform::StatusBar(client);
    playBar->setObjectName("playBar");
    playBar->setGeometry(0, 87, 398, 24);
    playBar->setColor(kStatusColour);
    playBar->addPanel(40, QStringLiteral("00:00"));
    playBar->addPanel(40, QStringLiteral("00:00"));
    playBar->addPanel(80, QStringLiteral("没有播放"));
    playBar->addPanel(170, QString());
    playBar->addPanel(50, QStringLiteral("播放方式"));

    Timer = new QTimer(window);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
}

void MainWindowControls::buildMenus(QMainWindow* window) {
    MainMenu1 = window->menuBar();
    MainMenu1->setObjectName("MainMenu1");
    // Menus keep the desktop's menu font, not the window's small one.
    MainMenu1->setFont(platform::withProgramFace(QApplication::font("QMenuBar")));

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
    N16->setChecked(true);
    N17 = makeItem(N8, "N17", QStringLiteral("选择背景图"));
    N29 = makeItem(N8, "N29", QStringLiteral("设置文件关联"));

    N18 = makeMenu(MainMenu1, "N18", QStringLiteral("音频 "));
    N19 = makeItem(N18, "N19", QStringLiteral("左声道"));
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
    window->addActions({N23, N24, N27});

    N25 = makeMenu(MainMenu1, "N25", QStringLiteral("帮助 "));
    N26 = makeItem(N25, "N26", QStringLiteral("关于"));

    // The track menu: filled and shown while several files are loaded.
    menu = makeMenu(MainMenu1, "menu", QStringLiteral("曲目"));
    menu->menuAction()->setVisible(false);
}
