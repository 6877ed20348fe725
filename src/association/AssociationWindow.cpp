/*
 * Builds a small fixed-size window with two check boxes and carries their marks between the stored
 * settings, the shell entries and the desktop's registration. Construction reads the settings into
 * the boxes and applies them; the confirming button goes the other way, from the boxes to the
 * settings, and then applies them too. Both paths end in applyAssociation, which tells them apart
 * by startingUp_. Work that can fail runs through runReported, so an error becomes a report and
 * does not leave the constructor or the click handler.
 */
#include "association/AssociationWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>

#include "association/ShellEntries.h"
#include "platform/Accessibility.h"
#include "platform/ErrorReport.h"
#include "platform/FixedPalette.h"
#include "platform/Registry.h"
#include "settings/SettingsKeys.h"

namespace {

const QColor kWindowColour(48, 194, 27);
const QColor kOlive(128, 128, 0);
const QColor kYellow(255, 255, 0);

// Sized in pixels, not points, so that the text keeps its proportion to the fixed pixel geometry
// of the controls whatever the screen's DPI.
QFont boldFont(int pixelHeight) {
    QFont f("MS Sans Serif");
    f.setPixelSize(pixelHeight);
    f.setBold(true);
    return f;
}

// Starts from the widget's own palette, so the other colour roles stay as they were. Labels draw
// with WindowText and buttons with ButtonText; setting both serves either kind.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

}  // namespace

AssociationWindow::AssociationWindow(platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      desktop(QCoreApplication::applicationFilePath()),
      dialogs_(dialogs) {
    setObjectName("Form3");
    setWindowTitle("文件关联");
    setFixedSize(159, 84);
    platform::exposeAsWindow(this, QAccessible::Dialog);
    move(324, 241);
    QFont normal("MS Sans Serif");
    normal.setPixelSize(11);
    setFont(normal);
    platform::applyFixedColours(this, kWindowColour);
    setAutoFillBackground(true);
    buildControls();

    // A failure here is reported and start-up goes on with the marks already shown.
    startingUp_ = true;
    // Needs the controls from buildControls, since the stored choice is set on the check boxes.
    // The window is still hidden here, so a report gets no parent window.
    runReported([this] { FormCreate(); });
    startingUp_ = false;
}

// The window owns the controls as their Qt parent. Positions are absolute and must fit the fixed
// 159 by 84 area: the buttons, for example, end at 84 + 67 = 151 across and 48 + 25 = 73 down.
void AssociationWindow::buildControls() {
    mp3box = new QCheckBox(this);
    mp3box->setObjectName("mp3box");
    mp3box->setGeometry(9, 21, 16, 25);

    Label1 = new QLabel(".mp3", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(30, 21, 47, 24);

    qylbox = new QCheckBox(this);
    qylbox->setObjectName("qylbox");
    qylbox->setGeometry(9, 51, 16, 22);

    Label2 = new QLabel(".qyl", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(30, 48, 44, 24);

    for (QLabel* label : {Label1, Label2}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFont(boldFont(19));
        setTextColour(label, kOlive);
    }

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("确 定");
    SpeedButton1->setGeometry(84, 21, 67, 25);

    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText("取 消");
    SpeedButton2->setGeometry(84, 48, 67, 25);

    for (QToolButton* button : {SpeedButton1, SpeedButton2}) {
        button->setFont(boldFont(24));
        platform::applyCaptionColours(button, kYellow, platform::darkFaceForYellowCaptions());
    }

    // A failed write is reported and the window stays shown.
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { runReported([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

QString AssociationWindow::programCommand() {
    return QCoreApplication::applicationFilePath() + " %1";
}

QString AssociationWindow::programIcon() {
    return QCoreApplication::applicationFilePath() + ",0";
}

bool AssociationWindow::mp3Chosen() const {
    return mp3box->isChecked();
}

bool AssociationWindow::qylChosen() const {
    return qylbox->isChecked();
}

void AssociationWindow::applyStoredChoice() {
    // Read only: nothing is written back, and a key or value that cannot be read means off.
    platform::Registry store(platform::Registry::LocalMachine);
    store.OpenKey(settings::kSettingsKey, false);
    const bool mp3On = settings::isOn(association::readQuietly(store, settings::kAssociateMp3));
    const bool qylOn = settings::isOn(association::readQuietly(store, settings::kAssociateQyl));
    store.CloseKey();
    // Set before applying, so that the boxes show the stored choice even when applyAssociation
    // throws.
    mp3box->setChecked(mp3On);
    qylbox->setChecked(qylOn);
    applyAssociation(qylOn ? 1 : 0, mp3On ? 1 : 0);
}

// The order matters when a step throws: the later ones are skipped, so nothing is applied unless
// both settings were stored, and the window hides only after everything succeeded. Values already
// written are not rolled back.
void AssociationWindow::confirm() {
    platform::Registry store(platform::Registry::LocalMachine);
    store.OpenKey(settings::kSettingsKey, true);
    store.WriteString(settings::kAssociateMp3, settings::onOff(mp3Chosen()));
    store.WriteString(settings::kAssociateQyl, settings::onOff(qylChosen()));
    store.CloseKey();
    applyAssociation(qylChosen() ? 1 : 0, mp3Chosen() ? 1 : 0);
    hide();
}

// The .qyl flag comes first, although the settings and boxes go .mp3 first. Both are plain ints,
// so swapped arguments would compile unnoticed: only .mp3 marked means applyAssociation(0, 1).
void AssociationWindow::applyAssociation(int qylFlag, int mp3Flag) {
    const bool qylOn = qylFlag == 1;
    const bool mp3On = mp3Flag == 1;
    platform::Registry classes(platform::Registry::ClassesRoot);
    association::writeShellEntries(classes, qylOn, mp3On, {programCommand(), programIcon()});
    desktop.apply(qylOn, mp3On,
                  startingUp_ ? association::XdgRegistration::Occasion::Start
                              : association::XdgRegistration::Occasion::Choice);
}

void AssociationWindow::runReported(const std::function<void()>& command) {
    platform::runReported(dialogs_, isVisible() ? this : nullptr, command);
}
