#include "media/FfmpegModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "media/ModuleFile.h"

namespace media {

namespace {

constexpr const char* kModuleFile = "xingfan-ffmpeg.so";

// Takes what the module hands over, bounded again: the module may be older or newer than we are.
void takeTag(void* context, int field, const char* bytes, std::size_t size) {
    auto& tags = *static_cast<FileTags*>(context);
    if (bytes == nullptr) {
        return;
    }
    if (field == kModuleTagPicture) {
        if (size <= kMaxPictureBytes) {
            tags.picture.assign(bytes, size);
        }
        return;
    }
    std::string text(bytes, strnlen(bytes, std::min(size, kMaxTagTextBytes)));
    switch (field) {
        case kModuleTagTitle:
            tags.title = std::move(text);
            break;
        case kModuleTagArtist:
            tags.artist = std::move(text);
            break;
        case kModuleTagAlbum:
            tags.album = std::move(text);
            break;
        case kModuleTagTrack:
            tags.track = std::move(text);
            break;
        default:
            break;
    }
}

}  // namespace

FfmpegModule::FfmpegModule(std::vector<std::string> candidates)
    : candidates_(std::move(candidates)) {}

std::vector<std::string> FfmpegModule::defaultLocations() {
    if (const char* forced = std::getenv("XINGFAN_FFMPEG_MODULE");
        forced != nullptr && *forced != '\0') {
        return {forced};
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return locationsFor(exe);
}

std::vector<std::string> FfmpegModule::locationsFor(const std::filesystem::path& executable) {
    std::vector<std::string> places{
        (executable.parent_path() / XF_FFMPEG_MODULE_FROM_BINDIR / kModuleFile)
            .lexically_normal()
            .string()};
    // The build tree only serves a program that runs from inside it: a copied or installed
    // player must never load what someone may have put where a build once was.
    std::error_code error;
    const std::filesystem::path tree = std::filesystem::canonical(XF_BUILD_TREE, error);
    const auto [treeEnd, exeAt] =
        std::mismatch(tree.begin(), tree.end(), executable.begin(), executable.end());
    if (!error && treeEnd == tree.end() && exeAt != executable.end()) {
        places.emplace_back(XF_FFMPEG_MODULE_BUILT);
    }
    return places;
}

bool FfmpegModule::load() {
    if (tried_) {
        return entry_ != nullptr;
    }
    tried_ = true;
    std::string reasons;
    const auto note = [&reasons](const std::string& reason) {
        reasons += (reasons.empty() ? "" : "; ") + reason;
    };
    for (const auto& place : candidates_) {
        if (::access(place.c_str(), F_OK) != 0) {
            continue;
        }
        std::string why;
        if (!moduleFileIsSafe(place, why)) {
            note("refused " + place + ": " + why);
            continue;
        }
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* error = ::dlerror();
            note(error != nullptr ? error : place);
            continue;
        }
        entry_ = reinterpret_cast<DecoderModuleEntry>(::dlsym(module, kDecoderModuleEntry));
        if (entry_ != nullptr) {
            tagsEntry_ = reinterpret_cast<TagModuleEntry>(::dlsym(module, kTagModuleEntry));
            if (!reasons.empty()) {
                std::fprintf(stderr, "xingfan-player: FFmpeg decoder loaded from %s (%s)\n",
                             place.c_str(), reasons.c_str());
            }
            return true;
        }
        note(place + " has no decoder entry");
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

bool FfmpegModule::readTags(const FileHandle& file, FileTags& tags) {
    return load() && tagsEntry_ != nullptr &&
           tagsEntry_(kTagModuleVersion, file.fd(), file.size(), &tags, &takeTag) == 0;
}

}  // namespace media
