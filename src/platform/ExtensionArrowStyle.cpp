/*
 * Answers requests for the two tool bar extension arrows with an icon built from the base style's
 * pixmap, and forwards every other icon request to the proxied style.
 */
#include "platform/ExtensionArrowStyle.h"

#include <QIcon>

namespace platform {

ExtensionArrowStyle::ExtensionArrowStyle(const QString& key) : QProxyStyle(key) {}

QIcon ExtensionArrowStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                        const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        const QPixmap arrow = baseStyle()->standardPixmap(icon, option, widget);
        // A style may have no pixmap for the arrow; the request then falls through to the ordinary
        // icon lookup instead of returning an empty icon.
        if (!arrow.isNull()) {
            return QIcon(arrow);
        }
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

}  // namespace platform
