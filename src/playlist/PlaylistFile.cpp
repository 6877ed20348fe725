/*
 * Converts between playlist bytes and entries, and carries them between disk and the model.
 * Reading passes fixed-size chunks through the parser, whose views are copied into the model
 * before the next chunk overwrites the buffer. Writing runs the entries through the formatter,
 * which gathers them into blocks for a replacement file that is committed last. The quiet reader
 * returns its failure as a step and a code; ReadPlaylist turns that into the exception that the
 * writers raise directly.
 */
#include "playlist/PlaylistFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileNames.h"
#include "platform/ReadableFile.h"
#include "platform/ReplacementFile.h"
#include "playlist/PlaylistModel.h"

namespace playlist {

namespace {

constexpr char kEndMark = 26;
constexpr qsizetype kChunkSize = qsizetype{1} << 20;

[[noreturn]] void fail(const char* what, const QByteArray& path, int error) {
    throw FileError(QStringLiteral("%1“%2”：%3")
                        .arg(QString::fromUtf8(what), platform::displayText(path),
                             platform::ReadableFile::failureReason(error)));
}

// Closes a descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Names are bytes handed to the system as they are; a NUL inside would cut them short.
void checkName(const QByteArray& path) {
    if (path.isEmpty()) {
        fail("无法打开文件", path, ENOENT);
    }
    if (path.contains('\0')) {
        fail("无法打开文件", path, EINVAL);
    }
}

using EntryAt = std::function<QByteArrayView(qsizetype)>;

// The new file is written beside the old one and renamed over it: readers and a failed save only
// ever see the old file or the complete new one.
void writeEntries(const QByteArray& path, qsizetype count, const EntryAt& entryAt) {
    checkName(path);
    platform::ReplacementFile file(path);
    if (const int error = file.open()) {
        fail("无法创建文件", path, error);
    }
    // Turns a non-zero code from a write or from the commit into an exception, which leaves
    // writeEntries before any later step runs.
    auto check = [&](int error) {
        if (error != 0) {
            fail("无法写入文件", path, error);
        }
    };
    PlaylistFormatter formatter(
        [&](QByteArrayView block) { check(file.write(block.data(), block.size())); });
    for (qsizetype i = 0; i < count; ++i) {
        formatter.add(entryAt(i));
    }
    // The last partial block must reach the file before commit().
    formatter.finish();
    check(file.commit());
}

}  // namespace

FileError::FileError(const QString& text) : std::runtime_error(text.toStdString()) {}

bool PlaylistParser::feed(QByteArrayView chunk, std::vector<QByteArrayView>& out) {
    // Views from the previous call may point into joined_, so they end here.
    joined_.clear();
    if (ended_) {
        return false;
    }
    const char* base = chunk.data();
    const qsizetype size = chunk.size();
    qsizetype pos = 0;
    // The flag survives an empty chunk, since the byte after the CR has not been seen yet.
    if (skipLf_ && size > 0) {
        skipLf_ = false;
        if (base[0] == '\n') {
            pos = 1;
        }
    }
    const void* mark = size > pos ? std::memchr(base + pos, kEndMark, size_t(size - pos)) : nullptr;
    const qsizetype limit = mark ? static_cast<const char*>(mark) - base : size;

    while (pos < limit) {
        const void* found = std::memchr(base + pos, '\r', size_t(limit - pos));
        // With chunks "ab" and "c\rd", the first leaves "ab" in partial_; the second completes it
        // to "abc" and leaves "d" open.
        if (!found) {
            partial_.append(base + pos, limit - pos);
            lineOpen_ = true;
            break;
        }
        const qsizetype cr = static_cast<const char*>(found) - base;
        if (lineOpen_) {
            // The swap frees partial_ for the next cut line while joined_ keeps the bytes that the
            // view in `out` needs. A chunk completes at most one such line, so joined_ is not
            // overwritten within the call.
            joined_.swap(partial_);
            joined_.append(base + pos, cr - pos);
            partial_.clear();
            lineOpen_ = false;
            out.push_back(joined_);
        } else {
            out.push_back(QByteArrayView(base + pos, cr - pos));
        }
        pos = cr + 1;
        if (pos < limit) {
            if (base[pos] == '\n') {
                ++pos;
            }
        } else if (pos == size) {
            skipLf_ = true;  // the LF, if any, is the first byte of the next chunk
        }
    }
    if (mark) {
        finish(out);
        return false;
    }
    return true;
}

void PlaylistParser::finish(std::vector<QByteArrayView>& out) {
    ended_ = true;
    if (lineOpen_) {
        lineOpen_ = false;
        out.push_back(partial_);
    }
}

QList<QByteArray> parsePlaylist(QByteArrayView data) {
    PlaylistParser parser;
    std::vector<QByteArrayView> views;
    // feed() has already called finish() itself when it returns false.
    if (parser.feed(data, views)) {
        parser.finish(views);
    }
    QList<QByteArray> entries;
    entries.reserve(static_cast<qsizetype>(views.size()));
    for (const auto& view : views) {
        entries.append(view.toByteArray());
    }
    return entries;
}

// The block size is raised to at least 2, so that a CR LF pair fits into an empty block.
PlaylistFormatter::PlaylistFormatter(Sink sink, qsizetype blockSize)
    : sink_(std::move(sink)), blockSize_(std::max<qsizetype>(blockSize, 2)) {
    block_.reserve(std::min<qsizetype>(blockSize_, qsizetype{1} << 16));
}

// With a block size of 8, "abc" fills 5 bytes; "abcd" would need 6 more, so the first 5 go out and
// it starts a new block.
void PlaylistFormatter::add(QByteArrayView entry) {
    if (block_.size() + entry.size() + 2 > blockSize_) {
        finish();
        if (entry.size() + 2 > blockSize_) {
            // Too long for a block: the entry goes to the sink without being copied into block_,
            // and its CR LF opens the next block.
            sink_(entry);
            block_.append("\r\n", 2);
            return;
        }
    }
    block_.append(entry);
    block_.append("\r\n", 2);
}

void PlaylistFormatter::finish() {
    if (!block_.isEmpty()) {
        sink_(block_);
        // Resizing to 0 keeps the allocated buffer for the next block, where clear() would drop
        // it.
        block_.resize(0);
    }
}

QByteArray formatPlaylist(const QList<QByteArray>& entries) {
    QByteArray data;
    PlaylistFormatter formatter([&](QByteArrayView block) { data.append(block); });
    for (const auto& entry : entries) {
        formatter.add(entry);
    }
    formatter.finish();
    return data;
}

ReadFailure readPlaylistQuietly(const QByteArray& path, PlaylistModel& list) {
    if (path.isEmpty()) {
        return {"无法打开文件", ENOENT};
    }
    if (path.contains('\0')) {
        return {"无法打开文件", EINVAL};
    }
    platform::ReadableFile opened(path);
    if (!opened.isOpen()) {
        return {"无法打开文件", opened.error()};
    }
    // Takes over the descriptor, so that it is closed on each return below and when appending
    // throws.
    Descriptor file(opened.release());
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    PlaylistParser parser;
    std::vector<QByteArrayView> entries;
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), static_cast<size_t>(kChunkSize));
        if (got < 0) {
            // A signal interrupted the read before any data arrived; the same read is tried again.
            if (errno == EINTR) {
                continue;
            }
            return {"无法读取文件", errno};
        }
        entries.clear();
        if (got == 0) {
            parser.finish(entries);
            list.appendViews(entries);
            return {};
        }
        const bool more = parser.feed(QByteArrayView(chunk.constData(), got), entries);
        list.appendViews(entries);
        if (!more) {
            return {};
        }
    }
}

