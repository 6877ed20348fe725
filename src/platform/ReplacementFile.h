#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// A new file written beside the one it is to replace and put in its place in one step, so that
// readers and a failed or interrupted write only ever see the old file or the complete new one.
//
// The new bytes go to a hidden temporary file in the target's folder, named
// ".xingfan-<pid>-<random>.tmp" and locked (flock) by the writer for as long as it lives; a
// crash leaves it behind, and removeStaleTemporaryFiles() tells it from one being written.
class ReplacementFile {
  public:
    // The file that replaces `path`. When `path` is a symbolic link, the link is followed to
    // its end, even an end that does not exist yet, and that file is replaced: the link stays.
    explicit ReplacementFile(const QByteArray& path);
    // Removes the temporary file unless it has been committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The file that commit() replaces.
    const QByteArray& target() const { return target_; }
    // Creates the temporary file; it gets the mode of the file it replaces. An existing file
    // that this process may not write is not replaced: EACCES (or the errno of the check).
    // 0 or the errno.
    int open();
    // Writes all of `data`. 0 or the errno.
    int write(const char* data, qsizetype size);
    // Flushes the data to the disk and puts the file in the target's place. 0 or the errno; on
    // failure the target is as it was.
    int commit();

  private:
    QByteArray target_;
    int resolveError_ = 0;
    QByteArray temporary_;
    int fd_ = -1;
};

// Removes from `folder` the temporary files of writers that are gone: files named as
// ReplacementFile names them whose process no longer runs and whose lock nobody holds. Every
// other file stays. Returns the names removed.
QStringList removeStaleTemporaryFiles(const QString& folder);

}  // namespace platform
