#include <QPainter>
#include <QToolButton>
#include <utility>

#include "player/TForm1.h"

// The main window's own start-up work, run once its controls exist.

void TForm1::FormCreate() {
    // Any failure ends the start-up work quietly; what the steps before it did stays done.
    try {
        CloseDoorAtStart();

        const std::pair<QToolButton*, int> pictures[] = {
            {ToolButton1, 0}, {ToolButton2, 1}, {ToolButton3, 2}, {ToolButton5, 3},
            {ToolButton7, 4}, {ToolButton9, 6}, {ToolButton8, 8}};
        for (const auto& [button, index] : pictures) {
            QPixmap picture(16, 16);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.drawPixmap(0, 0, ImageList1.value(index));
            painter.end();
            button->setIcon(QIcon(picture));
        }

        PlayMode = pmNone;
        SelectLeftChannelAtStart();
        Paused = false;
        RepeatOne = false;
        // A missing or unreadable background file leaves the built-in picture and is no failure.
        LoadBackground();
        ReadSettings();
        CommandLineStart();
    } catch (...) {
    }
}
