#include "player/TForm1.h"

// The one-second tick and the progress bar as a seek control.

void TForm1::TimerTimer() {}

void TForm1::TrackChange() {}
