// Starts one program and tells, as it happens, when its first top-level window is mapped on the
// X display and when sound starts and stops on a PulseAudio source (a null sink's monitor).
// Every time is in milliseconds since the moment just before the program was started, so that
// start-up times of different programs compare directly. Used by the desktop benchmark.
//
// Usage: xingfan-launch-probe [--sound SOURCE] [--window] [--record FILE] [--threshold N]
//                             [--quiet-ms MS] -- PROGRAM ARGS...
//
// Lines on standard output, each flushed at once:
//   pid PID                   the program has been started
//   window MS WID             its first top-level window (by _NET_WM_PID) was mapped
//   sound_on MS               the first sample above the threshold after silence
//   sound_off MS              the last sample above the threshold, once silence lasted --quiet-ms
//   exit STATUS CPU_S MAXRSS_KB  the program ended (status as waitpid gives it; CPU user + system)
// Each captured frame is dated on the sample clock of the capture (see readBlock), so what the
// capture stream buffers does not count; the source's own small delay counts alike for all.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// About 5 ms of sound per read: the resolution of every sound time.
constexpr int kFramesPerRead = 220;

struct Options {
    std::string source;
    bool window = false;
    std::string recordPath;
    int threshold = 33;  // about -60 dBFS of 16-bit samples
    double quietMs = 300;
    std::vector<char*> command;
};

std::mutex outputLock;
Clock::time_point startTime;
std::atomic<pid_t> childPid{0};
std::atomic<bool> stopCapture{false};

void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...) {
    std::lock_guard<std::mutex> lock(outputLock);
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

double msSinceStart(Clock::time_point when) {
    return std::chrono::duration<double, std::milli>(when - startTime).count();
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: xingfan-launch-probe [--sound SOURCE] [--window] [--record FILE] "
                 "[--threshold N] [--quiet-ms MS] -- PROGRAM ARGS...\n");
    std::exit(2);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    const auto value = [&]() -> std::string {
        if (i + 1 >= argc) {
            usage();
        }
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--sound") {
            options.source = value();
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--record") {
            options.recordPath = value();
        } else if (arg == "--threshold") {
            options.threshold = std::atoi(value().c_str());
        } else if (arg == "--quiet-ms") {
            options.quietMs = std::atof(value().c_str());
        } else {
            usage();
        }
    }
    for (; i < argc; ++i) {
        options.command.push_back(argv[i]);
    }
    if (options.command.empty()) {
        usage();
    }
    options.command.push_back(nullptr);
    return options;
}

// Watches the source; tells the first sound after each silence and the end of each sound.
class SoundWatch {
  public:
    explicit SoundWatch(const Options& options) : options_(options) {}

    bool open() {
        pa_sample_spec format{PA_SAMPLE_S16LE, kRate, kChannels};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = kFramesPerRead * kChannels * 2;
        int error = 0;
        stream_ = pa_simple_new(nullptr, "xingfan-launch-probe", PA_STREAM_RECORD,
                                options_.source.c_str(), "probe", &format, nullptr, &attr, &error);
        if (stream_ == nullptr) {
            std::fprintf(stderr, "xingfan-launch-probe: cannot record from %s: %s\n",
                         options_.source.c_str(), pa_strerror(error));
            return false;
        }
        if (!options_.recordPath.empty()) {
            record_ = std::fopen(options_.recordPath.c_str(), "wb");
            if (record_ == nullptr) {
                std::perror(options_.recordPath.c_str());
                return false;
            }
        }
        return true;
    }

    // Reads until the source has been silent for a while (what an earlier program left in the
    // server must not count as this one's first sound) and the sample clock is known.
    bool settle() {
        const auto quiet = std::chrono::milliseconds(300);
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(10);
        Clock::time_point silentSince = Clock::now();
        while (Clock::now() < giveUp) {
            if (!readBlock()) {
                return false;
            }
            if (loudestIn() > options_.threshold) {
                silentSince = Clock::now();
            } else if (Clock::now() - silentSince > quiet) {
                return true;
            }
        }
        std::fprintf(stderr, "xingfan-launch-probe: %s is not silent before the start\n",
                     options_.source.c_str());
        return false;
    }

