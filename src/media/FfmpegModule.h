#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/AudioDecoder.h"

namespace media {

// The FFmpeg decoder, in a module loaded the first time a file needs it, so that a process
// that only plays MP3 never maps FFmpeg's libraries. The module stays loaded for the rest of
// the process. When it cannot be loaded, one line on stderr says why and every later request
// gets no decoder.
class FfmpegModule {
  public:
    // Looks for the module at each of `candidates` in turn.
    explicit FfmpegModule(std::vector<std::string> candidates = defaultLocations());

    // A new FFmpeg decoder, or null when the module cannot be loaded (reason in loadError()).
    std::unique_ptr<AudioDecoder> makeDecoder();
    const std::string& loadError() const { return loadError_; }

    // XINGFAN_FFMPEG_MODULE alone when set; else beside the executable, where an installation
    // puts it relative to the executable, and where the build made it.
    static std::vector<std::string> defaultLocations();

  private:
    bool load();

    std::vector<std::string> candidates_;
    DecoderModuleEntry entry_ = nullptr;
    bool tried_ = false;
    std::string loadError_;
};

}  // namespace media
