#include "player/TForm1.h"

// Showing the playlist window from the main window.

void TForm1::N4Click() {}

void TForm1::ToolButton3Click() {
    N4Click();
}
