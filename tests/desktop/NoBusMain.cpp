// Starts the desktop service the way the player does, on whatever session bus the environment
// names, and ends: the test runs it with no bus behind the address.
#include <QApplication>

#include "desktop/FakePlayerControls.h"
#include "desktop/MprisService.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    desktoptest::FakePlayerControls controls;
    const auto service = desktop::startMprisService(controls);
    return service ? 1 : 0;
}
