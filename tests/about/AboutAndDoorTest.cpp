/*
 * Drives the about window and the CD door controls of a main window whose device is simulated.
 * Each test builds its own Fixture, acts through clicks, menu triggers, key presses or hand-made
 * mouse events, and then checks the commands the device recorded, the links the fixture kept, or
 * the state of the widgets. The two windows are tied together throughout: showing the about window
 * disables the main one, and closing it must enable the main one again.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include "about/AboutWindow.h"
#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "player/MainWindow.h"
#include "playlist/PlaylistModel.h"
#include "support/MainWindowRig.h"

namespace {

testsupport::MainWindowRig::Options withAboutWindow() {
    testsupport::MainWindowRig::Options options;
    options.aboutWindow = true;
    return options;
}

// The main window with the about window made after it; links handed to the desktop are kept.
struct Fixture : testsupport::MainWindowRig {
    // The base class is built before the members, so the about window asked for in the options is
    // there when `about` binds to it.
    Fixture() : MainWindowRig(withAboutWindow()), about(*aboutWindow), form1(*window) {
        // Takes the place of the window's link opener: a click only records the URL and is told
        // that opening succeeded, so no browser or mail program starts.
        about.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
    }
    AboutWindow& about;
    MainWindow& form1;
    QList<QUrl> opened;
};

void send(QWidget* widget, QEvent::Type type, QPoint at) {
    // Qt wants the button that caused the event and then the buttons held after it: a move has no
    // cause, a press leaves the left button held, and a release leaves none.
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    // sendEvent() delivers before it returns, so the event may live on the stack and its effect
    // can be checked at once.
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget) {
    const QPoint middle = widget->rect().center();
    send(widget, QEvent::MouseButtonPress, middle);
    send(widget, QEvent::MouseButtonRelease, middle);
}

TEST(AboutAndDoorTest, StartClosesTheDoorFirstAndTakesItAsClosed) {
    Fixture f;
    // front() on an empty list is undefined, so the test has to stop here when nothing was
    // recorded.
    ASSERT_FALSE(f.device->commands().empty());
    EXPECT_EQ(f.device->commands().front(), "set cdaudio door closed");
    EXPECT_TRUE(f.form1.door().closed());
}

// The menu items send their command and leave the flag; the button follows only the flag.
TEST(AboutAndDoorTest, ToggleButtonFollowsItsFlagWhateverTheMenuDid) {
    enum Step { Toggle, MenuOpen, MenuClose };
    const std::string open = "set cdaudio door open";
    const std::string closed = "set cdaudio door closed";
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> commands;
        // The flag expected at the end, not the last command sent: in "menu only" the last command
        // opens the door, yet the flag still reads closed.
        bool doorClosed;
    } cases[] = {
        {"two presses", {Toggle, Toggle}, {open, closed}, true},
        {"menu open, then presses", {MenuOpen, Toggle, Toggle}, {open, open, closed}, true},
        {"press, menu close, press", {Toggle, MenuClose, Toggle}, {open, closed, closed}, true},
        {"menu only", {MenuOpen, MenuClose, MenuOpen}, {open, closed, open}, true},
    };
    // In "menu open, then presses" the menu sends open and leaves the flag at closed, so the first
    // press sends open again and only the second sends closed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Drops the door command sent at start-up, so that the comparison below sees only what the
        // steps sent.
        f.device->clearRecords();
        for (Step step : c.steps) {
            switch (step) {
                case Toggle:
                    f.form1.meplay8->click();
                    break;
                case MenuOpen:
                    f.form1.CDROW1->trigger();
                    break;
                case MenuClose:
                    f.form1.CDROW2->trigger();
                    break;
            }
        }
        EXPECT_EQ(f.device->commands(), c.commands);
        EXPECT_EQ(f.form1.door().closed(), c.doorClosed);
    }
}

TEST(AboutAndDoorTest, ShowingDisablesTheMainWindowAndEveryCloseEnablesIt) {
    Fixture f;
    const std::function<void(Fixture&)> openers[] = {
        [](Fixture& f) { f.form1.N26->trigger(); },
        [](Fixture& f) { f.form1.meplay9->click(); },
    };
    const std::function<void(Fixture&)> closers[] = {
        [](Fixture& f) { f.about.BitBtn2->click(); },
        [](Fixture& f) { f.about.close(); },  // the close box
    };
    // Two rounds of two openers with two closers make eight cycles on one fixture, which shows
    // that each close leaves both windows ready for the next opening.
    for (int round = 0; round < 2; ++round) {
        for (const auto& openAbout : openers) {
            for (const auto& closeAbout : closers) {
                openAbout(f);
                EXPECT_TRUE(f.about.isVisible());
                EXPECT_FALSE(f.form1.isEnabled());
                // The about window must not be disabled along with the main one, or its own button
                // could not close it.
                EXPECT_TRUE(f.about.BitBtn2->isEnabled());
                closeAbout(f);
                EXPECT_FALSE(f.about.isVisible());
                EXPECT_TRUE(f.form1.isEnabled());
            }
        }
    }
}

TEST(AboutAndDoorTest, LinksOpenTheHomePageAndTheConfiguredMailAddress) {
    Fixture f;
    f.about.show();
    click(f.about.Label5);
    click(f.about.Label4);
    ASSERT_EQ(f.opened.size(), 2);
    EXPECT_EQ(f.opened[0].toString(), f.about.Label5->text());
    EXPECT_EQ(f.opened[1].toString(), "mailto:" + f.about.mailAddress);
    // The caption ends in something other than the address, so the link checked above must have
    // come from mailAddress and not from the label's text.
    EXPECT_FALSE(f.about.Label4->text().endsWith(f.about.mailAddress));
    // A mailto URL is a scheme and a path; a host here would mean that the address had been built
    // as a web link.
    EXPECT_TRUE(f.opened[1].host().isEmpty());
    for (const QUrl& url : f.opened) {
        EXPECT_TRUE(url.toString().contains("example.com")) << url.toString().toStdString();
    }
}

TEST(AboutAndDoorTest, LinkLabelsLightUpUnderThePointerAndCalmDownOverTheGroupBox) {
    Fixture f;
    f.about.show();
    const QColor lime(0, 255, 0);
    const QColor rest = QApplication::palette().color(QPalette::HighlightedText);
    // Packs bold, underline and text colour into one value, so that a single comparison covers the
    // whole look of a label.
    const auto look = [](QLabel* label) {
        return std::make_tuple(label->font().bold(), label->font().underline(),
                               label->palette().color(QPalette::WindowText));
    };

    // Design look: both bold, the home page white.
    EXPECT_EQ(look(f.about.Label4), std::make_tuple(true, false, rest));
    EXPECT_EQ(look(f.about.Label5), std::make_tuple(true, false, QColor(Qt::white)));

    // Only the label under the pointer changes: Label4 gains the underline and the lime colour,
    // and Label5 keeps its design look.
    send(f.about.Label4, QEvent::MouseMove, {2, 2});
    EXPECT_EQ(look(f.about.Label4), std::make_tuple(true, true, lime));
    EXPECT_EQ(look(f.about.Label5), std::make_tuple(true, false, QColor(Qt::white)));

    // Over another label of the group box nothing changes; leaving the window neither.
    send(f.about.GroupBox1, QEvent::MouseMove, f.about.Label2->geometry().center());
    EXPECT_EQ(look(f.about.Label4), std::make_tuple(true, true, lime));

    send(f.about.Label5, QEvent::MouseMove, {2, 2});
    EXPECT_EQ(look(f.about.Label5), std::make_tuple(true, true, lime));

    const QPoint emptyPlace(f.about.GroupBox1->width() - 3, f.about.GroupBox1->height() - 3);
    // childAt() returns null where no child widget lies, which makes this spot the bare group box
    // and not one of its labels.
    ASSERT_EQ(f.about.GroupBox1->childAt(emptyPlace), nullptr);
    send(f.about.GroupBox1, QEvent::MouseMove, emptyPlace);
    // Calming down does not restore the design look: both labels lose their bold as well, and
    // Label5 goes from lime to the resting colour, not back to white.
    EXPECT_EQ(look(f.about.Label4), std::make_tuple(false, false, rest));
    EXPECT_EQ(look(f.about.Label5), std::make_tuple(false, false, rest));
}

// Shown over a disabled main window, the about window must never get lost: the window manager
// keeps it with the main window, and restoring or bringing forward the main window brings it
// back when it was minimised.
TEST(AboutAndDoorTest, AMinimisedAboutWindowComesBackWithTheMainWindow) {
    Fixture f;
    // Showing creates the native window whose handle is compared below.
    f.form1.show();
    f.form1.N26->trigger();
    ASSERT_NE(f.about.windowHandle(), nullptr);
    EXPECT_EQ(f.about.windowHandle()->transientParent(), f.form1.windowHandle());
    EXPECT_EQ(f.about.parentWidget(), nullptr) << "a child would be disabled with the main window";

    const std::vector<std::pair<const char*, std::function<void()>>> restorers = {
        {"the main window restored from the task list",
         [&] {
             f.form1.showMinimized();
             f.form1.showNormal();
         }},
        {"a second start brings the player forward", [&] { f.form1.WMActivateInstance(); }},
    };
    // Both ways run on the same open about window: it is minimised anew each time, and the main
    // window stays disabled until the button is clicked after the loop.
    for (const auto& [name, restore] : restorers) {
        SCOPED_TRACE(name);
        f.about.showMinimized();
        // Without this check the test would pass for nothing on a platform that ignored the
        // request to minimise.
        ASSERT_TRUE(f.about.isMinimized());
        restore();
        EXPECT_FALSE(f.about.isMinimized());
        EXPECT_TRUE(f.about.isVisible());
        EXPECT_FALSE(f.form1.isEnabled());
    }
    f.about.BitBtn2->click();
    EXPECT_TRUE(f.form1.isEnabled());
}

// "确定" is the window's default button: Return, Enter and Escape press it, whether the key
// reaches the button that has the focus or the window itself.
TEST(AboutAndDoorTest, ReturnEnterAndEscapePressOk) {
    Fixture f;
    f.form1.show();
    struct Case {
        const char* name;
        Qt::Key key;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"Return", Qt::Key_Return, true},
        {"Enter", Qt::Key_Enter, true},
        {"Escape", Qt::Key_Escape, true},
        {"a letter", Qt::Key_A, false},
    };
    for (const Case& c : cases) {
        for (const bool toFocus : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (toFocus ? " to the focus" : " to the window"));
            f.form1.N26->trigger();
            // focusWidget() reports the focus of the active window, so activation has to be
            // awaited before it is read.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f.about));
            ASSERT_EQ(QApplication::focusWidget(), f.about.BitBtn2);
            QTest::keyClick(toFocus ? QApplication::focusWidget() : &f.about, c.key);
            EXPECT_EQ(f.about.isVisible(), !c.closes);
            EXPECT_EQ(f.form1.isEnabled(), c.closes);
            // The letter leaves the window open; closing it here lets the next round start from a
            // hidden about window.
            f.about.close();
        }
    }
}

// The caption of the group box is whole: the picture below it leaves its text alone.
TEST(AboutAndDoorTest, ThePictureLeavesTheCaptionWhole) {
    Fixture f;
    QGroupBox& box = *f.about.GroupBox1;
    QStyleOptionGroupBox option;
    // initFrom() fills only what all widgets share, such as the rectangle, state and font metrics.
    // The group box fields are set by hand because the widget's own initStyleOption() is
    // protected.
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.lineWidth = 1;
    const QRect caption =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The ink of the text, on the base line where the style draws it.
    const QFontMetrics metrics(box.font());
    // Centres the line in the caption's rectangle and then goes down by the ascent: a top of 0, a
    // height of 20, a font height of 16 and an ascent of 12 would give 2 + 12 = 14.
    const int baseline =
        caption.top() + (caption.height() - metrics.height()) / 2 + metrics.ascent();
    // tightBoundingRect() measures from the start of the base line, so the rectangle is moved to
    // the place where the caption is drawn.
    const QRect text = metrics.tightBoundingRect(box.title()).translated(caption.left(), baseline);
    const QLabel& image = *f.about.Image2;
    // A null pixmap would give an empty rectangle, which intersects nothing, and the test would
    // pass without a picture.
    ASSERT_FALSE(image.pixmap().isNull());
    // The label may be larger than its pixmap, so the area drawn is worked out from the pixmap's
    // size in device independent pixels and the label's alignment.
    const QRect picture =
        QStyle::alignedRect(Qt::LeftToRight, image.alignment(),
                            image.pixmap().deviceIndependentSize().toSize(), image.geometry());
    EXPECT_TRUE(image.geometry().contains(picture)) << "the picture stays in its place";
    EXPECT_FALSE(text.intersects(picture)) << "caption ink " << text.top() << ".." << text.bottom()
                                           << ", picture from " << picture.top();
}

}  // namespace
