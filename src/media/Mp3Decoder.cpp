#include "media/Mp3Decoder.h"

#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "media/MediaDevice.h"
#include "media/MpegSniffer.h"

namespace media {

namespace {

// Bytes of garbage libmpg123 may skip to find the next frame inside a damaged stream.
constexpr long kResyncLimit = 16 * 1024;
// Frames decoded ahead of a seek target, so that the sound is exact from the first frame on: a
// layer III frame may take its data from up to 511 bytes back, which is nine of the smallest
// MPEG-1 frames (libmpg123's default of two is too few for quiet stretches of a VBR file).
constexpr long kSeekPreframes = 12;
constexpr std::size_t kBlockFrames = 4096;
constexpr std::size_t kReadWindow = 16 * 1024;

}  // namespace

Mp3Decoder::~Mp3Decoder() {
    release();
}

void Mp3Decoder::release() {
    if (handle_ != nullptr) {
        mpg123_delete(handle_);
        handle_ = nullptr;
    }
    file_.reset();
}

int Mp3Decoder::refuse(const std::string& why) {
    error_ = why;
    release();
    return kErrExtensionNotFound;
}

ssize_t Mp3Decoder::readCallback(void* self, void* into, std::size_t bytes) {
    auto* decoder = static_cast<Mp3Decoder*>(self);
    const ssize_t got = decoder->readBuffered(into, bytes);
    if (got > 0) {
        decoder->offset_ += got;
    }
    return got;
}

ssize_t Mp3Decoder::readBuffered(void* into, std::size_t bytes) {
    const auto inWindow = [this] {
        return offset_ >= windowStart_ &&
               offset_ < windowStart_ + static_cast<std::int64_t>(window_.size());
    };
    if (!inWindow()) {
        if (bytes >= kReadWindow) {
            return readAt(file_.fd(), into, bytes, base_ + offset_);
        }
        // A read at the end of the file leaves the window empty, so that a file that grows is
        // read again there.
        window_.resize(kReadWindow);
        const ssize_t got = readAt(file_.fd(), window_.data(), kReadWindow, base_ + offset_);
        window_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        windowStart_ = offset_;
        if (got <= 0) {
            return got;
        }
    }
    const auto from = static_cast<std::size_t>(offset_ - windowStart_);
    const std::size_t count = std::min(bytes, window_.size() - from);
    std::memcpy(into, window_.data() + from, count);
    return static_cast<ssize_t>(count);
}

off_t Mp3Decoder::seekCallback(void* self, off_t offset, int whence) {
    auto* decoder = static_cast<Mp3Decoder*>(self);
    std::int64_t target = offset;
    if (whence == SEEK_CUR) {
        target += decoder->offset_;
    } else if (whence == SEEK_END) {
        target += decoder->file_.size() - decoder->base_;
    } else if (whence != SEEK_SET) {
        return -1;
    }
    if (target < 0) {
        return -1;
    }
    decoder->offset_ = target;
    return static_cast<off_t>(target);
}

int Mp3Decoder::open(const FileHandle& file) {
    release();
    pending_.clear();
    nextFrame_ = decodedUpTo_ = 0;
    knownEnd_ = -1;
    ended_ = lost_ = false;
    const std::optional<std::int64_t> first = findMpegAudio(file);
    if (!first) {
        return refuse("not MPEG audio");
    }
    file_ = file.duplicate();
    if (!file_.valid()) {
        return refuse(std::strerror(errno));
    }
    base_ = *first;
    offset_ = 0;
    window_.clear();
    windowStart_ = 0;

    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int code = MPG123_OK;
    handle_ = mpg123_new(nullptr, &code);
    if (handle_ == nullptr) {
        return refuse(mpg123_plain_strerror(code));
    }
    // One stream, one output format, never resampled: a stream whose header changes seriously
    // midway (rate, layer, channels: files stitched together) ends where the change comes, both
    // when decoding and when scanning for the length, and so does a stream at the end that its
    // Info frame announces.
    mpg123_param(handle_, MPG123_FLAGS,
                 MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0);
    mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0);
    mpg123_param(handle_, MPG123_RESYNC_LIMIT, kResyncLimit, 0);
    mpg123_param(handle_, MPG123_PREFRAMES, kSeekPreframes, 0);
    // Float stereo at whatever rate the file has; every rate stays allowed, so that the output
    // is always the stream's own rate and no conversion ever runs.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i) {
        mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if (mpg123_replace_reader_handle(handle_, &readCallback, &seekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, this) != MPG123_OK) {
        return refuse(mpg123_strerror(handle_));
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) {
        return refuse(mpg123_strerror(handle_));
    }
    if (rate <= 0 || channels != 2 || encoding != MPG123_ENC_FLOAT_32) {
        return refuse("unexpected output format");
    }
    rate_ = static_cast<int>(rate);
    if (!decodeSome(pending_)) {
        return refuse("no sound could be decoded");
    }
    decodedUpTo_ = static_cast<std::int64_t>(pending_.size() / 2);
    const off_t length = mpg123_length(handle_);
    estimatedFrames_ = std::max<std::int64_t>(length > 0 ? length : 0, decodedUpTo_);
    return kOk;
}

