/*
 * Builds the playlist window and turns its buttons, keys and dropped files into changes to one
 * shared playlist model, which ListBox is built on as well. The constructor creates the controls,
 * connects them and only then runs the start-up load. After that a click, double click or drop
 * goes through runReported to a handler, which asks dialogs_ for file names where it needs them
 * and then edits playlist_. Closing the window by any route reaches closeEvent, which tells
 * WindowsOver that the main window is free again.
 */
#include "playlist/PlaylistWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "desktop/FileDrop.h"
#include "platform/Accessibility.h"
#include "platform/AppTitle.h"
#include "platform/ErrorReport.h"
#include "platform/FileNames.h"
#include "platform/FixedPalette.h"
#include "platform/WindowsOver.h"
#include "playlist/BevelPanel.h"
#include "playlist/ListBoxView.h"
#include "playlist/PlaylistEditing.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

namespace {

// The size is in pixels, not points, so that the captions keep fitting the fixed geometry whatever
// the screen's resolution.
QFont songFont(int pixels) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    return font;
}

// The names the list refused, one a line. The characters that made them unfit are shown as
// their symbols, so that each name stays on its own line and the user sees where they are.
QString refusedNamesText(const QList<QByteArray>& names) {
    // At most ten names are written out, so that a large drop does not make a box taller than the
    // screen. With 13 refused names the text has ten name lines and a last line that counts the
    // other 3.
    constexpr qsizetype kShown = 10;
    QString text = QStringLiteral("文件名含有回车、换行或 Ctrl-Z 字符，无法加入列表：");
    for (qsizetype i = 0; i < std::min(names.size(), kShown); ++i) {
        QString name = platform::displayText(names[i]);
        name.replace(QChar(u'\r'), QChar(0x240D))
            .replace(QChar(u'\n'), QChar(0x240A))
            .replace(QChar(26), QChar(0x241A));
        text += QStringLiteral("\n“%1”").arg(name);
    }
    if (names.size() > kShown) {
        text += QStringLiteral("\n另有 %1 个文件同样无法加入。").arg(names.size() - kShown);
    }
    return text;
}

}  // namespace

// The order of the last calls matters. connectHandlers reads the button pointers, which are null
// until buildControls has run. FormCreate comes last because the load can fill the list, open a
// message box or hide the window. The references are kept, not copied, so their objects must
// outlive the window.
PlaylistWindow::PlaylistWindow(playlist::PlaylistPlayer& player, QWidget& mainWindow,
                               platform::Dialogs& dialogs, playlist::PlaylistModel& playlist,
                               playlist::PlaylistLoadRecord& loadRecord,
                               playlist::DefaultPlaylistReader* earlyRead, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      player_(player),
      mainWindow_(mainWindow),
      dialogs_(dialogs),
      playlist_(playlist),
      loadRecord_(loadRecord),
      earlyRead_(earlyRead) {
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("文件列表"));
    setFixedSize(497, 261);
    move(198, 117);
    setPalette(platform::fixedLightPalette());
    platform::exposeAsWindow(this, QAccessible::Window);
    buildControls();
    connectHandlers();
    setAcceptDrops(true);
    FormCreate();
}

// The window is the button's parent and deletes it. The buttons share one column and one size, so
// only `top` differs.
QPushButton* PlaylistWindow::makeButton(const char* name, const QString& caption, int top) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setGeometry(10, top, 73, 24);
    button->setFont(songFont(14));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(palette);
    return button;
}

