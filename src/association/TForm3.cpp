/*
 * Names and titles the association window and keeps a reference to TForm1.
 */
#include "association/TForm3.h"

TForm3::TForm3(TForm1& form1, QWidget* parent) : QWidget(parent), form1_(form1) {
    setObjectName("Form3");
    setWindowTitle("文件关联");
}
