#include "player/TForm1.h"

// Settings, the background picture and the exit sequence.

void TForm1::LoadBackground() {}

void TForm1::ReadSettings() {}

void TForm1::N16Click() {}

void TForm1::N17Click() {}

void TForm1::N7Click() {}

void TForm1::ToolButton8Click() { N7Click(); }

bool TForm1::ExitSequence() { return true; }
