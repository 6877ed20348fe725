/*
 * Reaches the FFmpeg module through two entry points, one that makes decoders and one that reads
 * tags. makeDecoder() and readTags() both pass through load(), which resolves the entries once and
 * keeps the outcome, good or bad. Tags come back through takeTag(), called by the module with the
 * caller's FileTags as its context.
 */
#include "media/FfmpegModule.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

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
    // The text ends at the first NUL or at the smaller of `size` and kMaxTagTextBytes, so bytes
    // without a terminator are not read past their end. Long text is cut, while a picture over its
    // limit is dropped whole.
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
    : module_("the FFmpeg decoder", kDecoderModuleEntry, std::move(candidates),
              "; only MP3 files will play") {}

std::vector<std::string> FfmpegModule::defaultLocations() {
    return LoadableModule::defaultLocations(kModuleFile, "XINGFAN_FFMPEG_MODULE");
}

std::vector<std::string> FfmpegModule::locationsFor(const std::filesystem::path& executable) {
    return LoadableModule::locationsFor(kModuleFile, executable);
}

bool FfmpegModule::load() {
    if (tried_) {
        return entry_ != nullptr;
    }
    tried_ = true;
    entry_ = reinterpret_cast<DecoderModuleEntry>(module_.entry());
    if (entry_ == nullptr) {
        loadError_ = module_.loadError();
        return false;
    }
    // May stay null: the decoder entry alone makes load() succeed, so readTags() checks this one
    // itself.
    tagsEntry_ = reinterpret_cast<TagModuleEntry>(module_.symbol(kTagModuleEntry));
    return true;
}

std::unique_ptr<AudioDecoder> FfmpegModule::makeDecoder() {
    if (!load()) {
        return nullptr;
    }
    // A null answer leaves load() successful, so a later call asks the module again.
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
