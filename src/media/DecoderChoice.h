#pragma once

#include <memory>
#include <string>

#include "media/AudioDecoder.h"

namespace media {

class FfmpegModule;

// Which decoders may read a file: by content (libmpg123 for MPEG audio, FFmpeg for the rest
// and for what libmpg123 refuses), or FFmpeg alone (for tests that hold both to the same rules).
enum class DecoderChoice { ByContent, FfmpegOnly };

// Opens `path` and the decoder its content calls for. kOk with the decoder; kErrFileNotFound
// or kErrExtensionNotFound with the reason in `why`.
int openDecoder(const std::string& path, DecoderChoice choice, FfmpegModule& ffmpeg,
                std::unique_ptr<AudioDecoder>& out, std::string& why);

}  // namespace media
