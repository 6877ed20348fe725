/*
 * Names and titles the window and keeps the reference to form1.
 */
#include "about/Tabout.h"

Tabout::Tabout(TForm1& form1, QWidget* parent) : QWidget(parent), form1_(form1) {
    setObjectName("about");
    setWindowTitle("星帆mp3播放器");
}