// The controls are siblings, and Qt stacks a later sibling above an earlier one. The panel must
// therefore be created first, or it would cover the buttons.
void PlaylistWindow::buildControls() {
    Panel1 = new playlist::BevelPanel(QColor(0, 128, 128), 4, this);
    Panel1->setObjectName("Panel1");
    // Starts 4 pixels above the window, so its upper edge is cut off, and ends at 263 - 4 = 259.
    Panel1->setGeometry(0, -4, 94, 263);

    ListBox = new playlist::ListBoxView(playlist_, this);
    ListBox->setObjectName("ListBox");
    // Begins at 92, two pixels inside the 94 wide panel, and covers that strip. It ends at 92 +
    // 404 = 496 and 1 + 259 = 260, which leaves one pixel free at the right and at the bottom of
    // the 497 by 261 window.
    ListBox->setGeometry(92, 1, 404, 259);
    ListBox->setFont(songFont(11));
    QPalette palette = ListBox->palette();
    palette.setColor(QPalette::Base, QColor(128, 128, 0));
    palette.setColor(QPalette::Text, Qt::white);
    ListBox->setPalette(palette);

    // In the vertical order of the buttons.
    BitBtn1 = makeButton("BitBtn1", QStringLiteral("增加文件"), 4);
    BitBtn3 = makeButton("BitBtn3", QStringLiteral("读取文件"), 29);
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("保存列表"), 54);
    BitBtn4 = makeButton("BitBtn4", QStringLiteral("删除所选"), 79);
    BitBtn5 = makeButton("BitBtn5", QStringLiteral("删除未选"), 104);
    BitBtn10 = makeButton("BitBtn10", QStringLiteral("清 除"), 128);
    BitBtn6 = makeButton("BitBtn6", QStringLiteral("上 移"), 152);
    BitBtn7 = makeButton("BitBtn7", QStringLiteral("下 移"), 176);
    BitBtn8 = makeButton("BitBtn8", QStringLiteral("取 消"), 200);
    BitBtn9 = makeButton("BitBtn9", QStringLiteral("确 定"), 224);
    BitBtn9->setCursor(Qt::PointingHandCursor);

    // The Tab key follows the numbers in the names, not the positions: BitBtn2 comes before
    // BitBtn3, which stands above it, and BitBtn10 comes last though it stands in the middle.
    QWidget* order[] = {ListBox, BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5,
                        BitBtn6, BitBtn7, BitBtn8, BitBtn9, BitBtn10};
    // Each step links two neighbours, so the loop stops one short of the end: 11 widgets make 10
    // links.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
}

void PlaylistWindow::connectHandlers() {
    const std::pair<QPushButton*, void (PlaylistWindow::*)()> handlers[] = {
        {BitBtn1, &PlaylistWindow::BitBtn1Click}, {BitBtn2, &PlaylistWindow::BitBtn2Click},
        {BitBtn3, &PlaylistWindow::BitBtn3Click}, {BitBtn4, &PlaylistWindow::BitBtn4Click},
        {BitBtn5, &PlaylistWindow::BitBtn5Click}, {BitBtn6, &PlaylistWindow::BitBtn6Click},
        {BitBtn7, &PlaylistWindow::BitBtn7Click}, {BitBtn8, &PlaylistWindow::BitBtn8Click},
        {BitBtn9, &PlaylistWindow::BitBtn9Click}, {BitBtn10, &PlaylistWindow::BitBtn10Click},
    };
    for (const auto& [button, handler] : handlers) {
        // `handler` is captured by value because the table is a local array, gone long before the
        // first click.
        connect(button, &QPushButton::clicked, this,
                [this, handler] { runReported([this, handler] { (this->*handler)(); }); });
    }
    connect(ListBox, &playlist::ListBoxView::entryDoubleClicked, this,
            [this] { runReported([this] { ListBoxDblClick(); }); });
}

platform::FileDialogRequest PlaylistWindow::opennb() {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("*.mp3|*.mp3|*.avi;*.wav|*.avi;*.wav");
    request.multiSelect = true;
    // A name that does not exist can come back from the dialog; addFiles passes it on without
    // looking for the file.
    request.mustExist = false;
    return request;
}

platform::FileDialogRequest PlaylistWindow::Open() {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("*.qyl|*.qyl");
    request.mustExist = false;
    return request;
}

platform::FileDialogRequest PlaylistWindow::Savenb() {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.filter = QStringLiteral("*.qyl|*.qyl");
    request.mustExist = false;
    return request;
}

void PlaylistWindow::addFiles() {
    // Needs no test for an empty choice, unlike saveList and readList, which call first() and may
    // do so only on a list that has an entry.
    addFiles(dialogs_.chooseFiles(this, opennb()));
}

void PlaylistWindow::addFiles(const QList<QByteArray>& files) {
    // The accepted names are already in the list when the box about the refused ones opens.
    const QList<QByteArray> refused = playlist::addFiles(playlist_, files);
    if (!refused.isEmpty()) {
        dialogs_.message(this, refusedNamesText(refused),
                         QString::fromUtf8(platform::kApplicationTitle), platform::Buttons::Ok);
    }
}

