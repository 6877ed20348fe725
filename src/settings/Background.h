#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace settings {

// The main window's background picture and its file, qyl.bmp in the player's data folder: loaded
// at start-up, replaced by the user's choice, saved at exit whether shown or not. The user
// shows or hides it; hidden, it stays loaded.
class Background {
  public:
    // `builtIn` is shown until a file has loaded; `file` is where the picture is kept.
    explicit Background(QImage builtIn, QString file = defaultFile());
    // The same, with the built-in picture made the first time it is needed: a start whose file
    // loads never makes it.
    explicit Background(std::function<QImage()> makeBuiltIn, QString file = defaultFile());
    static QString defaultFile();
    // Whether load() would take a picture from `file`. Reads only.
    static bool loads(const QString& file);

    const QImage& picture() const;
    bool shown() const { return shown_; }
    // A file was there at start-up but did not load: the exit leaves it as it is until the
    // user chooses another picture.
    bool keepsFile() const { return keepFile_; }

    void setShown(bool shown);
    void toggleShown() { setShown(!shown_); }
    // Start-up: the picture of the file. A missing file is the first run and leaves the
    // built-in picture. One that is there but does not load (a picture on a share that is not
    // mounted, a file another program is writing, a damaged one) leaves it too, is named on
    // stderr and is kept. Never raises.
    void load();
    // The picture of the file the user chose. Only Windows bitmaps load: anything else raises
    // PictureError and the picture stays as it was.
    void choose(const QString& file);
    // Writes the picture to the file, whole or not at all, unless the file is kept. Raises
    // PictureError.
    void save() const;

    // Told after each change of the picture or of whether it is shown: the window shows it.
    std::function<void()> onChange;

  private:
    void changed();

    // Until a picture is there, what makes the built-in one.
    mutable std::function<QImage()> makeBuiltIn_;
    mutable QImage picture_;
    const QString file_;
    bool shown_ = true;
    bool keepFile_ = false;
};

}  // namespace settings
