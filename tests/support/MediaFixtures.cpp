/*
 * Gives the media tests fixture paths, scratch folders, generated WAV files and ways to wait and
 * to measure. Sound can make a round trip: toneWav() computes samples, wavOf() packs them into a
 * file's bytes, decodeWhole() turns a file into floats and toneAmplitude() finds how strong one
 * frequency is in them. Stereo is interleaved throughout, so sample 2 * i + channel belongs to
 * frame i.
 */
#include "support/MediaFixtures.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "media/AudioDecoder.h"
#include "media/FfmpegModule.h"

namespace mediatest {

std::string fixture(const std::string& name) {
    return std::string(XF_MEDIA_FIXTURES) + "/" + name;
}

const std::vector<DecodingCase>& decodingCases() {
    using media::DecoderChoice;
    static const std::vector<DecodingCase> cases = {
        {"stereo.wav", DecoderChoice::ByContent, "ffmpeg"},
        {"cbr.mp3", DecoderChoice::ByContent, "mpg123"},
        {"cbr.mp3", DecoderChoice::FfmpegOnly, "ffmpeg"},
        {"vbr.mp3", DecoderChoice::ByContent, "mpg123"},
        {"vbr.mp3", DecoderChoice::FfmpegOnly, "ffmpeg"},
        {"movie.avi", DecoderChoice::ByContent, "ffmpeg"},
    };
    return cases;
}

TempDir::TempDir() {
    // mkdtemp() replaces the six X's in place, so it needs a writable string that ends in them.
    std::string pattern = (std::filesystem::temp_directory_path() / "xf-media-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Make everything removable again, e.g. a file a test made unreadable.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        // The iterator steps into a folder only after this body has run for it, so a folder closed
        // by a test is opened up before it is listed.
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

void copyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string wavOf(const std::vector<double>& samples, int rate) {
    std::string bytes;
    // Appends the low `size` bytes of a value, lowest first, as WAV requires: 44100 (0xAC44) in
    // four bytes becomes 44 AC 00 00.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    // 36 is what follows this field besides the samples: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's header.
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(2, 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate) * 4, 4);
    put(4, 2);
    put(16, 2);
    bytes += "data";
    put(dataBytes, 4);
    for (const double value : samples) {
        // 0.125 gives 4095.875, rounded to 4096; -0.125 gives -4096, stored as 0xF000. Samples
        // must stay within -1..1 to fit 16 bits.
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767))), 2);
    }
    return bytes;
}

std::string toneWav(int rate, std::int64_t frames, double left, double right) {
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(2 * frames));
    for (std::int64_t i = 0; i < frames; ++i) {
        for (const double frequency : {left, right}) {
            samples.push_back(kToneAmplitude * std::sin(2 * M_PI * frequency * i / rate));
        }
    }
    return wavOf(samples, rate);
}

std::vector<float> decodeWhole(const std::string& path) {
    media::FfmpegModule ffmpeg;
    std::unique_ptr<media::AudioDecoder> decoder;
    std::string why;
    if (media::openDecoder(path, media::DecoderChoice::ByContent, ffmpeg, decoder, why) !=
        media::kOk) {
        throw std::runtime_error("cannot decode " + path + ": " + why);
    }
    std::vector<float> frames;
    while (decoder->decode(frames)) {
    }
    return frames;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool waitUntilStopped(media::MediaDevice& device, std::chrono::milliseconds limit) {
    return waitFor(
        [&device] {
            // The error is discarded, so a true result says that playing has ended, not that it
            // ended well.
            int error = 0;
            return !device.isPlaying(error);
        },
        limit);
}

double toneAmplitude(const std::vector<float>& samples, int channel, double frequency,
                     std::size_t from, std::size_t count, int rate) {
    // A range that runs past the samples gives 0, just as silence does.
    if (2 * (from + count) > samples.size() || count == 0) {
        return 0;
    }
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / rate);
    double s1 = 0;
    double s2 = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const double s = samples[2 * i + static_cast<std::size_t>(channel)] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A over N frames leaves a magnitude of about A * N / 2: 0.125 over 4410
    // frames gives 275.6, and 2 * 275.6 / 4410 is 0.125 again. Rounding can push the power
    // slightly below zero, which max() keeps from the square root.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

}  // namespace mediatest
