#include "player/TForm1.h"

// The volume bar, louder and softer, mute.

void TForm1::TrackBar2Change() {}

void TForm1::N23Click() {}

void TForm1::N24Click() {}

void TForm1::N27Click() {}

void TForm1::ToolButton7Click() { N27Click(); }
