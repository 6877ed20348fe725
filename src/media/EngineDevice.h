#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/AudioOutput.h"
#include "media/DecoderChoice.h"
#include "media/IdleTimer.h"
#include "media/MediaDevice.h"
#include "media/PlaybackSession.h"

namespace media {

class AudioDecoder;
class FfmpegModule;
class SoundStart;

// The real engine: libmpg123 or FFmpeg decoding to PulseAudio, ALSA or a paced null output.
// `soundStart`, when given, has the output of the first choice made ahead.
std::unique_ptr<MediaDevice> createEngineDevice(std::shared_ptr<SoundStart> soundStart = {});

// The engine behind createEngineDevice(). Positions come from the output's clock, so they
// follow what is heard; the length is the container's until the decoder meets the true end.
//
// The output outlives the file: closing a file leaves it open, so that the next file at the same
// rate goes out on the same connection at once. While nothing plays it rests (a sound server may
// let the card sleep), and after a few idle seconds it is closed; the next play opens it again.
// open() gives the output the file's rate; a following file at another rate is converted to the
// output's rate instead, and so is the file it becomes while the output stays open.
class EngineDevice final : public MediaDevice {
  public:
    struct Options {
        // The output to use; unset means XINGFAN_AUDIO, else the first that answers of
        // PulseAudio, ALSA's default device and the null output.
        std::optional<OutputKind> output;
        // For the null output: false plays as fast as decoding goes.
        bool paced = true;
        // For the null output: receives every frame that would be heard.
        std::shared_ptr<std::vector<float>> capture;
        // Makes the output instead of all the above (tests use outputs that fail on purpose).
        std::function<std::unique_ptr<AudioOutput>()> makeOutput;
        // Which decoders may read the files.
        DecoderChoice decoders = DecoderChoice::ByContent;
        // Where the FFmpeg decoder comes from; unset means its usual places, looked at the
        // first time a file needs it.
        std::shared_ptr<FfmpegModule> ffmpeg;
        // The output of the first choice, made ahead; taken when the first output is opened.
        std::shared_ptr<SoundStart> soundStart;
        // How long the first output's opening waits for `soundStart` before it chooses by
        // itself: a sound server that never answers must not hold the player for longer.
        std::chrono::milliseconds soundStartPatience = std::chrono::seconds(4);
        // How long the output stays open while nothing plays.
        std::chrono::milliseconds idleClose = std::chrono::seconds(5);
    };

    EngineDevice();
    explicit EngineDevice(Options options);
    ~EngineDevice() override;
    EngineDevice(const EngineDevice&) = delete;
    EngineDevice& operator=(const EngineDevice&) = delete;

    // Connects the output and probes `likelyFile` on a thread of its own; open() of the same
    // path then takes what it found.
    void prepare(const std::string& likelyFile) override;
    int open(const std::string& path) override;
    // Opens `path` and plays it from its start before anyone asked, when the start-up's outcome
    // is known to be that: the main window's open() of the same path then keeps it as it plays
    // (no second open, no restart), and until then channel commands are held, so that the
    // window's start setting what is set already changes nothing heard. False, and nothing
    // open, when the file or the output does not open or the file is shorter than `shortest`
    // (it could end before the window takes it).
    bool playAhead(const std::string& path, std::chrono::milliseconds shortest);
    // Whether the file played ahead still waits for the window's open().
    bool playingAhead();
    void startUpDone() override;
    void close() override;
    bool isOpen() const override { return decoder_ != nullptr; }
    int play() override;
    int stop() override;
    int seek(std::int64_t position) override;
    int position(std::int64_t& out) override;
    int length(std::int64_t& out) override;
    bool isPlaying(int& error) override;
    void command(const std::string& text) override;
    void setWaveVolume(std::uint32_t word) override;
    void setAuxVolume(std::uint32_t word) override { auxVolume_ = word; }
    // The following file is opened by the decoder thread when it meets the end of the open file.
    void setFollowing(const std::string& path) override;
    // Each stretch of playback gets the listener that is set when it starts.
    void setEndListener(std::function<void()> listener) override;

