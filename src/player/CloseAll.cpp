#include "player/TForm1.h"

// Close all: back to the idle state.

void TForm1::N6Click() {}

void TForm1::ToolButton5Click() { N6Click(); }
