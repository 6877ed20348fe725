#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace media {

// Where decoded sound goes. Samples are interleaved stereo 32-bit float, left first.
//
// One thread at a time drives an output: the engine opens it on the GUI thread, hands it to its
// output thread for a stretch of playback, and takes it back after joining that thread. Only
// interrupt() may be called from another thread while the output is in use.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // Short name for messages: "pulse", "alsa" or "null".
    virtual const char* name() const = 0;

    // Does what open() needs that does not depend on the rate (a sound server's connection), so
    // that it can be done ahead on another thread. False when it cannot, with the reason in
    // errorText(); open() then tries again.
    virtual bool connect() { return true; }

    // Prepares the device for `rate` frames a second. False when it cannot, with the reason in
    // errorText(). Opening again after close() is allowed, with any rate.
    virtual bool open(int rate) = 0;

    // Frames written but not yet heard. Playback position = frames written - latency.
    virtual std::int64_t latencyFrames() = 0;

    // How many frames the output likes to take in one write(): its wake-up granularity.
    virtual std::size_t blockFrames() const = 0;

    // Sets the per-speaker gain (low word left, high word right, 0..65535 linear) on the device
    // itself, heard at once whatever is buffered. False when the output cannot; the caller then
    // scales the samples it writes.
    virtual bool setGain(std::uint32_t /*word*/) { return false; }

    // Called on the writing thread before a stretch of writes: the gain word that setGain() is
    // given from, so that an output that may wait long in write() can pass a change on while it
    // waits (see gainChanged()). Null ends it.
    virtual void followGain(const std::atomic<std::uint32_t>* /*word*/) {}

    // Thread-safe: the followed gain word changed.
    virtual void gainChanged() {}

    // Names what plays, as a sound server shows it to the user (a mixer lists the stream by
    // it); kept for every stream opened later. Called like setGain().
    virtual void setMediaName(const std::string& /*name*/) {}

    // Plays `frames` frames, blocking at the pace of the device until all are accepted or
    // interrupt() is called. False when the device failed (or was interrupted, see interrupted()).
    virtual bool write(const float* samples, std::size_t frames) = 0;

    // Blocks until everything written has been heard, or until interrupt(). False on failure.
    virtual bool drain() = 0;

    // Drops everything not yet heard and stops at once; the next write starts afresh.
    // Also clears an earlier interrupt().
    virtual void flush() = 0;

    // Releases the device. The destructor closes too.
    virtual void close() = 0;

    // Nothing will be written for a while (called after flush()): the device may stop its
    // clock, so that a sound server can let the card sleep. The next write() starts it again.
    virtual void rest() {}

    // Whether the device, open since an earlier open(), still works and can take another file
    // at the same rate without being opened again.
    virtual bool usable() { return true; }

    // Thread-safe: makes a blocked write() or drain() return soon, and every later one return
    // at once, until flush().
    virtual void interrupt() = 0;

    virtual std::string errorText() const = 0;
};

enum class OutputKind { Pulse, Alsa, Null };

// Parses "pulse", "alsa" or "null"; false for anything else.
bool parseOutputKind(const std::string& text, OutputKind& kind);

// A new output of `kind`. PulseAudio and ALSA come from their loadable modules, so that their
// libraries are mapped only by a process that plays; when a module cannot be loaded, the
// output returned fails to open with the reason, and the next choice is tried as for any
// output that does not open.
std::unique_ptr<AudioOutput> makeOutput(OutputKind kind);

// An output module's one entry point: a new output, or null when the module was built against
// another version of this interface.
inline constexpr int kOutputModuleVersion = 1;
inline constexpr const char* kOutputModuleEntry = "xingfan_new_output";
using OutputModuleEntry = AudioOutput* (*)(int version);

}  // namespace media