    std::uint32_t auxVolume() const { return auxVolume_; }
    std::uint32_t waveVolume() const { return gainWord_.load(); }
    unsigned heardChannels() const { return heard_.load(); }
    // "pulse", "alsa" or "null" once a file has been opened; empty before.
    std::string outputName() const;
    // "mpg123" or "ffmpeg" while a file is open; empty otherwise.
    std::string decoderName() const;
    // Why the last open or the output failed, in FFmpeg's or the sound system's words.
    const std::string& failureDetail() const { return failureDetail_; }
    // Whether the output is open now (it stays open for a while after a file closes).
    bool outputOpen();
    // Whether the following file has begun in the stream behind the open file.
    bool followingBegun() const { return session_ && session_->followingBegun(); }

  private:
    // What prepare() found for its file.
    struct Prepared {
        std::string path;
        int code = kOk;
        std::unique_ptr<AudioDecoder> decoder;
        std::string detail;
    };

    // The file played ahead is no longer waited for: the channels commanded meanwhile apply.
    void endAhead();
    // Makes the channels last commanded heard; false when they were heard already.
    bool applyChosenChannels();
    // Waits for prepare()'s thread, if one runs.
    void finishPreparing();
    int openDecoderFor(const std::string& path, std::unique_ptr<AudioDecoder>& decoder,
                       std::string& detail);
    // The output, open at `rate`: the one already open when it can take that rate, else opened
    // (again).
    bool openOutput(int rate);
    // The output for play(): as it is while it works, whatever its rate; else opened again at the
    // file's rate.
    bool resumeOutput();
    // Nothing plays now: the output rests and closes after the idle spell.
    void goIdle();
    // Runs on the idle timer's thread.
    void closeIdleOutput();
    // Takes in what the playback threads reported: the end, or a failed output.
    void poll();
    PlaybackSession::Setup sessionSetup();
    // Plays the open file from `frame`, reporting no position below `units`.
    void startSession(std::int64_t frame, std::int64_t units);
    // Plays on from what is heard now in a new session: the sound already buffered is dropped.
    void restartFromHeardPosition();
    // Stops playing, keeping the position heard.
    void haltSession();
    // A seek to the length: the end is reported at once, and, when the open file was `playing`,
    // a following file plays at once.
    void forceEnd(bool playing);
    // Plays the following file from its start in a session of its own, as after the open
    // file's last sample; false when it does not open.
    bool startFollowing();
    // The following file, sounding after the end of the open file, becomes the open file.
    void adoptFollowing();
    // The output's stream shows the open file's name (without its folder) to the sound server.
    void nameStream(const std::string& path);
    void endSession();
    void refineLength();
    std::int64_t playingPosition();
    std::int64_t unitsOf(std::int64_t frames) const;
    std::int64_t framesOf(std::int64_t units) const;

    Options options_;
    // Held by every call that touches the output, and by the idle timer when it closes it.
    std::recursive_mutex outputLock_;
    std::unique_ptr<AudioOutput> output_;
    bool outputOpen_ = false;
    int outputRate_ = 0;
    bool idle_ = false;
    std::unique_ptr<AudioDecoder> decoder_;
    std::unique_ptr<PlaybackSession> session_;
    // The output's rate when the session started.
    int sessionRate_ = 44100;
    std::string followingPath_;
    std::atomic<unsigned> heard_;
    // The channels as last commanded; heard_ follows them except while a file played ahead
    // waits for the window.
    unsigned chosen_;
    // The file played ahead, until the window's open() takes it or the start-up ends.
    std::string aheadPath_;
    // The session of a file played ahead tells its end only once the window has taken it, to
    // the listener set by then.
    std::mutex listenerLock_;
    std::function<void()> lateListener_;
    bool aheadTaken_ = false;
    std::atomic<std::uint32_t> gainWord_{0xFFFFFFFFu};
    std::uint32_t auxVolume_ = 0xFFFFFFFFu;
    int rate_ = 44100;
    bool outputFailed_ = false;
    std::int64_t positionUnits_ = 0;
    std::int64_t lengthUnits_ = 0;
    // The decoder met the end of the open file: the length is no longer an estimate.
    bool endKnown_ = false;
    // The session's start (in units and in frames of the file), and the last position reported
    // while it plays (never go back).
    std::int64_t startUnits_ = 0;
    std::int64_t startFrame_ = 0;
    std::int64_t lastReported_ = 0;
    std::string failureDetail_;
    std::function<void()> endListener_;
    std::thread preparing_;
    std::optional<Prepared> prepared_;
    // Last: its thread must end before the members it reaches go.
    IdleTimer idleTimer_;
};

}  // namespace media
