#pragma once

namespace platform {

// Maps the font names the windows ask for ("宋体", "楷体_GB2312", "MS Sans Serif") to the CJK
// faces of the desktop, so that every caption renders. Call once the application object exists.
void installFontSubstitutes();

}  // namespace platform
