#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/AudioDecoder.h"

struct mpg123_handle_struct;

namespace media {

// MPEG audio through libmpg123: gapless (the encoder's delay and padding are not heard), seeks
// exact to the frame through its frame index, mono heard on both speakers. It reads through our
// own descriptor, starting at the first frame that findMpegAudio() found, so ID3v2 tags of any
// size are never read and nothing but MPEG audio is ever taken for it.
class Mp3Decoder final : public AudioDecoder {
  public:
    Mp3Decoder() = default;
    ~Mp3Decoder() override;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    const char* name() const override { return "mpg123"; }
    int open(const FileHandle& file) override;
    int sampleRate() const override { return rate_; }
    std::int64_t estimatedFrames() const override {
        return knownEnd_ >= 0 ? knownEnd_ : estimatedFrames_;
    }
    // Scans the frame headers to the end, once, unless the frames were decoded that far.
    void confirmLength(std::int64_t frame) override;
    const std::string& errorText() const override { return error_; }
    void seek(std::int64_t frame) override;
    bool decode(std::vector<float>& out) override;
    std::int64_t nextFrame() const override { return nextFrame_; }

  private:
    int refuse(const std::string& why);
    // Decodes into `out` until at least one frame came or the stream ended.
    bool decodeSome(std::vector<float>& out);
    // Whether the output format announced now is still the one the stream began with.
    bool keepsItsFormat();
    void release();

    static ssize_t readCallback(void* self, void* into, std::size_t bytes);
    // Fills `into` from the window of the file read last, reading a new window when needed.
    ssize_t readBuffered(void* into, std::size_t bytes);
    static off_t seekCallback(void* self, off_t offset, int whence);

    mpg123_handle_struct* handle_ = nullptr;
    FileHandle file_;
    // The stream libmpg123 sees: the file from its first frame on.
    std::int64_t base_ = 0;
    std::int64_t offset_ = 0;
    // libmpg123 asks for a few hundred bytes at a time: the file is read in large windows, so
    // that playing costs a read every second or so instead of one a frame.
    std::vector<unsigned char> window_;
    std::int64_t windowStart_ = 0;  // offset in the stream; window_ holds what was read there
    std::string error_;
    int rate_ = 0;
    std::int64_t estimatedFrames_ = 0;
    std::int64_t nextFrame_ = 0;
    // Frames known to exist: the furthest the decoding has come.
    std::int64_t decodedUpTo_ = 0;
    // Where the sound ends, once decoding met the end or a scan found it; -1 until then.
    std::int64_t knownEnd_ = -1;
    bool ended_ = false;
    // libmpg123 is not where nextFrame_ says (after a scan): the next decode seeks first.
    bool lost_ = false;
    // The frames decoded while open() checked that the file holds sound.
    std::vector<float> pending_;
};

}  // namespace media
