#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/FileHandle.h"

namespace media {

// Turns one media file into interleaved stereo float frames at the file's own rate. Frames are
// counted from the start of the sound, so seeking and the end are exact to the frame.
// Not thread-safe: one thread at a time (the GUI thread between sessions, the decoder thread
// during one).
class AudioDecoder {
  public:
    virtual ~AudioDecoder() = default;

    // Short name for messages and tests: "mpg123" or "ffmpeg".
    virtual const char* name() const = 0;

    // Reads the regular file behind `file` (the decoder takes its own duplicate). kOk, or
    // kErrExtensionNotFound when it holds no sound this decoder reads, with the reason in
    // errorText(). Accepts or refuses within a bounded amount of reading and time. The file must
    // yield at least one frame of sound to count as audio.
    virtual int open(const FileHandle& file) = 0;

    virtual int sampleRate() const = 0;
    // The file's own idea of the length, in frames; the true end is known when decode() meets it
    // (or once confirmLength() has found it).
    virtual std::int64_t estimatedFrames() const = 0;
    // Called before a seek to `frame`: when the decoder cannot vouch for the length that far, it
    // finds the true end first (at worst by reading through the whole file once), so that
    // estimatedFrames() no longer promises frames the file does not hold. Decoders whose estimate
    // is their best word leave it as it is.
    virtual void confirmLength(std::int64_t frame) = 0;
    // The library's or the system's words for the last failure.
    virtual const std::string& errorText() const = 0;

    // Makes the next decode() start exactly at `frame`. A frame at or past an end the decoder
    // knows of is never looked for: the next decode() reports the end, and nextFrame() is that
    // end.
    virtual void seek(std::int64_t frame) = 0;
    // Appends the next block of frames to `out` (two floats a frame); false at the end.
    virtual bool decode(std::vector<float>& out) = 0;
    // The frame number of the first frame the next decode() gives.
    virtual std::int64_t nextFrame() const = 0;
};

// The loadable module's one entry point: a new FFmpeg decoder, or null when the module was
// built against another version of this interface.
inline constexpr int kDecoderModuleVersion = 2;
inline constexpr const char* kDecoderModuleEntry = "xingfan_new_ffmpeg_decoder";
using DecoderModuleEntry = AudioDecoder* (*)(int version);

}  // namespace media
