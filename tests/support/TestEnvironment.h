#pragma once

#include <QString>

namespace testsupport {

// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at a fresh temporary folder
// that lives as long as the test process. Called by the test mains before anything else runs.
void isolateHome();

// The temporary home of this test process.
QString homeDir();

}  // namespace testsupport
