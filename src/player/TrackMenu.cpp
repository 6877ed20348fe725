#include <QAction>
#include <QMenu>

#include "player/TForm1.h"

// The track menu of play mode 2.

void TForm1::TrackMenuClick(QAction* item) {
    (void)item;
}

void TForm1::FillTrackMenu() {}

void TForm1::ClearTrackMenu() {
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items) {
        menu->removeAction(item);
        delete item;
    }
    menu->menuAction()->setVisible(false);
}
