/*
 * Builds the about window in code: a blue group box holding the picture, the texts, two labels
 * that act as links, and the OK button, all at fixed pixel places. Mouse moves and clicks on the
 * group box and the links arrive through one event filter, which passes them on to the handlers
 * for the links' look and for opening mail or the website. Enter and Escape go through the
 * button's click, and closing asks FormCloseQuery first. The main window is held by reference and
 * must outlive this window.
 */
#include "about/AboutWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSvgRenderer>

#include "platform/Accessibility.h"
#include "platform/FixedPalette.h"
#include "platform/WindowsOver.h"

namespace {

const QColor kWindowColour(183, 177, 243);
const QColor kBlue(0, 0, 255);
const QColor kOlive(128, 128, 0);
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// The address the e-mail label shows, and the one mail goes to: both placeholders of the
// example.com domain, which belongs to nobody.
const QString kShownMailAddress = "xf@example.com";
const QString kMailToAddress = "service@example.com";

// The size is in pixels, not points, so the text keeps its proportion to the fixed geometry
// whatever the screen's DPI.
QFont makeFont(const QString& family, int pixelHeight, bool bold = false, bool underline = false) {
    QFont f(family);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

// Text colour and, when given, a filled background of its own.
void setColours(QWidget* widget, const QColor& text, const QColor& background = QColor()) {
    // Starting from the widget's present palette keeps what is not set here. A call without a
    // background therefore leaves an earlier fill in place: Label4 stays olive when only its text
    // colour changes.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

QPixmap picture(const QString& svgPath, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before the drawing, which need not
    // cover the whole square.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svgPath);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// The parent owns the label, and the geometry counts from the parent's corner: x 2 in GroupBox1,
// itself at x 3, is x 5 in the window.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// Asked anew at each call, so a change of the application's palette shows the next time the links
// are coloured.
QColor highlightedText() {
    return QApplication::palette().color(QPalette::HighlightedText);
}

}  // namespace

AboutWindow::AboutWindow(QWidget& mainWindow, QWidget* parent)
    // A dialog to the window manager: a fixed border with the close box only, no minimise or
    // maximise box.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      mailAddress(kMailToAddress),
      mainWindow_(mainWindow) {
    setObjectName("about");
    setWindowTitle("星帆mp3播放器");
    setWindowIcon(QIcon(picture(":/desktop/xingfan-player.svg", 32)));
    setFixedSize(378, 226);
    platform::exposeAsWindow(this, QAccessible::Dialog);
    move(244, 229);
    setFont(makeFont("MS Sans Serif", 11));
    platform::applyFixedColours(this, kWindowColour);
    setAutoFillBackground(true);
    buildControls();
}

void AboutWindow::buildControls() {
    GroupBox1 = new QGroupBox("关于", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(3, 0, 373, 223);
    GroupBox1->setFont(makeFont("MS Sans Serif", 19, true));
    setColours(GroupBox1, kOlive, kBlue);
    // Without tracking, moves arrive only while a button is held, and leaving a link would not
    // reset its look.
    GroupBox1->setMouseTracking(true);
    GroupBox1->installEventFilter(this);

    // The 32 pixel picture stands at the bottom of a place 37 high, so it covers y 23 to 54 of the
    // group box.
    Image2 = label(GroupBox1, "Image2", QString(), QRect(12, 18, 43, 37));
    Image2->setPixmap(picture(":/desktop/xingfan-player.svg", 32));
    // At the foot of its place, clear of the caption "关于" above it, whose large font reaches
    // further down here than the place leaves it.
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    Label3 = label(GroupBox1, "Label3", "星帆MP3播放器    1.06", QRect(2, 56, 95, 38));
    Label3->setWordWrap(true);
    Label3->setFont(makeFont("宋体", 13, true));
    setColours(Label3, kLime, kBlue);

    // No background is given here, so the group box's blue shows behind the text.
    Label2 =
        label(GroupBox1, "Label2",
              "本软件是一个小巧的MP3播放器，可以播放单曲、多曲和播放列表。欢迎您提出宝贵意见！\n"
              "——星帆公司",
              QRect(111, 24, 246, 80));
    Label2->setWordWrap(true);
    Label2->setFont(makeFont("MS Sans Serif", 16, true));
    setColours(Label2, kLime);

    Label1 = label(GroupBox1, "Label1", "星帆公司", QRect(3, 114, 101, 29));
    Label1->setFont(makeFont("MS Sans Serif", 24, true, true));
    setColours(Label1, kRed);

    Label6 = label(GroupBox1, "Label6", "电话：010-0000-0000", QRect(3, 150, 144, 16));
    Label6->setFont(makeFont("MS Sans Serif", 13, true));
    setColours(Label6, kWhite, kBlue);

    Label4 = label(GroupBox1, "Label4", "E_mail:" + kShownMailAddress, QRect(5, 174, 181, 16));
    Label4->setFont(makeFont("宋体", 16, true));
    setColours(Label4, highlightedText(), kOlive);

    Label5 = label(GroupBox1, "Label5", "http://www.example.com", QRect(1, 197, 206, 20));
    Label5->setFont(makeFont("MS Sans Serif", 16, true));
    setColours(Label5, kWhite, kOlive);

    for (QLabel* link : {Label4, Label5}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }
    // Activation through accessibility runs the same handlers as a mouse click in eventFilter.
    platform::exposeAsLink(Label4, [this] { Label4Click(); });
    platform::exposeAsLink(Label5, [this] { Label5Click(); });

    BitBtn2 = new QPushButton("确定", GroupBox1);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(243, 180, 94, 40);
    BitBtn2->setIcon(QIcon(picture(":/about/about-ok.svg", 32)));
    BitBtn2->setIconSize(QSize(32, 32));
    BitBtn2->setFont(makeFont("楷体_GB2312", 15));
    setColours(BitBtn2, kOlive);
    // The button is BitBtn2 but its handler is BitBtn1Click.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// Sets canClose to true whatever it held before, so it cannot be used to refuse a close.
void AboutWindow::enableMainWindow(bool& canClose) {
    platform::WindowsOver::closed(mainWindow_);
    canClose = true;
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    // Starts as true, so a FormCloseQuery that leaves it alone lets the window close; false makes
    // the event ignored and the window stays open.
    bool canClose = true;
    FormCloseQuery(canClose);
    event->setAccepted(canClose);
}

void AboutWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Not when the window system shows it again after a minimise: the focus stays where it was.
    if (!event->spontaneous()) {
        BitBtn2->setFocus(Qt::ActiveWindowFocusReason);
    }
}

// This is a plain QWidget, not a QDialog, so Enter and Escape have no built-in meaning and are
// mapped to the button here.
void AboutWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            BitBtn2->click();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void AboutWindow::writeMail() {
    openUrl(QUrl("mailto:" + mailAddress));
}

// The address is the label's own text, so changing the caption changes where the click leads. Mail
// differs: it uses mailAddress, not what Label4 shows.
void AboutWindow::openWebsite() {
    openUrl(QUrl::fromUserInput(Label5->text()));
}

void AboutWindow::highlightMailLink() {
    Label4->setFont(makeFont("宋体", 16, true, true));
    setColours(Label4, kLime);
}

void AboutWindow::highlightWebLink() {
    Label5->setFont(makeFont("MS Sans Serif", 16, true, true));
    setColours(Label5, kLime);
}

// Resets both links at once, as the pointer may have come from either. The fonts here are not
// bold, unlike those set in buildControls, so the links' first look does not return after this.
void AboutWindow::unhighlightLinks() {
    Label4->setFont(makeFont("宋体", 16));
    Label5->setFont(makeFont("MS Sans Serif", 16));
    setColours(Label4, highlightedText());
    setColours(Label5, highlightedText());
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == Label4) {
            Label4MouseMove();
        } else if (watched == Label5) {
            Label5MouseMove();
        } else if (watched == GroupBox1) {
            // Only the group box's own area: over the labels and the picture it stays as it is.
            const auto* move = static_cast<QMouseEvent*>(event);
            // A label that ignores a move passes it on to the group box, so this check is needed:
            // without it, a move over Label4 would highlight the link and then at once undo it.
            if (GroupBox1->childAt(move->position().toPoint()) == nullptr) {
                GroupBox1MouseMove();
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == Label4 || watched == Label5)) {
        // The label that took the press also gets the release, even outside its area. Testing the
        // position lets the user cancel by dragging away: Label4 is 181 wide, so a release at x
        // 200 opens nothing.
        const auto* release = static_cast<QMouseEvent*>(event);
        const auto* link = static_cast<QWidget*>(watched);
        if (release->button() == Qt::LeftButton &&
            link->rect().contains(release->position().toPoint())) {
            if (watched == Label4) {
                Label4Click();
            } else {
                Label5Click();
            }
        }
    }
    // The event is not swallowed, so the labels and the group box still handle it themselves.
    return QWidget::eventFilter(watched, event);
}
