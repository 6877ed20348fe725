// Feeds arbitrary bytes to the FFmpeg module as the player takes a file that is not MP3: its
// tag entry, as the desktop's media controls read the tags; the decoder's open (which probes
// within its budgets); and the decoder worked out as the engine uses it (DecoderWorkout.h). The
// module's own code is built into this program.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DecoderWorkout.h"
#include "FuzzFile.h"
#include "media/MediaDevice.h"
#include "media/ModuleTags.h"
#include "media/ffmpeg/FfmpegDecoder.h"

extern "C" int xingfan_read_ffmpeg_tags(int version, int fd, std::int64_t size, void* context,
                                        media::ModuleTagSink sink);

namespace {

// Every value the tag entry hands over must keep its bounds; its bytes are all read, so that the
// sanitizers see a value that is not what it claims to be.
void checkTag(void* context, int field, const char* bytes, std::size_t size) {
    auto& sum = *static_cast<unsigned*>(context);
    const std::size_t limit =
        field == media::kModuleTagPicture ? media::kMaxPictureBytes : media::kMaxTagTextBytes;
    if (bytes == nullptr || size > limit ||
        (field != media::kModuleTagPicture && std::memchr(bytes, '\0', size) != nullptr)) {
        std::fprintf(stderr, "FFmpeg tags: field %d out of bounds (%zu bytes)\n", field, size);
        std::abort();
    }
    for (std::size_t i = 0; i < size; ++i) {
        sum += static_cast<unsigned char>(bytes[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const media::FileHandle file = fuzzing::memoryFile(data, size);
    if (!file.valid()) {
        return 0;
    }
    unsigned sum = 0;
    xingfan_read_ffmpeg_tags(media::kTagModuleVersion, file.fd(), file.size(), &sum, &checkTag);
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
