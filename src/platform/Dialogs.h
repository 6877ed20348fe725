#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

// What an open or save dialog is asked to show. `filter` is written as description|pattern
// pairs separated by bars ("*.mp3|*.mp3|*.*|*.*"); `filterIndex` counts from 1.
struct FileDialogRequest {
    enum class Kind { Open, Save, Picture };
    Kind kind = Kind::Open;
    QString filter;
    int filterIndex = 1;
    bool multiSelect = false;
    bool mustExist = true;  // false: a typed name of a missing file is accepted
};

enum class Buttons { Ok, OkCancel };
enum class Answer { Ok, Cancel };

// Dialogs and message boxes of the player. File names come back as bytes, exactly as the file
// system has them. Message boxes have no icon; only OK answers Answer::Ok, everything else
// (Cancel, Escape, closing the box) answers Answer::Cancel.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // The chosen files in the dialog's order; empty when the user cancels.
    virtual QList<QByteArray> chooseFiles(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual Answer message(QWidget* parent, const QString& text, const QString& caption,
                           Buttons buttons) = 0;
    // The framework's default error report: a modal box with the failure's text.
    virtual void reportError(QWidget* parent, const QString& text) = 0;
};

}  // namespace platform
