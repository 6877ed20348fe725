#include "player/TForm1.h"

// Transport commands: pause, stop, back, forward, next, previous.

void TForm1::meplay2Click() {}

void TForm1::meplay3Click() {}

void TForm1::meplay4Click() {}

void TForm1::meplay5Click() {}

void TForm1::meplay6Click() {}

void TForm1::meplay7Click() {}

void TForm1::N10Click() { meplay3Click(); }

void TForm1::N11Click() { meplay2Click(); }
