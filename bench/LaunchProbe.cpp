// Starts one program and tells, as it happens, when its first top-level window is shown on the
// X display, when that window first answers, and when sound starts and stops on a PulseAudio
// source (a null sink's monitor).
// Every time is in milliseconds since the moment just before the program was started, so that
// start-up times of different programs compare directly. Used by the desktop benchmark.
//
// Usage: xingfan-launch-probe [--sound SOURCE] [--window] [--record FILE] [--threshold N]
//                             [--quiet-ms MS] -- PROGRAM ARGS...
//
// Lines on standard output, each flushed at once:
//   pid PID                   the program has been started
//   window MS WID             its first top-level window (by _NET_WM_PID) became viewable
//   answer MS                 that window answered a _NET_WM_PING (not for a program without it)
//   sound_on MS               the first sample above the threshold after silence
//   sound_off MS              the last sample above the threshold, once silence lasted --quiet-ms
//   capture_closed            the sound source is no longer read (after SIGUSR1 to the probe)
//   exit STATUS CPU_S MAXRSS_KB  the program ended (status as waitpid gives it; CPU user + system)
// SIGUSR1 ends the reading of the source while the program goes on, so that the sound server's
// work for the probe's own short reads stops too (a measure of the server's quiet wakeups).
// Each captured frame is dated on the sample clock of the capture (see readBlock), so what the
// capture stream buffers does not count; the source's own small delay counts alike for all.
#include <pthread.h>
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
        pa_simple_free(stream_);
        stream_ = nullptr;
        report("capture_closed");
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

// Watches the X display for the started program's first top-level window being shown, and then
// for its first answer. With a reparenting window manager the program's window is mapped inside
// the manager's frame, so it counts as shown once it is viewable (it and its frame mapped), which
// reads the same with or without a manager. The answer is the program's reply to a
// _NET_WM_PING sent the moment the window is shown: the reply leaves from its event loop, so it
// tells when the window would answer a click.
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
        // Qt sends its ping replies to the root's structure listeners, GTK to its substructure's.
        const std::uint32_t mask =
            XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = atom("_NET_WM_PID");
        protocolsAtom_ = atom("WM_PROTOCOLS");
        pingAtom_ = atom("_NET_WM_PING");
        xcb_flush(connection_);
        return pidAtom_ != 0 && protocolsAtom_ != 0 && pingAtom_ != 0;
    }

    void run() {
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const Clock::time_point at = Clock::now();
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent == root_ && created->override_redirect == 0) {
                    follow(created->window);
                }
            }
            const bool answered = type == XCB_CLIENT_MESSAGE && isPingReply(event);
            std::free(event);
            if (answered) {
                report("answer %.1f", msSinceStart(at));
                return;
            }
            if (shown_ == 0 && (type == XCB_MAP_NOTIFY || type == XCB_REPARENT_NOTIFY ||
                                type == XCB_CREATE_NOTIFY)) {
                shown_ = findShown();
                if (shown_ != 0) {
                    report("window %.1f 0x%x", msSinceStart(at), shown_);
                    if (!ping(shown_)) {
                        return;
                    }
                }
            }
        }
    }

  private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply != nullptr ? reply->atom : 0;
        std::free(reply);
        return result;
    }

    // A window made on the root: its own map events come to us even once a window manager
    // has put it into a frame, where the root no longer sees them.
    void follow(xcb_window_t window) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        followed_.push_back(window);
    }

    xcb_window_t findShown() {
        for (const xcb_window_t window : followed_) {
            if (ownerOf(window) != childPid.load()) {
                continue;
            }
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window), nullptr);
            const bool viewable = attributes != nullptr && attributes->override_redirect == 0 &&
                                  attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (viewable) {
                return window;
            }
        }
        return 0;
    }

    bool ping(xcb_window_t window) {
        if (!speaksPing(window)) {
            return false;
        }
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocolsAtom_;
        message.data.data32[0] = pingAtom_;
        message.data.data32[1] = kPingStamp;
        message.data.data32[2] = window;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        return true;
    }

    bool speaksPing(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, protocolsAtom_, XCB_ATOM_ATOM, 0, 32),
            nullptr);
        bool found = false;
        if (reply != nullptr) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / 4;
            found = std::find(atoms, atoms + count, pingAtom_) != atoms + count;
        }
        std::free(reply);
        return found;
    }

    // The program sends the ping back to the root window, where the window manager sees it too.
    bool isPingReply(const xcb_generic_event_t* event) const {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        return shown_ != 0 && message->type == protocolsAtom_ && message->format == 32 &&
               message->data.data32[0] == pingAtom_ && message->data.data32[1] == kPingStamp &&
               message->data.data32[2] == shown_;
    }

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

    // Not a server time any window manager would use for its own pings.
    static constexpr std::uint32_t kPingStamp = 0x5846'5042;

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
    xcb_atom_t protocolsAtom_ = 0;
    xcb_atom_t pingAtom_ = 0;
    std::vector<xcb_window_t> followed_;
    xcb_window_t shown_ = 0;
};

}  // namespace

void onStopCapture(int /*signal*/) {
    stopCapture = true;
}

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    // Only the main thread takes SIGUSR1 (the threads started from here on inherit the blocked
    // mask), so that the sound server's client threads never see it interrupt them.
    sigset_t stopSignal;
    sigemptyset(&stopSignal);
    sigaddset(&stopSignal, SIGUSR1);
    struct sigaction action {};
    action.sa_handler = onStopCapture;
    sigaction(SIGUSR1, &action, nullptr);
    pthread_sigmask(SIG_BLOCK, &stopSignal, nullptr);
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
        pthread_sigmask(SIG_UNBLOCK, &stopSignal, nullptr);
        signal(SIGUSR1, SIG_DFL);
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

    pthread_sigmask(SIG_UNBLOCK, &stopSignal, nullptr);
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
