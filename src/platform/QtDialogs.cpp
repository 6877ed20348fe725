/*
 * Shows file dialogs and message boxes through Qt and waits for the user's answer. chooseFiles
 * translates the request into Qt's filters, file mode and options, runs the dialog, and turns the
 * chosen names back into bytes. The dialogs and boxes get their parent from dialogParent, and
 * message texts go through displayedText first.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>

#include "platform/AppTitle.h"

namespace platform {

QStringList nameFilters(const QString& barSeparatedFilter) {
    const QStringList parts = barSeparatedFilter.split('|');
    QStringList filters;
    // Parts are taken in pairs, and a last description without a pattern is dropped.
    // "Sound|*.wav;*.avi" becomes "Sound (*.wav *.avi)", while "Bitmaps (*.bmp)|*.bmp" stays
    // "Bitmaps (*.bmp)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(';', ' ');
        const QString suffix = " (" + patterns + ")";
        // A description that already ends with its patterns is kept as it is.
        filters.append(description.endsWith(suffix.trimmed()) ? description : description + suffix);
    }
    return filters;
}

bool namesItsOwnPatterns(const QString& barSeparatedFilter) {
    const QStringList parts = barSeparatedFilter.split('|');
    const QStringList filters = nameFilters(barSeparatedFilter);
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // A description that turns up unchanged among the finished filters needed no pattern list
        // added.
        if (filters.contains(parts[i].trimmed())) {
            return true;
        }
    }
    return false;
}

QString displayedText(const QString& text) {
    QString shown = text;
    // The pair CR LF has to be replaced first. In "\r\n\r\n" the middle two characters look like
    // LF CR; replacing those first would leave three line breaks instead of two.
    shown.replace("\r\n", "\n");
    shown.replace("\n\r", "\n");
    shown.replace('\r', '\n');
    return shown;
}

QWidget* dialogParent(QWidget* requested) {
    if (requested == nullptr || requested->isEnabled()) {
        return requested;
    }
    // The modal window is tried before the active one, as it is the one that takes input. When
    // neither is enabled the result is null, and a dialog without a parent has no disabled state
    // to take over.
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (candidate != nullptr && candidate->isEnabled()) {
            return candidate;
        }
    }
    return nullptr;
}

namespace {

// A small picture of the file under the pointer, beside the file list of the picture dialog.
void addPicturePreview(QFileDialog& dialog) {
    // The layout is a grid only when Qt draws the dialog itself; otherwise the dialog goes without
    // a preview.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) {
        return;
    }
    auto* preview = new QLabel(&dialog);
    preview->setObjectName("picturePreview");
    preview->setFixedSize(160, 120);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // Columns count from 0, so columnCount() names a new column to the right of the existing ones.
    grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
    // With `preview` as the context object the connection ends when the label is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) {
                         QImageReader reader(path);
                         const QSize size = reader.size();
                         // Only headers are read for the size; pictures too large to preview
                         // cheaply are skipped.
                         if (!size.isValid() || qint64(size.width()) * size.height() > 16'000'000) {
                             preview->clear();
                             return;
                         }
                         // The reader scales while it loads, keeping the proportions: 1000 × 2000
                         // becomes 60 × 120. Smaller pictures are enlarged to fit.
                         reader.setScaledSize(size.scaled(preview->size(), Qt::KeepAspectRatio));
                         const QImage image = reader.read();
                         preview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
                     });
}

QFileDialog::FileMode fileModeFor(const FileDialogRequest& request) {
    // For a save, `multiSelect` and `mustExist` have no effect.
    if (request.kind == FileDialogRequest::Kind::Save) {
        return QFileDialog::AnyFile;
    }
    // Qt has no mode that takes several files and names of missing ones: choosing several wins.
    if (request.multiSelect) {
        return QFileDialog::ExistingFiles;
    }
    return request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
}

}  // namespace

QList<QByteArray> QtDialogs::chooseFiles(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(dialogParent(parent));
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (!namesItsOwnPatterns(request.filter)) {
        // The pattern list after each name is for Qt's matching only: the list shows the names
        // as the windows give them ("*.mp3", "*.wav;*.avi").
        dialog.setOption(QFileDialog::HideNameFilterDetails);
    }
    // The index counts from 1, so 2 selects filters[1]; an index out of range leaves Qt's own
    // choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
    dialog.setFileMode(fileModeFor(request));
    if (request.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The caller decides about an existing file, also when it adds an extension itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (request.kind == FileDialogRequest::Kind::Picture) {
        // This must come before addPicturePreview: it makes Qt build its own widgets, and with
        // them the layout that the preview is added to.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        addPicturePreview(dialog);
    }
    QList<QByteArray> names;
    if (dialog.exec() != QDialog::Accepted) {
        return names;
    }
    for (const QString& name : dialog.selectedFiles()) {
        names.append(QFile::encodeName(name));
    }
    return names;
}

Answer QtDialogs::message(QWidget* parent, const QString& text, const QString& caption,
                          Buttons buttons) {
    QMessageBox box(
        QMessageBox::NoIcon, caption, displayedText(text),
        buttons == Buttons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
        dialogParent(parent));
    // Without this Qt would guess the format, and a text that looks like markup would be shown as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Ok) ? Answer::Ok : Answer::Cancel;
}

void QtDialogs::reportError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                    displayedText(text), QMessageBox::Ok, dialogParent(parent));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace platform
