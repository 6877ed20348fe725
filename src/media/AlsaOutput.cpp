#include "media/AlsaOutput.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace media {

namespace {

// Sound written ahead of the speaker (the device's whole buffer).
constexpr unsigned kLatencyMicroseconds = 50000;
// Longest wait for room in the buffer, so that interrupt() is noticed soon.
constexpr int kWaitMilliseconds = 20;

// ALSA prints its complaints to stderr by default; ours are reported through errorText().
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaOutput::~AlsaOutput() {
    close();
}

bool AlsaOutput::fail(const char* what, int code) {
    error_ = std::string(what) + ": " + snd_strerror(code);
    return false;
}

bool AlsaOutput::open(int rate) {
    close();
    rate_ = rate;
    interrupted_ = false;
    snd_lib_error_set_handler(&quietAlsa);
    int code = snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (code < 0) {
        pcm_ = nullptr;
        return fail("cannot open the ALSA default device", code);
    }
    code = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_FLOAT_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                              static_cast<unsigned>(rate), 1, kLatencyMicroseconds);
    if (code < 0) {
        close();
        return fail("the ALSA default device refuses the format", code);
    }
    return true;
}

std::int64_t AlsaOutput::latencyFrames() {
    snd_pcm_sframes_t delay = 0;
    if (pcm_ == nullptr || snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) {
        return 0;
    }
    return delay;
}

bool AlsaOutput::write(const float* samples, std::size_t frames) {
    if (pcm_ == nullptr) {
        return false;
    }
    while (frames > 0) {
        if (interrupted_) {
            return false;
        }
        const snd_pcm_sframes_t done = snd_pcm_writei(pcm_, samples, frames);
        if (done == -EAGAIN) {
            snd_pcm_wait(pcm_, kWaitMilliseconds);
            continue;
        }
        if (done < 0) {
            // An underrun or a suspend is recovered; anything else is a broken device.
            if (const int code = snd_pcm_recover(pcm_, static_cast<int>(done), 1); code < 0) {
                return fail("writing to ALSA failed", code);
            }
            continue;
        }
        samples += 2 * done;
        frames -= static_cast<std::size_t>(done);
    }
    return true;
}

bool AlsaOutput::drain() {
    if (pcm_ == nullptr) {
        return false;
    }
    // Waits in small steps rather than in snd_pcm_drain(), which cannot be interrupted.
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && latencyFrames() > 0) {
        snd_pcm_start(pcm_);  // less than a start threshold was written
    }
    for (;;) {
        const std::int64_t left = latencyFrames();
        if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || left <= 0) {
            break;
        }
        if (interrupted_) {
            return false;
        }
        const auto wait = std::min<std::int64_t>(left * 1000 / rate_ + 1, kWaitMilliseconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    return true;
}

void AlsaOutput::flush() {
    interrupted_ = false;
    if (pcm_ != nullptr) {
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
    }
}

void AlsaOutput::close() {
    if (pcm_ != nullptr) {
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
}

}  // namespace media
