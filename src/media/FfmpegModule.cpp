#include "media/FfmpegModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace media {

namespace {

constexpr const char* kModuleFile = "xingfan-ffmpeg.so";

}  // namespace

FfmpegModule::FfmpegModule(std::vector<std::string> candidates)
    : candidates_(std::move(candidates)) {}

std::vector<std::string> FfmpegModule::defaultLocations() {
    if (const char* forced = std::getenv("XINGFAN_FFMPEG_MODULE");
        forced != nullptr && *forced != '\0') {
        return {forced};
    }
    std::vector<std::string> places;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.push_back((exe.parent_path() / kModuleFile).string());
        places.push_back((exe.parent_path() / XF_FFMPEG_MODULE_FROM_BINDIR / kModuleFile)
                             .lexically_normal()
                             .string());
    }
    places.emplace_back(XF_FFMPEG_MODULE_BUILT);
    return places;
}

bool FfmpegModule::load() {
    if (tried_) {
        return entry_ != nullptr;
    }
    tried_ = true;
    std::string reasons;
    for (const auto& place : candidates_) {
        if (::access(place.c_str(), F_OK) != 0) {
            continue;
        }
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = ::dlerror();
            reasons += (reasons.empty() ? "" : "; ") + std::string(why ? why : place);
            continue;
        }
        entry_ = reinterpret_cast<DecoderModuleEntry>(::dlsym(module, kDecoderModuleEntry));
        if (entry_ != nullptr) {
            return true;
        }
        reasons += (reasons.empty() ? "" : "; ") + place + " has no decoder entry";
        ::dlclose(module);
    }
    loadError_ = reasons.empty() ? std::string("no ") + kModuleFile + " found" : reasons;
    std::fprintf(stderr,
                 "xingfan-player: cannot load the FFmpeg decoder (%s); only MP3 files will "
                 "play\n",
                 loadError_.c_str());
    return false;
}

std::unique_ptr<AudioDecoder> FfmpegModule::makeDecoder() {
    if (!load()) {
        return nullptr;
    }
    std::unique_ptr<AudioDecoder> decoder(entry_(kDecoderModuleVersion));
    if (!decoder) {
        loadError_ = "the FFmpeg decoder module was built for another version of the player";
    }
    return decoder;
}

}  // namespace media
