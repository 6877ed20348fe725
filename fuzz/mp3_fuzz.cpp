// Feeds arbitrary bytes to the MP3 path as the engine takes a file: the sniffer, the decoder's
// open, and the decoder worked out as the engine uses it (DecoderWorkout.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "DecoderWorkout.h"
#include "FuzzFile.h"
#include "media/MediaDevice.h"
#include "media/Mp3Decoder.h"
#include "media/MpegSniffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const media::FileHandle file = fuzzing::memoryFile(data, size);
    if (!file.valid()) {
        return 0;
    }
    media::findMpegAudio(file);
    media::Mp3Decoder decoder;
    if (decoder.open(file) != media::kOk) {
        return 0;
    }
    const std::int64_t target = fuzzing::seekTarget(data, size, decoder.estimatedFrames());
    if (const char* broken = fuzzing::workOut(decoder, target, (size & 1) != 0, true)) {
        std::fprintf(stderr, "MP3 decoder: %s\n", broken);
        std::abort();
    }
    return 0;
}