void PlaylistWindow::saveList() {
    const QList<QByteArray> chosen = dialogs_.chooseFiles(this, Savenb());
    if (chosen.isEmpty()) {
        return;
    }
    // The file written is the one with the playlist extension applied, which may differ from the
    // name chosen in the dialog. An exception is not caught here but goes up to runReported.
    playlist::WritePlaylist(playlist::withPlaylistExtension(chosen.first()), playlist_);
}

void PlaylistWindow::readList() {
    const QList<QByteArray> chosen = dialogs_.chooseFiles(this, Open());
    if (chosen.isEmpty()) {
        return;
    }
    readList(chosen.first());
}

void PlaylistWindow::readList(const QByteArray& file) {
    // Cleared first, so the file replaces the list instead of extending it. If the reading then
    // throws, the earlier entries are already gone.
    playlist_.clear();
    playlist::ReadPlaylist(file, playlist_);
}

// The playlist must be read before the other files are added, since readList clears the list and
// would take the new entries with it. If that reading throws, the other files are not added.
void PlaylistWindow::takeDroppedFiles(const QList<QByteArray>& names) {
    const desktop::PlaylistDrop drop = desktop::playlistDrop(names);
    if (drop.playlistToRead) {
        readList(*drop.playlistToRead);
    }
    if (!drop.filesToAdd.isEmpty()) {
        addFiles(drop.filesToAdd);
    }
}

void PlaylistWindow::deleteSelected() {
    playlist::deleteSelected(playlist_);
}

void PlaylistWindow::deleteUnselected() {
    playlist::deleteUnselected(playlist_);
}

void PlaylistWindow::moveUp() {
    playlist::moveUp(playlist_);
}

void PlaylistWindow::moveDown() {
    playlist::moveDown(playlist_);
}

void PlaylistWindow::cancel() {
    platform::WindowsOver::closed(mainWindow_);
    // close() sends a close event, so closeEvent calls enableMainWindow as well and
    // WindowsOver::closed runs a second time on this path.
    close();
}

void PlaylistWindow::clearList() {
    playlist_.clear();
}

void PlaylistWindow::enableMainWindow() {
    platform::WindowsOver::closed(mainWindow_);
}

// The way in for commands that start from a button, a double click or a drop. loadAtStart does not
// pass through here; it catches its exceptions itself.
void PlaylistWindow::runReported(const std::function<void()>& command) {
    platform::runReported(dialogs_, this, command);
}

void PlaylistWindow::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    // An accepted close only hides the window, as WA_DeleteOnClose is not set here. The controls
    // and the list remain for the next showing.
    event->accept();
}

void PlaylistWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Not when the window system shows it again after a minimise: the focus stays where it was.
    if (!event->spontaneous()) {
        ListBox->setFocus(Qt::ActiveWindowFocusReason);
    }
}

// Sees only keys that the focused control left unhandled. Escape clicks the button instead of
// calling cancel(), so it takes the same reported path as the mouse; with Shift or another
// modifier it goes to the base class.
void PlaylistWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtn8->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Files dragged onto the window from the desktop's file manager; refused while a box is open.
void PlaylistWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (QApplication::activeModalWidget() == nullptr &&
        !desktop::droppedFileNames(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// The names are not looked at again, because Qt sends move events only after the enter event was
// accepted. The modal box is tested again, since one may have opened during the drag.
void PlaylistWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (QApplication::activeModalWidget() == nullptr) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// Answered at once; the list changes after the drop, so that the dragging program is not held
// by a box about an unreadable playlist.
void PlaylistWindow::dropEvent(QDropEvent* event) {
    // Taken out now, as the mime data belongs to the drag and cannot be relied on after this
    // event. The delayed command works on its own copy of the list.
    const QList<QByteArray> names = desktop::droppedFileNames(*event->mimeData());
    if (QApplication::activeModalWidget() != nullptr || names.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // A zero timer fires once control is back in the event loop. With `this` as its context it is
    // dropped if the window is destroyed first.
    QTimer::singleShot(0, this,
                       [this, names] { runReported([this, names] { takeDroppedFiles(names); }); });
}
