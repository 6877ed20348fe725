#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "media/AudioOutput.h"
#include "media/OutputChoice.h"

namespace media {

// The output the player will most likely use, loaded and connected ahead: a sound server's
// client libraries are mapped and its connection made on a thread of its own while the toolkit
// and the windows start, and the engine takes the result when it first needs an output.
class SoundStart {
  public:
    // Starts the thread for `kind`, made by `make`.
    explicit SoundStart(OutputKind kind,
                        std::function<std::unique_ptr<AudioOutput>(OutputKind)> make = makeOutput);
    // Waits for the thread: a sound server's connection gives up by itself after a while.
    ~SoundStart();
    SoundStart(const SoundStart&) = delete;
    SoundStart& operator=(const SoundStart&) = delete;

    // For the output the engine would choose first by itself (XINGFAN_AUDIO, else PulseAudio);
    // null when that is the null output, which needs no head start.
    static std::shared_ptr<SoundStart> begin();

    // What the thread made, handed over once. Waits for the thread at most `patience`; when it
    // has not finished by then, or was taken already, nothing (the engine then chooses as if
    // there had been no head start, and what the thread makes later is thrown away).
    std::optional<EarlyOutput> take(std::chrono::milliseconds patience);

    // Whether the thread has made its output (or failed to).
    bool finished();

  private:
    std::mutex lock_;
    std::condition_variable done_;
    bool finished_ = false;
    bool taken_ = false;
    // take() stopped waiting: what the thread makes after that is thrown away.
    bool givenUp_ = false;
    EarlyOutput early_;
    std::thread thread_;
};

}  // namespace media
