#include "media/TagReader.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "media/FfmpegModule.h"
#include "media/MediaDevice.h"
#include "media/MediaFile.h"
#include "media/MpegSniffer.h"

namespace media {

namespace {

std::string bounded(const char* text, std::size_t size, std::size_t limit) {
    if (text == nullptr) {
        return {};
    }
    // Stops at the first NUL: mpg123 strings carry their terminator inside their fill.
    const std::size_t length = strnlen(text, std::min(size, limit));
    return std::string(text, length);
}

std::string fromString(const mpg123_string* text) {
    return text != nullptr ? bounded(text->p, text->fill, kMaxTagTextBytes) : std::string();
}

// Version 1 fields are fixed-size and carry no encoding: taken as Latin-1, the common case.
std::string fromLatin1(const char* field, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size && field[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

void readVersion2(const mpg123_id3v2& tag, FileTags& tags) {
    tags.title = fromString(tag.title);
    tags.artist = fromString(tag.artist);
    tags.album = fromString(tag.album);
    for (std::size_t i = 0; i < tag.texts; ++i) {
        if (std::memcmp(tag.text[i].id, "TRCK", 4) == 0) {
            tags.track = fromString(&tag.text[i].text);
        }
    }
    const mpg123_picture* chosen = nullptr;
    for (std::size_t i = 0; i < tag.pictures; ++i) {
        const mpg123_picture& picture = tag.picture[i];
        if (picture.data == nullptr || picture.size == 0 || picture.size > kMaxPictureBytes) {
            continue;
        }
        if (chosen == nullptr || (picture.type == mpg123_id3_pic_front_cover &&
                                  chosen->type != mpg123_id3_pic_front_cover)) {
            chosen = &picture;
        }
    }
    if (chosen != nullptr) {
        tags.picture.assign(reinterpret_cast<const char*>(chosen->data), chosen->size);
        tags.pictureMimeType = fromString(&chosen->mime_type);
    }
}

void readVersion1(const mpg123_id3v1& tag, FileTags& tags) {
    if (std::memcmp(tag.tag, "TAG", 3) != 0) {
        return;
    }
    tags.title = fromLatin1(tag.title, sizeof tag.title);
    tags.artist = fromLatin1(tag.artist, sizeof tag.artist);
    tags.album = fromLatin1(tag.album, sizeof tag.album);
    // Version 1.1 keeps the track in the comment's last byte, after a NUL.
    if (tag.comment[28] == '\0' && tag.comment[29] != '\0') {
        tags.track = std::to_string(static_cast<unsigned char>(tag.comment[29]));
    }
}

// The ID3 tags of `file`, which holds MPEG audio.
FileTags readId3(const FileHandle& file) {
    FileTags tags;
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int code = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &code);
    if (handle == nullptr) {
        return tags;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_PICTURE | MPG123_QUIET, 0);
    // The tags stand before the first frame; a file that has no frame soon after is given up.
    mpg123_param(handle, MPG123_RESYNC_LIMIT, 16384, 0);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // mpg123 reads the descriptor from where it stands: the sniffer may have moved it.
    if (::lseek(file.fd(), 0, SEEK_SET) == 0 && mpg123_open_fd(handle, file.fd()) == MPG123_OK &&
        mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK) {
        // Version 1 sits at the end of the file: mpg123 reads it on opening a file it can seek.
        mpg123_id3v1* v1 = nullptr;
        mpg123_id3v2* v2 = nullptr;
        if ((mpg123_meta_check(handle) & MPG123_ID3) != 0 &&
            mpg123_id3(handle, &v1, &v2) == MPG123_OK) {
            if (v2 != nullptr) {
                readVersion2(*v2, tags);
            }
            if (v1 != nullptr && tags.title.empty() && tags.artist.empty() && tags.album.empty()) {
                readVersion1(*v1, tags);
            }
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return tags;
}

}  // namespace

FileTags readMpegTags(const std::string& path) {
    FileHandle file;
    std::string why;
    if (openMediaFile(path, file, why) != kOk || !findMpegAudio(file)) {
        return {};
    }
    return readId3(file);
}

FileTags readFileTags(const std::string& path, FfmpegModule& ffmpeg) {
    FileHandle file;
    std::string why;
    if (openMediaFile(path, file, why) != kOk) {
        return {};
    }
    // The same test that gives an MPEG file to libmpg123 to play: its tags are ID3's.
    if (findMpegAudio(file)) {
        return readId3(file);
    }
    FileTags tags;
    if (!ffmpeg.readTags(file, tags)) {
        return {};
    }
    return tags;
}

FileTags readFileTags(const std::string& path) {
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    static FfmpegModule ffmpeg;
    return readFileTags(path, ffmpeg);
}

}  // namespace media