    void run() {
        bool sounding = false;
        Clock::time_point lastLoud{};
        const auto quiet = std::chrono::duration<double, std::milli>(options_.quietMs);
        while (!stopCapture.load() && readBlock()) {
            const std::int64_t first = framesRead_ - kFramesPerRead;
            for (int frame = 0; frame < kFramesPerRead; ++frame) {
                const Clock::time_point at = timeOfFrame(first + frame);
                if (loudnessAt(frame) > options_.threshold) {
                    if (!sounding) {
                        sounding = true;
                        report("sound_on %.1f", msSinceStart(at));
                    }
                    lastLoud = at;
                } else if (sounding && at - lastLoud > quiet) {
                    sounding = false;
                    report("sound_off %.1f", msSinceStart(lastLoud));
                }
            }
        }
        if (record_ != nullptr) {
            std::fclose(record_);
            record_ = nullptr;
        }
    }

  private:
    // Reads one block and refines the sample clock: a block can be read only after its last
    // frame was captured, so the earliest "read time minus frames so far" over all reads is
    // when frame 0 was captured, give or take the source's smallest delay. That delay is the
    // same for every program measured.
    bool readBlock() {
        int error = 0;
        if (pa_simple_read(stream_, block_.data(), block_.size() * 2, &error) != 0) {
            std::fprintf(stderr, "xingfan-launch-probe: recording failed: %s\n",
                         pa_strerror(error));
            return false;
        }
        const Clock::time_point readAt = Clock::now();
        framesRead_ += kFramesPerRead;
        const Clock::time_point origin = readAt - framesToDuration(framesRead_);
        if (!clockKnown_ || origin < origin_) {
            origin_ = origin;
            clockKnown_ = true;
        }
        if (record_ != nullptr) {
            std::fwrite(block_.data(), 2, block_.size(), record_);
        }
        return true;
    }

    static Clock::duration framesToDuration(std::int64_t frames) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds(frames * 1000000000 / kRate));
    }

    Clock::time_point timeOfFrame(std::int64_t frame) const {
        return origin_ + framesToDuration(frame);
    }

    int loudnessAt(int frame) const {
        return std::max(std::abs(static_cast<int>(block_[frame * 2])),
                        std::abs(static_cast<int>(block_[frame * 2 + 1])));
    }

    int loudestIn() const {
        int loudest = 0;
        for (int frame = 0; frame < kFramesPerRead; ++frame) {
            loudest = std::max(loudest, loudnessAt(frame));
        }
        return loudest;
    }

    const Options& options_;
    pa_simple* stream_ = nullptr;
    std::vector<std::int16_t> block_ = std::vector<std::int16_t>(kFramesPerRead * kChannels);
    std::int64_t framesRead_ = 0;
    Clock::time_point origin_{};
    bool clockKnown_ = false;
    std::FILE* record_ = nullptr;
};

// Watches the X display for the first window of the started program being mapped.
class WindowWatch {
  public:
    bool open() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            std::fprintf(stderr, "xingfan-launch-probe: cannot open the X display\n");
            return false;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (reply == nullptr) {
            return false;
        }
        pidAtom_ = reply->atom;
        std::free(reply);
        xcb_flush(connection_);
        return true;
    }

    void run() {
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const Clock::time_point at = Clock::now();
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            xcb_window_t window = 0;
            bool overrideRedirect = false;
            if (mapped) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                window = map->window;
                overrideRedirect = map->override_redirect != 0;
            }
            std::free(event);
            if (mapped && !overrideRedirect && ownerOf(window) == childPid.load()) {
                report("window %.1f 0x%x", msSinceStart(at), window);
                return;
            }
        }
    }

  private:
    pid_t ownerOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        }
        std::free(reply);
        return pid;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    SoundWatch sound(options);
    WindowWatch windows;
    if (!options.source.empty() && (!sound.open() || !sound.settle())) {
        return 1;
    }
    if (options.window && !windows.open()) {
        return 1;
    }

    startTime = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    if (pid == 0) {
        execvp(options.command[0], options.command.data());
        std::perror(options.command[0]);
        _exit(127);
    }
    childPid = pid;
    report("pid %d", pid);

    std::thread soundThread;
    if (!options.source.empty()) {
        soundThread = std::thread([&sound] { sound.run(); });
    }
    if (options.window) {
        std::thread([&windows] { windows.run(); }).detach();
    }

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    stopCapture = true;
    if (soundThread.joinable()) {
        soundThread.join();
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    report("exit %d %.3f %ld", status, cpu, usage.ru_maxrss);
    std::fflush(stdout);
    _exit(0);
}
