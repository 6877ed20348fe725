#pragma once

#include <QFont>

namespace platform {

// Maps the font names the windows ask for ("宋体", "楷体_GB2312", "MS Sans Serif") to the CJK
// faces of the desktop, so that every caption renders; "MS Sans Serif" first to the program's
// own face, which holds the characters of its texts. Call once the application object exists.
void installFontSubstitutes();

// `font` (the desktop's font for menus, say) drawing the characters it lacks, such as the CJK
// ones, from the program's face first.
QFont withProgramFace(QFont font);

}  // namespace platform
