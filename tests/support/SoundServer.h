#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// The test sound server (scripts/with-test-audio.sh) seen from outside, as pactl and parec see
// it.

namespace soundtest {

// pactl's listing of the server's playback streams ("sink-inputs") or recording streams
// ("source-outputs").
inline std::string streamListing(const char* kind = "sink-inputs") {
    const std::string command = std::string("pactl list ") + kind + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        text.append(buffer, n);
    }
    ::pclose(pipe);
    return text;
}

// The listing of this process's playback stream (the lines from its "Sink Input #" on), and its
// index in `index`; empty when it has none.
inline std::string ourSinkInput(int* index) {
    const std::string ourPid = "application.process.id = \"" + std::to_string(::getpid()) + "\"";
    std::istringstream lines(streamListing());
    std::string block;
    int current = -1;
    bool ours = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Sink Input #", 0) == 0) {
            if (ours) {
                break;
            }
            block.clear();
            current = std::atoi(line.c_str() + 12);
        }
        block += line + "\n";
        ours = ours || line.find(ourPid) != std::string::npos;
    }
    if (!ours) {
        return {};
    }
    if (index != nullptr) {
        *index = current;
    }
    return block;
}

// The index of this process's playback stream on the server, or -1.
inline int ourSinkInput() {
    int index = -1;
    ourSinkInput(&index);
    return index;
}

// A sink of its own on the test server, for as long as it lives, that the streams of this
// process play to (PULSE_SINK; set before the first stream connects): what its monitor records
// is this process's sound alone, whatever other tests play meanwhile.
//
// It is a pipe sink on the system clock, writing into a pipe that nobody reads, and not a null
// sink: a null sink that has been idle renders far ahead, and when a stream starts (or starts
// again at once, as after an early seek) it takes a burst of the stream's buffer that never
// reaches its monitor: the recording then misses the first 60 ms to a quarter of a second of
// the sound, the more the longer the stream's buffer. The pipe sink's monitor holds what it
// plays, frame for frame.
class PrivateSink {
  public:
    PrivateSink()
        : name_("xingfan_private_" + std::to_string(::getpid())),
          pipe_(temporaryFolder() + "/" + name_ + ".pipe") {
        const std::string command = "pactl load-module module-pipe-sink sink_name=" + name_ +
                                    " file=" + pipe_ +
                                    " rate=44100 channels=2 use_system_clock_for_timing=yes"
                                    " 2>/dev/null";
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char line[64] = {};
            if (std::fgets(line, sizeof line, pipe) != nullptr) {
                module_ = std::atoi(line);
            }
            ::pclose(pipe);
        }
        if (module_ > 0) {
            ::setenv("PULSE_SINK", name_.c_str(), 1);
        }
    }
    ~PrivateSink() {
        if (module_ > 0) {
            ::unsetenv("PULSE_SINK");
            const std::string command =
                "pactl unload-module " + std::to_string(module_) + " 2>/dev/null";
            (void)std::system(command.c_str());
        }
        // The server removes the pipe it made; this makes sure of it.
        ::unlink(pipe_.c_str());
    }
    PrivateSink(const PrivateSink&) = delete;
    PrivateSink& operator=(const PrivateSink&) = delete;

    bool loaded() const { return module_ > 0; }
    // parec's source for everything the sink plays.
    std::string monitor() const { return "--device=" + name_ + ".monitor"; }

  private:
    static std::string temporaryFolder() {
        const char* folder = std::getenv("TMPDIR");
        return folder != nullptr && *folder != '\0' ? folder : "/tmp";
    }

    std::string name_;
    std::string pipe_;
    int module_ = -1;
};

// Records with parec, until stop(): what one playback stream of ours sends to the server
// ("--monitor-stream=INDEX"), or everything a sink plays ("--device=SINK.monitor").
class Recording {
  public:
    explicit Recording(const std::string& file) : file_(file) {}
    ~Recording() { stop(); }

    bool start(const std::string& source) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // Small fragments, so that what is recorded reaches the file soon.
        const char* argv[] = {
            "parec",        source.c_str(),      "--raw", "--format=float32le", "--channels=2",
            "--rate=44100", "--latency-msec=20", nullptr};
        const int code = ::posix_spawnp(&recorder_, "parec", &actions, nullptr,
                                        const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (code != 0) {
            recorder_ = -1;
            return false;
        }
        // A sink that plays nothing gives its monitor nothing, so the recording is known to run
        // only once the server lists parec's stream: sound played before that is not recorded.
        const std::string itsPid = "application.process.id = \"" + std::to_string(recorder_) + "\"";
        for (int tries = 0; tries < 1000; ++tries) {
            if (streamListing("source-outputs").find(itsPid) != std::string::npos) {
                return true;
            }
            if (::waitpid(recorder_, nullptr, WNOHANG) == recorder_) {
                recorder_ = -1;
                return false;
            }
            ::usleep(10'000);
        }
        return false;
    }

    // Ends the recording; what was recorded, interleaved stereo.
    std::vector<float> stop() {
        if (recorder_ > 0) {
            ::kill(recorder_, SIGTERM);
            ::waitpid(recorder_, nullptr, 0);
            recorder_ = -1;
        }
        return peek();
    }

    // What was recorded so far.
    std::vector<float> peek() const {
        std::ifstream in(file_, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<float> samples(bytes.size() / (2 * sizeof(float)) * 2);
        if (!samples.empty()) {
            std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        }
        return samples;
    }

  private:
    std::string file_;
    pid_t recorder_ = -1;
};

}  // namespace soundtest
