// Plays one file to its end with the engine, or decodes it as fast as possible
// (--decode-only), and says how it went. Used by the benchmark script.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "media/AudioDecoder.h"
#include "media/DecoderChoice.h"
#include "media/EngineDevice.h"
#include "media/FfmpegModule.h"
#include "media/MediaPlayer.h"

namespace {

// Two separate paths share only the file name. Decoding opens a decoder on its own and pulls
// blocks until none come, with no output to pace it. Playing hands the file to an engine device,
// polls it until it stops, then prints the position reached and the process's footprint. Either
// result, 0 or 1, becomes the exit status; wrong usage gives 2.
int decodeOnly(const std::string& path) {
    media::FfmpegModule ffmpeg;
    std::unique_ptr<media::AudioDecoder> decoder;
    std::string why;
    if (const int code =
            media::openDecoder(path, media::DecoderChoice::ByContent, ffmpeg, decoder, why);
        code != media::kOk) {
        std::fprintf(stderr, "%s: %s (%d)\n", path.c_str(), why.c_str(), code);
        return 1;
    }
    std::vector<float> block;
    std::int64_t frames = 0;
    while (decoder->decode(block)) {
        // Two floats count as one frame, so a block of 8820 floats adds 4410.
        frames += static_cast<std::int64_t>(block.size() / 2);
        // Emptied so that the next pass counts only its own samples; the capacity stays for reuse.
        block.clear();
    }
    std::printf("decoded %lld frames at %d Hz with %s\n", static_cast<long long>(frames),
                decoder->sampleRate(), decoder->name());
    return 0;
}

// Peak resident memory and whether FFmpeg's libraries were mapped, from /proc.
void printFootprint() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Searching back from position 0 can match only there, which makes this a prefix test.
        if (line.rfind("VmHWM:", 0) == 0) {
            std::printf("peak resident memory:%s\n", line.substr(6).c_str());
        }
    }
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libraries;
    while (std::getline(maps, line)) {
        // One library has several mappings, so the set counts its name once. Looking for ".so"
        // only after the last slash keeps a directory's name from matching.
        if (const auto slash = line.rfind('/');
            slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
            libraries.insert(line.substr(slash + 1));
        }
    }
    const auto ffmpeg = std::count_if(libraries.begin(), libraries.end(), [](const auto& name) {
        return name.rfind("libav", 0) == 0 || name.rfind("libsw", 0) == 0;
    });
    std::printf("shared objects mapped: %zu, of them FFmpeg's: %zd\n", libraries.size(), ffmpeg);
}

int play(const std::string& path) {
    media::EngineDevice device;
    if (const int code = device.open(path); code != media::kOk) {
        std::fprintf(stderr, "%s: %s (%s)\n", path.c_str(), media::errorText(code).c_str(),
                     device.failureDetail().c_str());
        return 1;
    }
    device.play();
    int error = media::kOk;
    // Polling once a second costs little, but the end may be noticed up to a second late.
    while (device.isPlaying(error)) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::int64_t position = 0;
    std::int64_t length = 0;
    device.position(position);
    device.length(length);
    std::printf("played to %lld of %lld units with %s through %s%s\n",
                static_cast<long long>(position), static_cast<long long>(length),
                device.decoderName().c_str(), device.outputName().c_str(),
                error == media::kOk ? "" : " (the output failed)");
    // Runs while the device still exists, so libraries it holds are still mapped.
    printFootprint();
    return error == media::kOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The count is checked before argv[1] is read. A lone "--decode-only" is played as a file
    // name.
    const bool decode = argc == 3 && std::strcmp(argv[1], "--decode-only") == 0;
    if (argc != 2 && !decode) {
        std::fprintf(stderr, "usage: xingfan-engine-play [--decode-only] FILE\n");
        return 2;
    }
    return decode ? decodeOnly(argv[2]) : play(argv[1]);
}
