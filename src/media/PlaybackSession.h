#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "media/RingBuffer.h"

namespace media {

class AudioOutput;
class AudioDecoder;

// One stretch of playback, from a play to a stop or to the end of the last file it plays: a
// decoder thread fills the ring buffer, an output thread routes, scales and plays it. The GUI
// thread that owns the session talks to both threads only through the ring and atomics. While a
// session runs, the decoder and the output belong to its threads; stop() gives them back.
//
// A session goes on into the file that follows, when one is named: the decoder thread opens it
// when it meets the end of the file before it and writes its first frame right after that file's
// last, converted to the output's rate. The files a session plays are its segments, numbered
// from 0. The GUI thread holds one of them as its current file; when the following file's first
// frame is heard, the current file has ended and the following one sounds until the GUI thread
// adopts it as its new current file.
class PlaybackSession {
  public:
    // Opens a following file (on the decoder thread); null when it cannot.
    using Opener = std::function<std::unique_ptr<AudioDecoder>(const std::string& path)>;

    struct Setup {
        AudioOutput& output;
        // The rate the output was opened at; files at other rates are converted to it.
        int outputRate;
        // Read for every block, so that changes are heard at once.
        const std::atomic<unsigned>& heard;
        const std::atomic<std::uint32_t>& gainWord;
        // Called once for each end of a current file (see currentEnded()), on the output thread,
        // or on the GUI thread inside adoptFollowing() when the adopted file ended before.
        std::function<void()> onEnd;
        Opener open;
    };

    // Plays `current` from where it stands.
    PlaybackSession(const Setup& setup, AudioDecoder& current);
    // Plays `following` from its start as the file after a current file that has just ended: the
    // session begins in the state where the following file sounds and awaits adoption.
    PlaybackSession(const Setup& setup, std::unique_ptr<AudioDecoder> following);
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    void start();
    // Silences the output at once and joins both threads.
    void stop();

    // Names the file that follows the last segment (empty: none). Until the decoder thread has
    // taken the file named before, the new name simply replaces it, and true is returned; after
    // that the stream already holds it and false is returned (the session is left as it was).
    bool setFollowing(const std::string& path);

    // The current file's last frame was heard (with a following file: the following file's
    // first frame is).
    bool currentEnded() const;
    // A following file has begun in the stream and is not adopted yet.
    bool followingBegun() const;

    struct Adopted {
        std::unique_ptr<AudioDecoder> decoder;
        int rate = 0;
        std::int64_t estimatedFrames = 0;
    };
    // Makes the following file the current one; only when currentEnded() and followingBegun().
    // The decoder stays in the session's use until stop().
    Adopted adoptFollowing();

    // Frames of the output's rate heard of the current file, interpolated to this moment; 0
    // until its first frame is heard.
    std::int64_t framesHeardOfCurrent() const;
    // The frame number where the decoder met the end of the current file; -1 before that.
    std::int64_t currentEndFrame() const;
    // Everything was played to the end.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // The output failed.
    bool failed() const { return failed_.load(std::memory_order_acquire); }

  private:
    // The output thread's latest word on the clock, readable without a lock (a sequence lock
    // over atomics): frames heard and written at a moment of the steady clock.
    class ClockSnapshot {
      public:
        void publish(std::int64_t played, std::int64_t written, std::int64_t nanoseconds);
        void read(std::int64_t& played, std::int64_t& written, std::int64_t& nanoseconds) const;

      private:
        std::atomic<std::uint32_t> sequence_{0};
        std::atomic<std::int64_t> played_{0};
        std::atomic<std::int64_t> written_{0};
        std::atomic<std::int64_t> nanoseconds_{0};
    };

    // Whether the decoder thread may still write: Decoding while it does; Open once it has met
    // the end and waits for a following file; Closed when the output thread has ended the
    // session (only from Open), after which nothing more is written.
    enum Tail : int { kDecoding, kOpen, kClosed };

    PlaybackSession(const Setup& setup, AudioDecoder* first, bool firstIsCurrent);
    void decodeLoop();
    // Writes frames into the ring, waiting for room; false when the session stops.
    bool put(const float* samples, std::size_t frames);
    // At the end of `segment`: the next file, once it is named and opens, made the next segment;
    // null when the session ends instead.
    AudioDecoder* takeFollowing(std::int64_t segment);
    bool waitForRoom();
    void wakeDecoder();
    void outputLoop();
    // Everything before the next segment's first frame was written, and the current segment
    // has not ended yet.
    bool handOverWritten(std::int64_t written) const;
    // The current segment ends once the next one's first frame is heard. True when it rested
    // until then instead of writing.
    bool awaitHandOver(std::int64_t written);
    // The end of a segment reached by the output thread.
    void segmentEnded();
    void reportEnds();
    std::int64_t framesPlayed() const;
    void publishClock(std::int64_t written, std::int64_t latency);

    AudioOutput& output_;
    const int rate_;
    const std::atomic<unsigned>& heard_;
    const std::atomic<std::uint32_t>& gainWord_;
    const std::function<void()> onEnd_;
    const Opener open_;
    AudioDecoder* const first_;
    RingBuffer<float> ring_;
    const std::int64_t maxExtrapolationNs_;
    ClockSnapshot clock_;
    std::atomic<bool> stopping_{false};
    // The output thread rests here until a hand-over is heard; stop() wakes it.
    std::mutex restLock_;
    std::condition_variable resting_;
    // Output thread: what had been heard when it last rested for a hand-over (-1: not yet), and
    // whether resting lets the sound play on.
    std::int64_t restedAt_ = -1;
    bool restHelps_ = true;
    // The decoder sleeps on the doorbell while the ring is full or it waits for a following
    // file; the output, a new name and stop() ring it.
    std::atomic<bool> decoderWaiting_{false};
    std::atomic<std::uint32_t> doorbell_{0};
    std::atomic<int> tail_{kDecoding};
    std::atomic<bool> finished_{false};
    std::atomic<bool> failed_{false};
    // The name of the next following file, owned by whoever takes it out.
    std::atomic<std::string*> request_{nullptr};
    bool requested_ = false;  // GUI thread: a name was handed over since the last take

    // Segments: how many have begun (decoder thread), ended (output thread), been adopted and
    // had their end reported. A segment after the first begins only when the one before it is
    // adopted and a following file is named again, so the decoder is never more than one
    // segment ahead of the output, and one slot of each kind is enough.
    std::atomic<std::int64_t> begun_{1};
    std::atomic<std::int64_t> ended_{0};
    std::atomic<std::int64_t> adopted_;
    std::atomic<std::int64_t> reported_{0};
    // The output frame where the latest segment after the first begins.
    std::atomic<std::int64_t> nextStart_{0};
    // Decoder thread: frames written into the ring so far.
    std::int64_t queued_ = 0;
    // Where each segment's decoder met its end, by the segment's parity.
    std::atomic<std::int64_t> endFrames_[2] = {-1, -1};
    // The latest following file: set by the decoder thread before begun_ counts it (or by the
    // constructor), taken by adoptFollowing().
    std::unique_ptr<AudioDecoder> following_;
    int followingRate_ = 0;
    std::int64_t followingEstimate_ = 0;

    // GUI thread: the segment that is its current file (-1: the one before the first), and the
    // output frame where that file begins.
    std::int64_t current_;
    std::int64_t currentStart_ = 0;

    std::thread decoderThread_;
    std::thread outputThread_;
};

}  // namespace media
