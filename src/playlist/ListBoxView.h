#pragma once

#include <QListView>

#include "playlist/ListSelection.h"

namespace playlist {

class PlaylistModel;

// The list box of the playlist window: a view over the playlist that draws each entry's
// selected flag and the current entry straight from the list, and turns mouse clicks and cursor
// keys into selection changes of the list (ListSelection). Qt's own selection is not used, so a
// selection change costs nothing per entry and a million entries scroll without a stall.
class ListBoxView : public QListView {
    Q_OBJECT
  public:
    ListBoxView(PlaylistModel& list, QWidget* parent = nullptr);

  signals:
    // A double-click anywhere in the list box, after its click has been applied.
    void entryDoubleClicked();

  protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void clickAt(QMouseEvent* event);
    int rowsPerPage() const;

    PlaylistModel& list_;
    ListSelection selection_;
};

}  // namespace playlist
