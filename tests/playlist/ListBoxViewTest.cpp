/*
 * Sends mouse and key events to a shown ListBoxView and reads the outcome back from the
 * PlaylistModel under it, mostly as the text that describe writes. Clicks go to the viewport,
 * whose coordinates visualRect uses, while keys go to the view. Drawing is checked by taking
 * pixels from a grabbed image.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "ListState.h"
#include "playlist/ListBoxView.h"
#include "playlist/PlaylistModel.h"

using playlist::ListBoxView;
using playlist::PlaylistModel;
using playlisttest::build;
using playlisttest::describe;

namespace {

class ListBoxViewTest : public ::testing::Test {
  protected:
    ListBoxViewTest() : view_(list_) {
        view_.setGeometry(0, 0, 404, 259);
        QPalette palette = view_.palette();
        palette.setColor(QPalette::Base, QColor(128, 128, 0));
        view_.setPalette(palette);
        build(list_, "abcdef");
        view_.show();
        // Lets the show and the insertions be handled before a test asks for a row's place.
        QCoreApplication::processEvents();
    }

    QPoint rowCenter(int row) { return view_.visualRect(list_.index(row)).center(); }
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(view_.viewport(), Qt::LeftButton, modifiers, rowCenter(row));
    }

    // Declared before view_, which is built on it and so must be destroyed first.
    PlaylistModel list_;
    ListBoxView view_;
};

TEST_F(ListBoxViewTest, MouseAndKeysSelectInTheList) {
    click(1);
    click(3, Qt::ControlModifier);
    EXPECT_EQ(describe(list_), "aBc[D]ef");
    // The Ctrl+click moved the anchor to row 3, so this selects 3 to 5 and drops row 1.
    click(5, Qt::ShiftModifier);
    EXPECT_EQ(describe(list_), "abcDE[F]");
    QTest::keyClick(&view_, Qt::Key_Up);
    EXPECT_EQ(describe(list_), "abcd[E]f");
    QTest::keyClick(&view_, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(describe(list_), "[A]BCDEf");
}

// A long list is laid out a part at a time between other events; in the end every row has its
// place, and End reaches the last one.
TEST_F(ListBoxViewTest, ALongListArrivingWhileHiddenIsLaidOutWhole) {
    view_.hide();
    QList<QByteArray> entries;
    for (int i = 0; i < 45000; ++i) {
        entries << "/m/" + QByteArray::number(i) + ".mp3";
    }
    list_.append(entries);
    const QModelIndex last = list_.index(list_.count() - 1);
    QCoreApplication::processEvents();
    view_.show();
    // Waiting runs the event loop, which the laying out in parts needs; the last row, 45005
    // counting the six from the fixture, has a valid rectangle only once its part is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view_.visualRect(last).isValid(); }, 60000));
    view_.setFocus();
    QTest::keyClick(&view_, Qt::Key_End);
    EXPECT_EQ(list_.currentIndex(), list_.count() - 1);
    EXPECT_TRUE(view_.viewport()->rect().intersects(view_.visualRect(last)));
    EXPECT_EQ(view_.indexAt(view_.visualRect(last).center()), last);
}

TEST_F(ListBoxViewTest, DoubleClickSelectsThenReports) {
    int doubleClicks = 0;
    QObject::connect(&view_, &ListBoxView::entryDoubleClicked, [&] {
        ++doubleClicks;
        // Runs inside the signal, so the double-clicked row must already be current when it is
        // sent.
        EXPECT_EQ(list_.currentIndex(), 4);
    });
    click(1);
    QTest::mouseDClick(view_.viewport(), Qt::LeftButton, Qt::NoModifier, rowCenter(4));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(describe(list_), "abcd[E]f");
}

// The flags are drawn from the list: selected rows in the highlight, the others on olive.
TEST_F(ListBoxViewTest, DrawsTheListsSelection) {
    list_.setSelected(4, true);
    list_.setSelected(4, false);
    list_.setSelected(1, true);
    const QImage image = view_.viewport()->grab().toImage();
    auto background = [&](int row) {
        const QRect rect = view_.visualRect(list_.index(row));
        // Takes a point near the right edge, clear of the one-letter text, so that the background
        // is read.
        return QColor(image.pixel(rect.right() - 20, rect.center().y()));
    };
    const QColor olive(128, 128, 0);
    EXPECT_NE(background(1), olive);
    for (int row : {0, 2, 3, 4, 5}) {
        EXPECT_EQ(background(row), olive) << "row " << row;
    }
}

}  // namespace
