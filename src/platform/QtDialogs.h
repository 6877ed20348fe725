#pragma once

#include <QStringList>

#include "platform/Dialogs.h"

namespace platform {

// The dialogs of the desktop: QFileDialog and QMessageBox.
class QtDialogs final : public Dialogs {
  public:
    QList<QByteArray> chooseFiles(QWidget* parent, const FileDialogRequest& request) override;
    Answer message(QWidget* parent, const QString& text, const QString& caption,
                   Buttons buttons) override;
    void reportError(QWidget* parent, const QString& text) override;
};

// "desc|pattern|desc|pattern" as Qt name filters ("desc (pattern pattern)"); a pattern list
// separated by semicolons becomes a blank-separated one.
QStringList nameFilters(const QString& barSeparatedFilter);

// A message text as a box shows it: CR LF, LF CR and a lone CR each break the line once.
QString displayedText(const QString& text);

}  // namespace platform
