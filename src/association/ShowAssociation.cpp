#include "player/TForm1.h"

#include "association/TForm3.h"

// Showing the association window; the main window stays usable.

void TForm1::N29Click() {
    if (Form3 != nullptr) {
        Form3->show();
    }
}
