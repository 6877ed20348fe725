#pragma once

#include <QWidget>

class TForm1;

// The file association window "文件关联". Created hidden at start-up, last of the four windows.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(TForm1& form1, QWidget* parent = nullptr);

private:
    TForm1& form1_;
};
