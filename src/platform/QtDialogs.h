#pragma once

#include <QStringList>

#include "platform/Dialogs.h"

namespace platform {

// The dialogs of the desktop: QFileDialog and QMessageBox. A dialog that chooses several files
// takes existing files only (Qt offers no mode with both); a one-file open without `mustExist`
// takes any typed name; a save never asks before an existing file is replaced.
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

// Whether a name of the filter already shows its patterns ("Bitmaps (*.bmp)"): then the dialog
// shows the filters whole; otherwise it hides the pattern lists that nameFilters adds.
bool namesItsOwnPatterns(const QString& barSeparatedFilter);

// The window a dialog for `requested` is given as its parent. A dialog takes over the disabled
// state of its parent, so a window disabled while another one is shown over it (the playlist,
// the about window) would leave the box unanswerable: such a box goes to the window in front.
QWidget* dialogParent(QWidget* requested);

// A message text as a box shows it: CR LF, LF CR and a lone CR each break the line once.
QString displayedText(const QString& text);

}  // namespace platform
