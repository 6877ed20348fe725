#pragma once

#include <QProxyStyle>

namespace platform {

// The desktop's style in every respect but one: the arrow of a menu bar's or tool bar's
// extension button is the style's built-in pixmap. The style's own icon for it is a picture
// file, and the toolkit loads every one of its image plugins (and the libraries behind them) to
// learn which reads that file: at every start, for an arrow a window of fixed size never shows.
class ExtensionArrowStyle : public QProxyStyle {
    Q_OBJECT
  public:
    // Over the style named `key`, the desktop's when empty.
    explicit ExtensionArrowStyle(const QString& key = QString());

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace platform
