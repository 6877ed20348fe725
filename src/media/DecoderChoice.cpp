/*
 * Opens the file once and offers that handle to the MPEG decoder first, when the choice allows it,
 * then to FFmpeg, whose verdict is final.
 */
#include "media/DecoderChoice.h"

#include "media/FfmpegModule.h"
#include "media/MediaDevice.h"
#include "media/MediaFile.h"
#include "media/Mp3Decoder.h"

namespace media {

int openDecoder(const std::string& path, DecoderChoice choice, FfmpegModule& ffmpeg,
                std::unique_ptr<AudioDecoder>& out, std::string& why) {
    FileHandle file;
    if (const int code = openMediaFile(path, file, why); code != kOk) {
        return code;
    }
    if (choice == DecoderChoice::ByContent) {
        auto mp3 = std::make_unique<Mp3Decoder>();
        if (mp3->open(file) == kOk) {
            out = std::move(mp3);
            return kOk;
        }
        // Stays in `why` even if FFmpeg then succeeds, so only the return code tells success from
        // failure.
        why = mp3->errorText();
    }
    // Null when FFmpeg cannot be loaded.
    auto other = ffmpeg.makeDecoder();
    if (!other) {
        why = ffmpeg.loadError();
        return kErrExtensionNotFound;
    }
    if (const int code = other->open(file); code != kOk) {
        why = other->errorText();
        return code;
    }
    out = std::move(other);
    return kOk;
}

}  // namespace media
