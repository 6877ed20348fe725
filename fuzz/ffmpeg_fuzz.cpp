// Feeds arbitrary bytes to the FFmpeg decoder as the engine takes a file that is not MP3: the
// decoder's open (which probes within its budgets), and the decoder worked out as the engine
// uses it (DecoderWorkout.h). The decoder is the module's own code, built into this program.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "DecoderWorkout.h"
#include "FuzzFile.h"
#include "media/MediaDevice.h"
#include "media/ffmpeg/FfmpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const media::FileHandle file = fuzzing::memoryFile(data, size);
    if (!file.valid()) {
        return 0;
    }
    media::FfmpegDecoder decoder;
    if (decoder.open(file) != media::kOk) {
        return 0;
    }
    const std::int64_t target = fuzzing::seekTarget(data, size, decoder.estimatedFrames());
    if (const char* broken = fuzzing::workOut(decoder, target, (size & 1) != 0, false)) {
        std::fprintf(stderr, "FFmpeg decoder: %s\n", broken);
        std::abort();
    }
    return 0;
}
