// Plays one file to its end with the engine, or decodes it as fast as possible
// (--decode-only), and says how it went. Used by the benchmark script.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "media/Decoder.h"
#include "media/EngineDevice.h"
#include "media/MediaPlayer.h"

namespace {

int decodeOnly(const std::string& path) {
    media::Decoder decoder;
    if (const int code = decoder.open(path); code != media::kOk) {
        std::fprintf(stderr, "%s: %s (%d)\n", path.c_str(), decoder.errorText().c_str(), code);
        return 1;
    }
    std::vector<float> block;
    std::int64_t frames = 0;
    while (decoder.decode(block)) {
        frames += static_cast<std::int64_t>(block.size() / 2);
        block.clear();
    }
    std::printf("decoded %lld frames at %d Hz\n", static_cast<long long>(frames),
                decoder.sampleRate());
    return 0;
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
    while (device.isPlaying(error)) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::int64_t position = 0;
    std::int64_t length = 0;
    device.position(position);
    device.length(length);
    std::printf("played to %lld of %lld units through %s%s\n", static_cast<long long>(position),
                static_cast<long long>(length), device.outputName().c_str(),
                error == media::kOk ? "" : " (the output failed)");
    return error == media::kOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool decode = argc == 3 && std::strcmp(argv[1], "--decode-only") == 0;
    if (argc != 2 && !decode) {
        std::fprintf(stderr, "usage: xingfan-engine-play [--decode-only] FILE\n");
        return 2;
    }
    return decode ? decodeOnly(argv[2]) : play(argv[1]);
}
