// The module's tag entry (see ModuleTags.h): the tags FFmpeg's demuxers find in a container's
// headers (RIFF INFO lists, Vorbis comments, MP4 atoms, ID3 tags ahead of other formats) and
// the picture a container attaches to the sound.
extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <cstring>
#include <initializer_list>

#include "media/ModuleTags.h"
#include "media/ffmpeg/FfmpegDecoder.h"

namespace media {

namespace {

// The name FFmpeg gives the front cover among the kinds of pictures a tag may hold.
constexpr const char* kFrontCover = "Cover (front)";

// The first of `keys` that the container, else one of its sound streams, has a value for.
const char* valueOf(const AVFormatContext& format, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const AVDictionaryEntry* entry = av_dict_get(format.metadata, key, nullptr, 0)) {
            return entry->value;
        }
        for (unsigned i = 0; i < format.nb_streams; ++i) {
            const AVStream* stream = format.streams[i];
            if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
                continue;
            }
            if (const AVDictionaryEntry* entry = av_dict_get(stream->metadata, key, nullptr, 0)) {
                return entry->value;
            }
        }
    }
    return nullptr;
}

// At most kMaxTagTextBytes of `text`, cut before a UTF-8 sequence rather than inside it.
std::size_t boundedLength(const char* text) {
    std::size_t length = strnlen(text, kMaxTagTextBytes + 1);
    if (length > kMaxTagTextBytes) {
        length = kMaxTagTextBytes;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    return length;
}

// The front cover, else the first picture the container attaches; none larger than allowed.
const AVPacket* pictureOf(const AVFormatContext& format) {
    const AVPacket* chosen = nullptr;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream* stream = format.streams[i];
        const AVPacket& picture = stream->attached_pic;
        if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0 || picture.data == nullptr ||
            picture.size <= 0 || static_cast<std::size_t>(picture.size) > kMaxPictureBytes) {
            continue;
        }
        const AVDictionaryEntry* kind = av_dict_get(stream->metadata, "comment", nullptr, 0);
        if (kind != nullptr && std::strcmp(kind->value, kFrontCover) == 0) {
            return &picture;
        }
        if (chosen == nullptr) {
            chosen = &picture;
        }
    }
    return chosen;
}

}  // namespace

}  // namespace media

extern "C" __attribute__((visibility("default"))) int xingfan_read_ffmpeg_tags(
    int version, int fd, std::int64_t size, void* context, media::ModuleTagSink sink) {
    using namespace media;
    if (version != kTagModuleVersion || sink == nullptr) {
        return -1;
    }
    // The decoder takes its own duplicate; this one is only lent.
    FileHandle lent(fd, size);
    FfmpegDecoder decoder;
    const AVFormatContext* format = decoder.openContainer(lent);
    lent.release();
    if (format == nullptr) {
        return -1;
    }
    const auto text = [&](int field, std::initializer_list<const char*> keys) {
        if (const char* value = valueOf(*format, keys)) {
            sink(context, field, value, boundedLength(value));
        }
    };
    text(kModuleTagTitle, {"title"});
    text(kModuleTagArtist, {"artist", "album_artist"});
    text(kModuleTagAlbum, {"album"});
    text(kModuleTagTrack, {"track"});
    if (const AVPacket* picture = pictureOf(*format)) {
        sink(context, kModuleTagPicture, reinterpret_cast<const char*>(picture->data),
             static_cast<std::size_t>(picture->size));
    }
    return 0;
}
