/*
 * Drives a TrackBar through direct calls and synthetic key and mouse events, then checks its
 * range, its position and which of its two callbacks ran. The table test builds a fresh bar per
 * row, so no row depends on another. Its rows hold that program changes raise onChange only if the
 * position really moves, while user steps raise onUserChange even if it stays, and a disabled bar
 * takes program changes only. The remaining tests cover a throwing handler, the vertical direction
 * and drawing with unusual ranges.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <stdexcept>

#include "platform/TrackBar.h"

namespace {

using platform::TrackBar;

enum class Act { SetPosition, SetMin, SetMax, SetSelEnd, UserMove, Key, ClickAfterThumb };

struct Case {
    const char* what;
    int min, max, position;
    bool enabled;
    Act act;
    // ClickAfterThumb does not read it, because its click point is fixed in the test.
    int value;  // the value set, or the key
    int newMin, newMax, newPosition;
    // No row expects both counters to rise: a move by program and a move by the user are told
    // apart by which callback runs.
    int changes;      // onChange runs
    int userChanges;  // onUserChange runs
};

// Each row gives the start state, the action, then the expected result. For example, 0..100 at 50
// with SetMax 20 must end as 0..20 at 20 with one onChange, because the bound pulled the position
// along.
const Case kCases[] = {
    {"position inside the range", 0, 10, 0, true, Act::SetPosition, 5, 0, 10, 5, 1, 0},
    {"same position raises nothing", 0, 10, 5, true, Act::SetPosition, 5, 0, 10, 5, 0, 0},
    {"position above Max is clamped", 0, 10, 5, true, Act::SetPosition, 99, 0, 10, 10, 1, 0},
    {"position below Min is clamped", 3, 10, 5, true, Act::SetPosition, -7, 3, 10, 3, 1, 0},
    {"clamped to where it was raises nothing", 0, 10, 10, true, Act::SetPosition, 20, 0, 10, 10, 0,
     0},
    {"Max below Min is ignored", 5, 10, 7, true, Act::SetMax, 4, 5, 10, 7, 0, 0},
    {"Max equal to Min is taken", 5, 10, 7, true, Act::SetMax, 5, 5, 5, 5, 1, 0},
    {"Max above the position keeps it", 0, 10, 5, true, Act::SetMax, 100, 0, 100, 5, 0, 0},
    {"Max below the position pulls it", 0, 100, 50, true, Act::SetMax, 20, 0, 20, 20, 1, 0},
    {"Min above Max is ignored", 0, 10, 5, true, Act::SetMin, 11, 0, 10, 5, 0, 0},
    {"Min above the position pushes it", 0, 1, 0, true, Act::SetMin, 1, 1, 1, 1, 1, 0},
    {"Min below the position keeps it", 0, 10, 5, true, Act::SetMin, -3, -3, 10, 5, 0, 0},
    {"selection does not limit the position", 0, 10, 5, true, Act::SetSelEnd, 3, 0, 10, 5, 0, 0},
    {"user step to a new place", 0, 10, 5, true, Act::UserMove, 7, 0, 10, 7, 0, 1},
    {"user step to the same place still raises", 0, 10, 5, true, Act::UserMove, 5, 0, 10, 5, 0, 1},
    {"user step beyond Max is clamped", 0, 10, 5, true, Act::UserMove, 50, 0, 10, 10, 0, 1},
    {"no user step while disabled", 0, 10, 5, false, Act::UserMove, 7, 0, 10, 5, 0, 0},
    {"program change while disabled", 0, 10, 5, false, Act::SetPosition, 7, 0, 10, 7, 1, 0},
    {"arrow key: one line", 0, 10, 5, true, Act::Key, Qt::Key_Right, 0, 10, 6, 0, 1},
    {"arrow key back: one line", 0, 10, 5, true, Act::Key, Qt::Key_Up, 0, 10, 4, 0, 1},
    {"page key: one page", 0, 10, 5, true, Act::Key, Qt::Key_PageDown, 0, 10, 8, 0, 1},
    {"key at the end still raises", 0, 10, 10, true, Act::Key, Qt::Key_End, 0, 10, 10, 0, 1},
    {"no key while disabled", 0, 10, 5, false, Act::Key, Qt::Key_Right, 0, 10, 5, 0, 0},
    {"click beside the thumb: one page", 0, 1000, 0, true, Act::ClickAfterThumb, 0, 0, 1000, 3, 0,
     1},
};

TEST(TrackBarTest, ActionsGiveTheirValuesAndEvents) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TrackBar bar(Qt::Horizontal);
        bar.resize(200, 28);
        // Max goes before Min because a Min above the current Max is ignored, and the position
        // goes last because it is clamped to the range in force.
        bar.setMax(c.max);
        bar.setMin(c.min);
        bar.setPosition(c.position);
        bar.setLineSize(1);
        // Differs from the line size so that the two steps can be told apart: from 5, an arrow key
        // gives 6 and PageDown gives 8.
        bar.setPageSize(3);
        bar.setEnabled(c.enabled);
        int changes = 0;
        int userChanges = 0;
        // Attached only after the set-up, whose own position changes would otherwise be counted.
        bar.onChange = [&] { ++changes; };
        bar.onUserChange = [&] { ++userChanges; };
        switch (c.act) {
            case Act::SetPosition:
                bar.setPosition(c.value);
                break;
            case Act::SetMin:
                bar.setMin(c.value);
                break;
            case Act::SetMax:
                bar.setMax(c.value);
                break;
            case Act::SetSelEnd:
                bar.setSelEnd(c.value);
                // Sets the same position again: with the selection ending at 3, a 5 must neither
                // be clamped to 3 nor raise onChange.
                bar.setPosition(c.position);
                break;
            case Act::UserMove:
                bar.userMoveTo(c.value);
                break;
            case Act::Key: {
                QKeyEvent press(QEvent::KeyPress, c.value, Qt::NoModifier);
                // sendEvent delivers before it returns, so the event can live on the stack and the
                // counters are final when checked.
                QCoreApplication::sendEvent(&bar, &press);
                break;
            }
            case Act::ClickAfterThumb: {
                // The thumb stands at the left end, at 0 of 1000, so this point lies far to its
                // right. The expected 3 is one page; a jump to the pointer would land near 950.
                const QPointF at(190, 10);
                QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&bar, &press);
                break;
            }
        }
        EXPECT_EQ(bar.Min(), c.newMin);
        EXPECT_EQ(bar.Max(), c.newMax);
        EXPECT_EQ(bar.Position(), c.newPosition);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(userChanges, c.userChanges);
    }
}

TEST(TrackBarTest, ChangeHandlerRunsBeforeTheSetterReturnsAndItsFailureReachesTheCaller) {
    TrackBar bar(Qt::Horizontal);
    int seen = -1;
    // Reads the position before throwing, which proves that the new value is already stored when
    // the handler runs.
    bar.onChange = [&] {
        seen = bar.Position();
        throw std::runtime_error("seek failed");
    };
    EXPECT_THROW(bar.setPosition(4), std::runtime_error);
    EXPECT_EQ(seen, 4);
    // The exception does not roll the position back.
    EXPECT_EQ(bar.Position(), 4);
    // A bound that moves the position runs it too, nested in the setter.
    EXPECT_THROW(bar.setMax(2), std::runtime_error);
    EXPECT_EQ(bar.Position(), 2);
}

TEST(TrackBarTest, VerticalBarHasMinAtTheTop) {
    TrackBar bar(Qt::Vertical);
    bar.resize(24, 200);
    bar.setMax(65535);
    int userChanges = 0;
    bar.onUserChange = [&] { ++userChanges; };
    // A click near the bottom moves the thumb towards Max.
    const QPointF at(8, 190);
    QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &press);
    // No page size is set here, so the step of 2 comes from the bar's own default.
    EXPECT_EQ(bar.Position(), 2);
    EXPECT_EQ(userChanges, 1);
}

TEST(TrackBarTest, DrawsEveryRangeAndTickSpacing) {
    struct Look {
        int min, max, frequency, selStart, selEnd;
    };
    // The rows include about 32,768 tick intervals on 344 pixels, a spacing wider than the range,
    // a range of no length, spacings of 0 and -1, and a selection whose start lies after its end.
    const Look looks[] = {{0, 65535, 2, 0, 0},
                          {0, 10, 100000, 0, 0},
                          {1, 1, 0, 0, 0},
                          {1, 3'762'000, 376'200, 1, 3'762'000},
                          {-5, 5, -1, 5, -5}};
    for (const Look& look : looks) {
        TrackBar bar(Qt::Horizontal);
        bar.resize(344, 28);
        bar.setMax(look.max);
        bar.setMin(look.min);
        bar.setFrequency(look.frequency);
        bar.setSelStart(look.selStart);
        bar.setSelEnd(look.selEnd);
        // grab renders the widget without showing it. Only completing the drawing and getting a
        // picture counts; no pixels are compared.
        EXPECT_FALSE(bar.grab().isNull());
    }
}

}  // namespace
