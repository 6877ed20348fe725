/*
 * Builds small media files in memory, writes them to a temporary folder and compares what the tag
 * readers return with the expected fields. readMpegTags is tried alone on MP3 bytes and on paths
 * that hold none, then readFileTags is tried together with an FfmpegModule. The module remembers
 * whether it has tried to load, so the tests also use it to see which route a file took. That
 * makes the order of reads on one module matter: a file that needs FFmpeg spoils a later check
 * that nothing was loaded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "media/FfmpegModule.h"
#include "media/TagReader.h"
#include "support/Id3Fixture.h"
#include "support/MediaFixtures.h"
#include "support/TagFixtures.h"

namespace {

using namespace testsupport;

// A path that can't be opened gives an empty string and no error, so a caller that depends on the
// bytes has to check for that itself.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The sound of the MP3 fixture without any tag of its own.
const std::string& sound() {
    // Read and stripped once, on the first call, then shared by the cases that append or prepend
    // their own tags. Stripping matters: a tag left in the fixture would show up in the "no tags"
    // case.
    static const std::string bytes = withoutId3v2(readAll(mediatest::fixture("cbr.mp3")));
    return bytes;
}

// The eight signature bytes followed by filler, 72 bytes in all. It is no decodable image, which
// is enough here because the tests compare picture bytes and do not draw them.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(64, 'p');

TEST(TagReaderTest, ReadsTheTagsAnMp3FileHas) {
    struct Case {
        const char* what;
        std::string bytes;
        media::FileTags expected;
    };
    // Expected fields run title, artist, album, track, picture, picture type, and those left out
    // are empty. In the "back" picture the literal is split because "b" is a hex digit and would
    // be taken into the \xFF escape. The oversized tag gives its header an explicit length of 6,
    // since the zero bytes would otherwise end the string early; its size field then claims 1 <<
    // 26 bytes, 64 MiB, with a single small frame behind it.
    const Case cases[] = {
        {"version 2 with a front cover",
         id3v2({id3Text("TIT2", "我的歌"), id3Text("TPE1", "Artist"), id3Text("TALB", "Album"),
                id3Text("TRCK", "3/12"), id3Picture("image/png", 3, kPng)}) +
             sound(),
         {"我的歌", "Artist", "Album", "3/12", kPng, "image/png"}},
        {"the front cover before another picture",
         id3v2({id3Text("TIT2", "t"), id3Picture("image/jpeg", 0, "\xFF\xD8\xFFother"),
                id3Picture("image/png", 3, kPng)}) +
             sound(),
         {"t", "", "", "", kPng, "image/png"}},
        {"the first picture when none is the front cover",
         id3v2({id3Picture("image/jpeg", 4,
                           "\xFF\xD8\xFF"
                           "back"),
                id3Picture("image/png", 5, kPng)}) +
             sound(),
         {"", "", "", "",
          "\xFF\xD8\xFF"
          "back",
          "image/jpeg"}},
        {"version 1 at the end, Latin-1",
         sound() + id3v1("Caf\xE9", "Band", "Disc", 9),
         {"Café", "Band", "Disc", "9", "", ""}},
        {"a text longer than kept",
         id3v2({id3Text("TIT2", std::string(5000, 'x'))}) + sound(),
         {std::string(media::kMaxTagTextBytes, 'x'), "", "", "", "", ""}},
        {"no tags", sound(), {}},
        {"a tag that claims more bytes than the file has",
         std::string("ID3\x04\x00\x00", 6) + syncSafe(1 << 26) + id3Text("TIT2", "x").body,
         {}},
        {"no MPEG audio after a tag", id3v2({id3Text("TIT2", "x")}) + std::string(4096, 'z'), {}},
    };
    mediatest::TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file("song.mp3");
        mediatest::writeFile(path, c.bytes);
        const media::FileTags tags = media::readMpegTags(path);
        EXPECT_EQ(tags.title, c.expected.title);
        EXPECT_EQ(tags.artist, c.expected.artist);
        EXPECT_EQ(tags.album, c.expected.album);
        EXPECT_EQ(tags.track, c.expected.track);
        EXPECT_EQ(tags.picture, c.expected.picture);
        EXPECT_EQ(tags.pictureMimeType, c.expected.pictureMimeType);
    }
}

// The content decides: a file that is no MPEG audio has no tags, whatever its name, and a name
// that is no regular file is not waited on.
TEST(TagReaderTest, FilesThatAreNoMp3HaveNoTags) {
    mediatest::TempDir folder;
    const std::string fifo = folder.file("pipe.mp3");
    // Nothing opens the other end of this pipe, so a reader that opened it in the ordinary
    // blocking way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path :
         {mediatest::fixture("stereo.wav"), folder.file("missing.mp3"), folder.path(), fifo}) {
        const media::FileTags tags = media::readMpegTags(path);
        EXPECT_TRUE(tags.title.empty() && tags.picture.empty()) << path;
    }
    // Nor is FFmpeg given what is no regular file.
    media::FfmpegModule ffmpeg;
    // The WAV fixture is left out of this list on purpose: it is a regular file without MPEG
    // audio, so it would go on to the module and make the check below fail.
    for (const std::string& path : {folder.file("missing.wav"), folder.path(), fifo}) {
        EXPECT_TRUE(media::readFileTags(path, ffmpeg).title.empty()) << path;
    }
    EXPECT_FALSE(ffmpeg.triedLoading());
}

// Other formats are read through the FFmpeg module, which an MP3 file never loads; what the
// module hands over keeps its bounds.
TEST(TagReaderTest, OtherFormatsAreReadThroughTheModule) {
    const std::string wav = mediatest::toneWav(8000, 800, 440, 440);
    const std::string flac = readAll(mediatest::fixture("stereo.flac"));
    // Stops here if the fixture could not be read, before the FLAC cases are built on an empty
    // string.
    ASSERT_FALSE(flac.empty());
    // Two bytes and then three-byte characters: the limit falls inside one of them.
    const std::string chinese = [] {
        // The text is 2 + 600 * 3 = 1802 bytes. The expected title ends two bytes below the limit,
        // which is a character boundary when the limit leaves a remainder of 1 on division by 3. A
        // limit of 1024, for example, would keep 2 + 340 * 3 = 1022 bytes.
        std::string text = "xx";
        for (int i = 0; i < 600; ++i) {
            text += "我";
        }
        return text;
    }();
    // Eight bytes over the limit. The expected result has no picture at all, because a picture cut
    // short would be useless, unlike a shortened title.
    const std::string hugePicture =
        std::string("\x89PNG\r\n\x1A\n", 8) + std::string(media::kMaxPictureBytes, 'p');
    struct Case {
        const char* what;
        std::string bytes;
        media::FileTags expected;
    };
    // The picture type stays empty in these rows because the loop below does not compare it. The
    // FLAC row also shows ALBUMARTIST filling the artist when there is no ARTIST comment.
    const Case cases[] = {
        {"WAV with an INFO list",
         wavWith(wav, riffInfo({{"INAM", "Title"}, {"IART", "Artist"}, {"ITRK", "3/12"}})),
         {"Title", "Artist", "", "3/12", "", ""}},
        {"FLAC with comments and a picture",
         flacWith(flac, {{kFlacComments, vorbisComments({"ALBUM=Album", "ALBUMARTIST=Band"})},
                         {kFlacPicture, flacPicture(3, "image/png", kPng)}}),
         {"", "Band", "Album", "", kPng, ""}},
        {"a title cut before the character at the limit",
         flacWith(flac, {{kFlacComments, vorbisComments({"TITLE=" + chinese})}}),
         {chinese.substr(0, media::kMaxTagTextBytes - 2), "", "", "", "", ""}},
        {"a picture larger than kept",
         flacWith(flac, {{kFlacPicture, flacPicture(3, "image/png", hugePicture)}}),
         {}},
        {"MP4 with atoms and a cover",
         readAll(mediatest::fixture("tagged.m4a")),
         {"Mp4 title", "Mp4 artist", "Mp4 album", "5/9", readAll(mediatest::fixture("picture.png")),
          ""}},
        {"Ogg with the sound stream's comments",
         readAll(mediatest::fixture("tagged.ogg")),
         {"Ogg title", "Ogg artist", "", "6", "", ""}},
        {"no tags", wav, {}},
        {"no media at all", std::string(4096, 'z'), {}},
    };
    mediatest::TempDir folder;
    media::FfmpegModule ffmpeg;
    const std::string mp3 = folder.file("song.mp3");
    mediatest::writeFile(mp3, id3v2({id3Text("TIT2", "Mp3")}) + sound());
    // Has to come before the loop: once another format has been read, triedLoading stays true and
    // could no longer show that the MP3 file went without the module.
    EXPECT_EQ(media::readFileTags(mp3, ffmpeg).title, "Mp3");
    EXPECT_FALSE(ffmpeg.triedLoading()) << "an MP3 file's tags need no FFmpeg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name has no extension, so the format must be recognised from the bytes.
        const std::string path = folder.file("song");
        mediatest::writeFile(path, c.bytes);
        const media::FileTags tags = media::readFileTags(path, ffmpeg);
        EXPECT_EQ(tags.title, c.expected.title);
        EXPECT_EQ(tags.artist, c.expected.artist);
        EXPECT_EQ(tags.album, c.expected.album);
        EXPECT_EQ(tags.track, c.expected.track);
        EXPECT_EQ(tags.picture, c.expected.picture);
    }
    EXPECT_TRUE(ffmpeg.triedLoading());
    EXPECT_EQ(ffmpeg.loadError(), "");
}

}  // namespace
