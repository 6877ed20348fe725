#pragma once

#include "SettingsFiles.h"
#include "support/MainWindowRig.h"

namespace settingsrig {

// The main window over a simulated device and scripted dialogs.
using Window = testsupport::MainWindowRig;

}  // namespace settingsrig
