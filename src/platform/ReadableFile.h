#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

// The error of a file that is there but is no regular file: a FIFO, a device, a socket.
inline constexpr int kNotRegularFile = -1;

// A file opened for reading that cannot stall the player. The open does not wait for a writer
// on a FIFO or for a device, and only a regular file, or a link that ends at one, is accepted;
// a folder fails with EISDIR, anything else with kNotRegularFile. Once accepted, the descriptor
// reads as any blocking descriptor does.
class ReadableFile {
  public:
    // Opens `path`, bytes exactly as the file system has them.
    explicit ReadableFile(const QByteArray& path);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    // Hands the descriptor to the caller, who closes it.
    int release();
    // errno of the failure, kNotRegularFile, or 0 when open.
    int error() const { return error_; }
    QString reason() const { return failureReason(error_); }

    // The reason in words: the system's text, or "不是普通文件".
    static QString failureReason(int error);

  private:
    int fd_ = -1;
    int error_ = 0;
};

// The bytes of a small file, or why there are none.
struct SmallFile {
    QByteArray bytes;
    // 0, an error of ReadableFile, or EFBIG when the file holds more than the limit.
    int error = 0;
};

// Opens `path` (a name as the user sees it) through ReadableFile into `file`, for reading: the
// reason in words when it cannot be opened, else nothing.
QString openReadable(const QString& path, QFile& file);

// Reads all of `path` through ReadableFile, so that a FIFO or a device never keeps the caller
// waiting, when it holds at most `limit` bytes; a larger file is not read at all.
SmallFile readSmallFile(const QByteArray& path, qint64 limit);

}  // namespace platform
