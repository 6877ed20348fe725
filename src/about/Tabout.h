#pragma once

#include <QWidget>

class TForm1;

// The about window. Created hidden at start-up, third of the four windows.
class Tabout : public QWidget {
    Q_OBJECT
public:
    explicit Tabout(TForm1& form1, QWidget* parent = nullptr);

private:
    TForm1& form1_;
};
