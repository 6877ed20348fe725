/*
 * Registers substitute families for three font names; Qt tries a list from its front when the
 * requested family is missing, so the order of each list is the order of preference.
 */
#include "platform/Fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

void installFontSubstitutes() {
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {"AR PL UMing CN", "AR PL UMing TW", "WenQuanYi Micro Hei"});
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"),
                               {"AR PL UKai CN", "AR PL UKai TW", "WenQuanYi Micro Hei"});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {"WenQuanYi Micro Hei", "AR PL UMing CN", "DejaVu Sans"});
}

}  // namespace platform
