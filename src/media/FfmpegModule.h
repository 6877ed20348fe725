#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "media/AudioDecoder.h"
#include "media/LoadableModule.h"
#include "media/ModuleTags.h"

namespace media {

// The FFmpeg decoder, in a module loaded the first time a file needs it, so that a process
// that only plays MP3 never maps FFmpeg's libraries. The module stays loaded for the rest of
// the process. A module file that others could have changed, or that is cut short, is never
// loaded. When no module can be loaded, one line on stderr says why and every later request
// gets no decoder.
class FfmpegModule {
  public:
    // Looks for the module at each of `candidates` in turn.
    explicit FfmpegModule(std::vector<std::string> candidates = defaultLocations());

    // A new FFmpeg decoder, or null when the module cannot be loaded (reason in loadError()).
    std::unique_ptr<AudioDecoder> makeDecoder();
    const std::string& loadError() const { return loadError_; }
    // Adds the tags of the container of `file` to `tags`; false when the module cannot be
    // loaded, has no tag entry, or cannot read the container.
    bool readTags(const FileHandle& file, FileTags& tags);
    // Whether the module has been looked for.
    bool triedLoading() const { return tried_; }

    // XINGFAN_FFMPEG_MODULE alone when set; else locationsFor() the running executable.
    static std::vector<std::string> defaultLocations();
    // Where an installation puts the module relative to `executable` (a canonical path), and
    // where this build made it when `executable` lies inside the build tree.
    static std::vector<std::string> locationsFor(const std::filesystem::path& executable);

  private:
    bool load();

    LoadableModule module_;
    DecoderModuleEntry entry_ = nullptr;
    // Null for a module that reads no tags.
    TagModuleEntry tagsEntry_ = nullptr;
    bool tried_ = false;
    std::string loadError_;
};

}  // namespace media
