/*
 * Sets up a named, titled widget that keeps three references, whose objects must outlive it.
 */
#include "playlist/TForm2.h"

TForm2::TForm2(TForm1& form1, platform::Dialogs& dialogs, playlist::PlaylistModel& playlist,
               QWidget* parent)
    : QWidget(parent), form1_(form1), dialogs_(dialogs), playlist_(playlist) {
    setObjectName("Form2");
    setWindowTitle("文件列表");
}
