// The engine alone, from one file to the next: the silence between two files that follow each
// other (and between two rounds of one file), and how soon after a seek to the length (the next
// command) the following file sounds. Prints medians over the rounds, with lowest and highest.
//
//   xingfan-gapless-bench [--output null|pulse|alsa] [--rounds N] [FIRST SECOND]
//
// Without files it makes two 2.5 s tones (440 Hz, then a louder 660 Hz; 44.1 kHz WAV). The
// output defaults to the paced null output; the gap is measured in what the engine hands to the
// output, the first sound on the output's own clock.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/EngineDevice.h"
#include "media/NullOutput.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void writeTone(const std::string& path, double frequency, double amplitude) {
    constexpr int kRate = 44100;
    constexpr std::uint32_t kFrames = kRate * 5 / 2;
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    bytes += "RIFF";
    put(36 + kFrames * 4, 4);
    bytes += "WAVEfmt ";
    for (const auto& [value, size] : std::vector<std::pair<std::uint32_t, int>>{
             {16, 4}, {1, 2}, {2, 2}, {kRate, 4}, {kRate * 4, 4}, {4, 2}, {16, 2}}) {
        put(value, size);
    }
    bytes += "data";
    put(kFrames * 4, 4);
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        const auto sample = static_cast<std::int16_t>(
            std::lround(32767 * amplitude * std::sin(2 * M_PI * frequency * i / kRate)));
        put(static_cast<std::uint16_t>(sample), 2);
        put(static_cast<std::uint16_t>(sample), 2);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// Passes everything on to the real output and keeps a copy of what it was handed.
class Tap final : public media::AudioOutput {
  public:
    explicit Tap(std::unique_ptr<media::AudioOutput> inner) : inner_(std::move(inner)) {}
    const char* name() const override { return inner_->name(); }
    bool open(int rate) override { return inner_->open(rate); }
    std::int64_t latencyFrames() override { return inner_->latencyFrames(); }
    std::size_t blockFrames() const override { return inner_->blockFrames(); }
    bool setGain(std::uint32_t word) override { return inner_->setGain(word); }
    bool write(const float* samples, std::size_t frames) override {
        {
            const std::lock_guard<std::mutex> hold(lock);
            handed.insert(handed.end(), samples, samples + 2 * frames);
        }
        return inner_->write(samples, frames);
    }
    bool drain() override { return inner_->drain(); }
    void flush() override { inner_->flush(); }
    void close() override { inner_->close(); }
    void rest() override { inner_->rest(); }
    bool usable() override { return inner_->usable(); }
    void interrupt() override { inner_->interrupt(); }
    std::string errorText() const override { return inner_->errorText(); }

    static inline std::mutex lock;
    static inline std::vector<float> handed;

  private:
    std::unique_ptr<media::AudioOutput> inner_;
};

std::size_t handedFrames() {
    const std::lock_guard<std::mutex> hold(Tap::lock);
    return Tap::handed.size() / 2;
}

struct Ends {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    // When the news of each end came.
    std::vector<Clock::time_point> times;
    bool waitFor(int n) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(30), [&] { return count >= n; });
    }
};

std::unique_ptr<media::EngineDevice> makeDevice(media::OutputKind kind, Ends& ends) {
    media::EngineDevice::Options options;
    options.makeOutput = [kind] {
        return std::make_unique<Tap>(kind == media::OutputKind::Null
                                         ? std::make_unique<media::NullOutput>()
                                         : media::makeOutput(kind));
    };
    auto device = std::make_unique<media::EngineDevice>(options);
    device->setEndListener([&ends] {
        const std::lock_guard<std::mutex> hold(ends.lock);
        ++ends.count;
        ends.times.push_back(Clock::now());
        ends.changed.notify_all();
    });
    return device;
}

// The longest stretch of silence in what was handed over, within 0.2 s before `join` (the
// longest block an output takes), in ms.
double silenceAround(std::size_t join) {
    const std::lock_guard<std::mutex> hold(Tap::lock);
    const std::vector<float>& s = Tap::handed;
    const std::size_t frames = s.size() / 2;
    const std::size_t from = join > 8820 ? join - 8820 : 0;
    const std::size_t to = std::min(frames, join + 441);
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = from; i < to; ++i) {
        const bool quiet = std::abs(s[2 * i]) < 1e-3f && std::abs(s[2 * i + 1]) < 1e-3f;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return 1000.0 * static_cast<double>(longest) / 44100;
}

bool fail(const char* what, int code) {
    std::fprintf(stderr, "xingfan-gapless-bench: %s failed (%d)\n", what, code);
    return false;
}