bool Mp3Decoder::keepsItsFormat() {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    return mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK && rate == rate_ &&
           channels == 2 && encoding == MPG123_ENC_FLOAT_32;
}

bool Mp3Decoder::decodeSome(std::vector<float>& out) {
    const std::size_t base = out.size();
    while (!ended_) {
        out.resize(base + 2 * kBlockFrames);
        std::size_t bytes = 0;
        const int code = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out.data() + base),
                                     2 * kBlockFrames * sizeof(float), &bytes);
        out.resize(base + 2 * (bytes / (2 * sizeof(float))));
        if (code == MPG123_NEW_FORMAT) {
            // What came before the news is still in the old format; anything after it is not
            // ours to play.
            ended_ = !keepsItsFormat();
        } else if (code != MPG123_OK) {
            // A damaged stream ends where libmpg123 gives up on it.
            ended_ = true;
            if (code != MPG123_DONE) {
                error_ = mpg123_strerror(handle_);
            }
        }
        if (out.size() > base) {
            return true;
        }
    }
    return false;
}

bool Mp3Decoder::decode(std::vector<float>& out) {
    if (lost_) {
        seek(nextFrame_);
    }
    if (!pending_.empty()) {
        out.insert(out.end(), pending_.begin(), pending_.end());
        nextFrame_ += static_cast<std::int64_t>(pending_.size() / 2);
        pending_.clear();
        return true;
    }
    const std::size_t base = out.size();
    if (!decodeSome(out)) {
        if (knownEnd_ < 0 || nextFrame_ < knownEnd_) {
            knownEnd_ = nextFrame_;
        }
        return false;
    }
    nextFrame_ += static_cast<std::int64_t>((out.size() - base) / 2);
    decodedUpTo_ = std::max(decodedUpTo_, nextFrame_);
    return true;
}

void Mp3Decoder::confirmLength(std::int64_t frame) {
    if (handle_ == nullptr || knownEnd_ >= 0 || frame <= decodedUpTo_) {
        return;
    }
    // Reads every frame header once; the scan leaves libmpg123 at the start of a frame, not at
    // our frame, so the next decode() or seek() finds its place again.
    const int scanned = mpg123_scan(handle_);
    pending_.clear();
    lost_ = true;
    const off_t length = mpg123_length(handle_);
    if (scanned == MPG123_OK && length >= 0) {
        knownEnd_ = std::max<std::int64_t>(length, decodedUpTo_);
    }
}

void Mp3Decoder::seek(std::int64_t frame) {
    if (handle_ == nullptr || (frame == nextFrame_ && !ended_ && !lost_)) {
        return;
    }
    // Beyond what was decoded, the end is found before the frame is looked for: libmpg123 is
    // never sent past the end of the sound.
    confirmLength(frame);
    pending_.clear();
    lost_ = false;
    if (knownEnd_ >= 0 && frame >= knownEnd_) {
        // Never looked for: past the end, libmpg123 would only chase frames that are not there.
        ended_ = true;
        nextFrame_ = knownEnd_;
        return;
    }
    ended_ = false;
    const off_t reached = mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET);
    if (reached < 0) {
        // A stream too damaged to find the frame: nothing more to play.
        ended_ = true;
        nextFrame_ = frame;
        return;
    }
    nextFrame_ = reached;
}

}  // namespace media
