/*
 * Holds one picture that comes from a maker run on demand, from the file or from the user's
 * choice, and calls onChange after each replacement. Whatever sets picture_ from a file must also
 * drop makeBuiltIn_, or the next picture() would run it and overwrite the loaded image. keepFile_
 * ties load() to save(): a failed load sets it, a successful choose() clears it.
 */
#include "settings/Background.h"

#include <QFileInfo>
#include <utility>

#include "platform/Paths.h"
#include "settings/BackgroundFile.h"
#include "settings/BitmapFile.h"

namespace settings {

namespace {

bool isThere(const QString& path) {
    const QFileInfo file(path);
    // A link whose end is gone is something there all the same.
    return file.exists() || file.isSymLink();
}

}  // namespace

Background::Background(QImage builtIn, QString file)
    : picture_(std::move(builtIn)), file_(std::move(file)) {}

Background::Background(std::function<QImage()> makeBuiltIn, QString file)
    : makeBuiltIn_(std::move(makeBuiltIn)), file_(std::move(file)) {}

const QImage& Background::picture() const {
    if (makeBuiltIn_) {
        // The maker is emptied as it is taken, so later calls return the stored picture.
        picture_ = std::exchange(makeBuiltIn_, nullptr)();
    }
    return picture_;
}

QString Background::defaultFile() {
    return backgroundFileIn(platform::Paths::dataDir());
}

bool Background::loads(const QString& file) {
    if (!isThere(file)) {
        return false;
    }
    try {
        loadBitmapFile(file);
    } catch (const PictureError&) {
        return false;
    }
    return true;
}

void Background::setShown(bool shown) {
    shown_ = shown;
    changed();
}

void Background::load() {
    if (!isThere(file_)) {
        return;
    }
    try {
        picture_ = loadBitmapFile(file_);
        makeBuiltIn_ = nullptr;
    } catch (const PictureError& e) {
        keepFile_ = true;
        qWarning("xingfan-player: %s，仍用内置的背景图", e.what());
        return;
    }
    changed();
}

void Background::choose(const QString& file) {
    // A refused file raises here, before the maker or keepFile_ is touched.
    picture_ = loadBitmapFile(file);
    makeBuiltIn_ = nullptr;
    keepFile_ = false;
    changed();
}

void Background::save() const {
    if (!keepFile_) {
        // picture() rather than picture_, which is still null if nobody has asked for the built-in
        // picture.
        saveBitmapFile(picture(), file_);
    }
}

void Background::changed() {
    if (onChange) {
        onChange();
    }
}

}  // namespace settings
