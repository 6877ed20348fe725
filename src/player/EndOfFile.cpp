#include "player/TForm1.h"

// The end of a file: repeat one, loop all, and what plays next.

void TForm1::PlayNext() {}

void TForm1::ToolButton9Click() {}

void TForm1::N28Click() {}
