#include "player/TForm1.h"

// Opening files and starting playback.

void TForm1::N2Click() {}

void TForm1::N3Click() {}

void TForm1::meplay1Click() {}

void TForm1::N9Click() { meplay1Click(); }

void TForm1::ToolButton1Click() { N2Click(); }

void TForm1::ToolButton2Click() { N3Click(); }

void TForm1::StartPlay() {}

void TForm1::HandlePlayError() {}

void TForm1::CommandLineStart() {}