void ReadPlaylist(const QByteArray& path, PlaylistModel& list) {
    if (const ReadFailure failure = readPlaylistQuietly(path, list); failure.error != 0) {
        fail(failure.step, path, failure.error);
    }
}

void WritePlaylist(const QByteArray& path, const PlaylistModel& list) {
    writeEntries(path, list.count(), [&](qsizetype i) { return list.textView(int(i)); });
}

void WritePlaylist(const QByteArray& path, const QList<QByteArray>& entries) {
    writeEntries(path, entries.size(), [&](qsizetype i) { return QByteArrayView(entries[i]); });
}

bool listFileCanHold(QByteArrayView name) {
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == kEndMark; });
}

QByteArray withPlaylistExtension(const QByteArray& name) {
    return platform::isPlaylistName(name) ? name : name + ".QYL";
}

QByteArray trimmedParamLine(const QByteArray& paramLine) {
    qsizetype first = 0;
    qsizetype last = paramLine.size();
    // The cast matters where char is signed: bytes from 128 up, as in UTF-8 names, would otherwise
    // be negative and be trimmed as controls.
    auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (first < last && blankOrControl(paramLine.at(first))) {
        ++first;
    }
    while (last > first && blankOrControl(paramLine.at(last - 1))) {
        --last;
    }
    // For " a b\n", first is 1 and last is 4, which keeps "a b"; a line of blanks alone gives an
    // empty result.
    return paramLine.mid(first, last - first);
}

}  // namespace playlist