// Plays FIRST into SECOND as the player would; the silence where they meet.
bool gapRound(media::OutputKind kind, const std::string& first, const std::string& second,
              double& gapMs) {
    Ends ends;
    auto device = makeDevice(kind, ends);
    {
        const std::lock_guard<std::mutex> hold(Tap::lock);
        Tap::handed.clear();
    }
    if (const int code = device->open(first); code != media::kOk) {
        return fail("open", code);
    }
    device->setFollowing(second);
    device->play();
    if (!ends.waitFor(1)) {
        return fail("the end of the first file", -1);
    }
    // The first file's last frame went out with the block handed over last.
    const std::size_t join = handedFrames();
    if (const int code = device->open(second); code != media::kOk) {
        return fail("open of the following file", code);
    }
    if (!ends.waitFor(2)) {
        return fail("the end of the second file", -1);
    }
    gapMs = silenceAround(join);
    return true;
}

// Next after a second of play: from the seek to the end's news, to the following file's first
// frame handed to the output, and to its first sound on the output's clock.
bool forcedEndRound(media::OutputKind kind, const std::string& first, const std::string& second,
                    double& newsMs, double& handedMs, double& heardMs) {
    Ends ends;
    auto device = makeDevice(kind, ends);
    if (device->open(first) != media::kOk) {
        return fail("open", -1);
    }
    device->setFollowing(second);
    device->play();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::int64_t length = 0;
    device->length(length);
    const std::size_t before = handedFrames();
    const Clock::time_point start = Clock::now();
    device->seek(length);
    {
        const std::lock_guard<std::mutex> hold(ends.lock);
        if (ends.count < 1) {
            return fail("the end's news at the seek", -1);
        }
        newsMs = std::chrono::duration<double, std::milli>(ends.times[0] - start).count();
    }
    if (const int code = device->open(second); code != media::kOk) {
        return fail("open of the following file", code);
    }
    handedMs = heardMs = -1;
    std::int64_t position = 0;
    while (msSince(start) < 5000 && (handedMs < 0 || heardMs < 0)) {
        if (handedMs < 0 && handedFrames() > before) {
            handedMs = msSince(start);
        }
        if (heardMs < 0 && device->position(position) == media::kOk && position > 0) {
            heardMs = msSince(start);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return handedMs >= 0 && heardMs >= 0;
}

void printFigure(const char* label, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-52s %8.2f ms  (%.2f .. %.2f)\n", label, values[values.size() / 2],
                values.front(), values.back());
}

}  // namespace

int main(int argc, char** argv) {
    media::OutputKind kind = media::OutputKind::Null;
    int rounds = 5;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--output" && i + 1 < argc) {
            if (!media::parseOutputKind(argv[++i], kind)) {
                std::fprintf(stderr, "--output takes null, pulse or alsa\n");
                return 2;
            }
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            files.push_back(arg);
        }
    }
    std::filesystem::path folder;
    if (files.empty()) {
        folder = std::filesystem::temp_directory_path() /
                 ("xingfan-gapless-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        files = {(folder / "first.wav").string(), (folder / "second.wav").string()};
        writeTone(files[0], 440, 0.25);
        writeTone(files[1], 660, 0.5);
    } else if (files.size() != 2) {
        std::fprintf(stderr,
                     "usage: xingfan-gapless-bench [--output null|pulse|alsa] [--rounds N] "
                     "[FIRST SECOND]\n");
        return 2;
    }

    std::vector<double> gaps;
    std::vector<double> repeats;
    std::vector<double> news;
    std::vector<double> handed;
    std::vector<double> heard;
    bool ok = true;
    for (int round = 0; round < rounds && ok; ++round) {
        double gap = 0;
        double repeat = 0;
        double n = 0;
        double h = 0;
        double s = 0;
        ok = gapRound(kind, files[0], files[1], gap) &&
             gapRound(kind, files[0], files[0], repeat) &&
             forcedEndRound(kind, files[0], files[1], n, h, s);
        gaps.push_back(gap);
        repeats.push_back(repeat);
        news.push_back(n);
        handed.push_back(h);
        heard.push_back(s);
    }
    if (!folder.empty()) {
        std::filesystem::remove_all(folder);
    }
    if (!ok) {
        return 1;
    }
    std::printf("engine, %s output, %d rounds: median (lowest .. highest)\n",
                kind == media::OutputKind::Null    ? "null"
                : kind == media::OutputKind::Pulse ? "pulse"
                                                   : "alsa",
                rounds);
    printFigure("silence between two files", gaps);
    printFigure("silence between two rounds of one file", repeats);
    printFigure("seek to the length -> the end reported", news);
    printFigure("seek to the length -> following file at the output", handed);
    printFigure("seek to the length -> following file heard", heard);
    return 0;
}
