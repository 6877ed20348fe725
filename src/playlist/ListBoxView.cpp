#include "playlist/ListBoxView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

#include "playlist/PlaylistModel.h"

namespace playlist {

namespace {

constexpr int kRowsPerBatch = 10000;

// Draws the flags kept by the list instead of the view's own selection.
class EntryDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state.setFlag(QStyle::State_Selected,
                              index.data(PlaylistModel::SelectedRole).toBool());
        const bool focused = option->widget != nullptr && option->widget->hasFocus();
        option->state.setFlag(QStyle::State_HasFocus,
                              focused && index.data(PlaylistModel::CurrentRole).toBool());
    }
};

}  // namespace

ListBoxView::ListBoxView(PlaylistModel& list, QWidget* parent)
    : QListView(parent), list_(list), selection_(list) {
    setModel(&list);
    setItemDelegate(new EntryDelegate(this));
    setUniformItemSizes(true);
    // Laying out a row costs little, but a million of them at once would hold up the event
    // loop; in batches the program answers while a long list is laid out.
    setLayoutMode(QListView::Batched);
    setBatchSize(kRowsPerBatch);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setDragEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
}

// An entry's text never changes in place, only its flags do, so the rows keep their places and
// repainting the visible rows is enough. The base classes would lay out every row again, or
// measure every row of the changed range, which a click on a long list cannot afford.
void ListBoxView::dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&) {
    viewport()->update();
}

void ListBoxView::clickAt(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        return;
    }
    const auto modifiers = event->modifiers();
    selection_.click(index.row(), modifiers.testFlag(Qt::ControlModifier),
                     modifiers.testFlag(Qt::ShiftModifier));
}

void ListBoxView::mousePressEvent(QMouseEvent* event) {
    clickAt(event);
    event->accept();
}

void ListBoxView::mouseDoubleClickEvent(QMouseEvent* event) {
    clickAt(event);
    event->accept();
    if (event->button() == Qt::LeftButton) {
        emit entryDoubleClicked();
    }
}

void ListBoxView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void ListBoxView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

int ListBoxView::rowsPerPage() const {
    const int rowHeight = std::max(1, sizeHintForRow(0));
    return std::max(1, viewport()->height() / rowHeight);
}

void ListBoxView::keyPressEvent(QKeyEvent* event) {
    const int count = list_.count();
    const int current = list_.currentIndex();
    int target = -1;
    switch (event->key()) {
        case Qt::Key_Up:
            target = current - 1;
            break;
        case Qt::Key_Down:
            target = current + 1;
            break;
        case Qt::Key_PageUp:
            target = current - rowsPerPage();
            break;
        case Qt::Key_PageDown:
            target = current + rowsPerPage();
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = count - 1;
            break;
        default:
            QListView::keyPressEvent(event);
            return;
    }
    event->accept();
    if (count == 0) {
        return;
    }
    target = std::clamp(target, 0, count - 1);
    const auto modifiers = event->modifiers();
    selection_.moveTo(target, modifiers.testFlag(Qt::ControlModifier),
                      modifiers.testFlag(Qt::ShiftModifier));
    scrollTo(list_.index(target));
}

// The current entry's focus frame shows only while the list box has the focus.
void ListBoxView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    viewport()->update();
}

void ListBoxView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    viewport()->update();
}

}  // namespace playlist
