#include "media/EngineDevice.h"

#include <algorithm>

#include "media/AudioDecoder.h"
#include "media/CdDoor.h"
#include "media/DeviceCommand.h"
#include "media/FfmpegModule.h"
#include "media/OutputChoice.h"
#include "media/PlaybackSession.h"
#include "media/SoundStart.h"

namespace media {

std::unique_ptr<MediaDevice> createEngineDevice(std::shared_ptr<SoundStart> soundStart) {
    EngineDevice::Options options;
    options.soundStart = std::move(soundStart);
    return std::make_unique<EngineDevice>(std::move(options));
}

EngineDevice::EngineDevice() : EngineDevice(Options{}) {}

EngineDevice::EngineDevice(Options options)
    : options_(std::move(options)),
      heard_(kHearBoth),
      chosen_(kHearBoth),
      idleTimer_([this] { closeIdleOutput(); }) {
    if (!options_.ffmpeg) {
        options_.ffmpeg = std::make_shared<FfmpegModule>();
    }
}

EngineDevice::~EngineDevice() {
    close();
    idleTimer_.cancel();
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    if (outputOpen_) {
        output_->close();
        outputOpen_ = false;
    }
}

std::string EngineDevice::outputName() const {
    return output_ ? output_->name() : "";
}

bool EngineDevice::outputOpen() {
    finishPreparing();
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    return outputOpen_;
}

std::string EngineDevice::decoderName() const {
    return decoder_ ? decoder_->name() : "";
}

std::int64_t EngineDevice::unitsOf(std::int64_t frames) const {
    return frames * kUnitsPerSecond / rate_;
}

std::int64_t EngineDevice::framesOf(std::int64_t units) const {
    return units * rate_ / kUnitsPerSecond;
}

void EngineDevice::prepare(const std::string& likelyFile) {
    if (!aheadPath_.empty() && likelyFile == aheadPath_) {
        // It plays already.
        return;
    }
    close();
    prepared_.reset();
    // While it runs, only this thread touches the output; every call that needs the output
    // waits for it first.
    preparing_ = std::thread([this, likelyFile] {
        Prepared found;
        found.path = likelyFile;
        found.code = openDecoderFor(likelyFile, found.decoder, found.detail);
        if (found.code == kOk) {
            const std::lock_guard<std::recursive_mutex> hold(outputLock_);
            if (openOutput(found.decoder->sampleRate())) {
                output_->rest();
            } else {
                found.code = kErrInternal;
                found.detail = failureDetail_;
                found.decoder.reset();
            }
        }
        prepared_ = std::move(found);
    });
}

void EngineDevice::finishPreparing() {
    if (preparing_.joinable()) {
        preparing_.join();
    }
}

int EngineDevice::openDecoderFor(const std::string& path, std::unique_ptr<AudioDecoder>& decoder,
                                 std::string& detail) {
    return openDecoder(path, options_.decoders, *options_.ffmpeg, decoder, detail);
}

int EngineDevice::open(const std::string& path) {
    {
        const std::lock_guard<std::recursive_mutex> hold(outputLock_);
        poll();
        if (!aheadPath_.empty()) {
            // A file that ended before the window asked for it is opened anew, as without the
            // head start.
            const bool keep = path == aheadPath_ && session_ && !session_->currentEnded();
            if (keep) {
                {
                    const std::lock_guard<std::mutex> holdListener(listenerLock_);
                    aheadTaken_ = true;
                }
                endAhead();
                return kOk;
            }
            aheadPath_.clear();
        }
        if (session_ && !followingPath_.empty() && path == followingPath_ &&
            session_->currentEnded() && session_->followingBegun()) {
            adoptFollowing();
            nameStream(path);
            return kOk;
        }
    }
    close();
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    failureDetail_.clear();
    std::unique_ptr<AudioDecoder> decoder;
    std::optional<Prepared> prepared = std::move(prepared_);
    prepared_.reset();
    if (prepared && prepared->path == path) {
        failureDetail_ = prepared->detail;
        if (prepared->code != kOk) {
            return prepared->code;
        }
        decoder = std::move(prepared->decoder);
    } else if (const int code = openDecoderFor(path, decoder, failureDetail_); code != kOk) {
        return code;
    }
    if (!openOutput(decoder->sampleRate())) {
        return kErrInternal;
    }
    decoder_ = std::move(decoder);
    rate_ = decoder_->sampleRate();
    lengthUnits_ = unitsOf(decoder_->estimatedFrames());
    endKnown_ = false;
    positionUnits_ = 0;
    nameStream(path);
    // Stopped until play(), like any halt.
    goIdle();
    return kOk;
}

void EngineDevice::nameStream(const std::string& path) {
    if (output_) {
        output_->setMediaName(path.substr(path.rfind('/') + 1));
    }
}

void EngineDevice::adoptFollowing() {
    PlaybackSession::Adopted adopted = session_->adoptFollowing();
    // The file that ended is done with: the decoder thread left it at its end.
    decoder_ = std::move(adopted.decoder);
    rate_ = adopted.rate;
    lengthUnits_ = unitsOf(adopted.estimatedFrames);
    endKnown_ = false;
    positionUnits_ = startUnits_ = lastReported_ = startFrame_ = 0;
    followingPath_.clear();
    failureDetail_.clear();
}

bool EngineDevice::resumeOutput() {
    if (outputOpen_ && output_->usable()) {
        idle_ = false;
        idleTimer_.cancel();
        return true;
    }
    return openOutput(rate_);
}

bool EngineDevice::openOutput(int rate) {
    idle_ = false;
    idleTimer_.cancel();
    if (outputOpen_ && outputRate_ == rate && output_->usable()) {
        return true;
    }
    if (outputOpen_) {
        output_->close();
        outputOpen_ = false;
    }
    if (output_) {
        // The kind was chosen with the first file; it stays.
        if (output_->open(rate)) {
            outputOpen_ = true;
            outputRate_ = rate;
            return true;
        }
        failureDetail_ = output_->errorText();
        return false;
    }
    // The first that opens is kept for every later file.
    std::optional<EarlyOutput> early;
    if (options_.soundStart) {
        // Handed over once; a later opening (after this one failed) chooses by itself.
        early = options_.soundStart->take(options_.soundStartPatience);
    }
    output_ = openPreferredOutput(
        {options_.output, options_.paced, options_.capture, options_.makeOutput}, rate,
        failureDetail_, std::move(early));
    if (!output_) {
        return false;
    }
    outputOpen_ = true;
    outputRate_ = rate;
    return true;
}

void EngineDevice::close() {
    finishPreparing();
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    endSession();
    aheadPath_.clear();
    applyChosenChannels();
    followingPath_.clear();
    if (decoder_) {
        decoder_.reset();
        if (outputFailed_) {
            // A broken output is not kept for the next file.
            output_->close();
            outputOpen_ = false;
        }
        goIdle();
    }
    outputFailed_ = false;
    positionUnits_ = lengthUnits_ = 0;
    endKnown_ = false;
}

void EngineDevice::goIdle() {
    if (!outputOpen_ || idle_) {
        return;
    }
    output_->rest();
    idle_ = true;
    idleTimer_.arm(options_.idleClose);
}

void EngineDevice::closeIdleOutput() {
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    // Something may have started playing between the timer's end and this lock.
    if (idle_ && !session_ && outputOpen_) {
        output_->close();
        outputOpen_ = false;
        idle_ = false;
    }
}

void EngineDevice::endSession() {
    if (session_) {
        session_->stop();
        session_.reset();
    }
}

void EngineDevice::refineLength() {
    if (session_ && session_->currentEndFrame() >= 0) {
        lengthUnits_ = std::max(unitsOf(session_->currentEndFrame()), startUnits_);
        endKnown_ = true;
    }
}

void EngineDevice::poll() {
    if (!session_) {
        return;
    }
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    if (session_->failed()) {
        positionUnits_ = playingPosition();
        endSession();
        outputFailed_ = true;
        failureDetail_ = output_->errorText();
    } else if (session_->finished()) {
        refineLength();
        positionUnits_ = lengthUnits_;
        endSession();
        goIdle();
    }
}

std::int64_t EngineDevice::playingPosition() {
    refineLength();
    if (session_->currentEnded()) {
        lastReported_ = lengthUnits_;
        return lengthUnits_;
    }
    const std::int64_t heard = session_->framesHeardOfCurrent() * rate_ / sessionRate_;
    std::int64_t units = std::max(startUnits_, unitsOf(startFrame_ + heard));
    // The true end is only reached when the output says so: until then stay short of it, even
    // when the container promised less than there is.
    units = std::min(units, lengthUnits_ - 1);
    units = std::min(std::max(units, lastReported_), lengthUnits_);
    lastReported_ = units;
    return units;
}

int EngineDevice::play() {
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    poll();
    if (outputFailed_) {
        return kErrInternal;
    }
    if (!decoder_) {
        return kOk;
    }
    if (session_) {
        if (!session_->currentEnded()) {
            return kOk;
        }
        // Only the following file sounds: the open file, at its end, starts again.
        haltSession();
    }
    // After an idle spell the output was closed: open it again.
    if (!resumeOutput()) {
        outputFailed_ = true;
        return kErrInternal;
    }
    if (positionUnits_ >= lengthUnits_) {
        positionUnits_ = 0;
    }
    startSession(framesOf(positionUnits_), positionUnits_);
    return kOk;
}

PlaybackSession::Setup EngineDevice::sessionSetup() {
    // Runs on the decoder thread, while no other thread opens files: every open elsewhere
    // ends the session first.
    auto open = [this](const std::string& path) {
        std::unique_ptr<AudioDecoder> decoder;
        std::string ignored;
        if (openDecoderFor(path, decoder, ignored) != kOk) {
            decoder.reset();
        }
        return decoder;
    };
    std::function<void()> onEnd = endListener_;
    if (!aheadPath_.empty()) {
        // Played ahead: the window's listener is set later, and the end is the window's news
        // only once it has taken the file.
        onEnd = [this] {
            std::function<void()> listener;
            {
                const std::lock_guard<std::mutex> hold(listenerLock_);
                if (!aheadTaken_) {
                    return;
                }
                listener = lateListener_;
            }
            if (listener) {
                listener();
            }
        };
    }
    return {*output_, outputRate_, heard_, gainWord_, std::move(onEnd), std::move(open)};
}

void EngineDevice::startSession(std::int64_t frame, std::int64_t units) {
    startFrame_ = frame;
    startUnits_ = lastReported_ = units;
    sessionRate_ = outputRate_;
    decoder_->seek(frame);
    session_ = std::make_unique<PlaybackSession>(sessionSetup(), *decoder_);
    session_->setFollowing(followingPath_);
    session_->start();
}

void EngineDevice::restartFromHeardPosition() {
    const std::int64_t units = playingPosition();
    const std::int64_t frame =
        startFrame_ + session_->framesHeardOfCurrent() * rate_ / sessionRate_;
    endSession();
    startSession(frame, units);
}

void EngineDevice::haltSession() {
    positionUnits_ = playingPosition();
    endSession();
    goIdle();
}

void EngineDevice::forceEnd(bool playing) {
    if (session_ && session_->currentEnded()) {
        // Already ended, with the following file sounding: that stays.
        if (endListener_) {
            endListener_();
        }
        return;
    }
    endSession();
    positionUnits_ = lengthUnits_;
    if (endListener_) {
        endListener_();
    }
    if (!playing || followingPath_.empty() || !startFollowing()) {
        goIdle();
    }
}

bool EngineDevice::startFollowing() {
    std::unique_ptr<AudioDecoder> following;
    std::string ignored;
    if (openDecoderFor(followingPath_, following, ignored) != kOk) {
        return false;
    }
    sessionRate_ = outputRate_;
    session_ = std::make_unique<PlaybackSession>(sessionSetup(), std::move(following));
    session_->start();
    return true;
}

void EngineDevice::setFollowing(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    if (path == followingPath_) {
        return;
    }
    followingPath_ = path;
    poll();
    if (!session_ || outputFailed_) {
        return;
    }
    if (session_->currentEnded()) {
        // The open file has ended and what was to follow it sounds: no longer wanted.
        haltSession();
    } else if (!session_->setFollowing(path)) {
        // The stream already holds what was named before.
        restartFromHeardPosition();
    }
}

int EngineDevice::stop() {
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    poll();
    if (outputFailed_) {
        return kErrInternal;
    }
    if (session_) {
        haltSession();
    }
    return kOk;
}

int EngineDevice::seek(std::int64_t position) {
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    poll();
    if (outputFailed_) {
        return kErrInternal;
    }
    refineLength();
    const bool playing = session_ != nullptr;
    // A seek to the length as it was last told is a seek to the end, whatever it turns out to be.
    const bool toTheEnd = position >= lengthUnits_;
    if (decoder_ && position > 0 && !endKnown_) {
        // The file's own word on its length may promise more than it holds (or less): the
        // decoder makes sure of it before the position is held to it, so that a seek never
        // lands past the true end. The decoder thread lets go of the decoder first.
        endSession();
        decoder_->confirmLength(framesOf(std::min(position, lengthUnits_)));
        lengthUnits_ = unitsOf(decoder_->estimatedFrames());
    }
    const std::int64_t target =
        toTheEnd ? lengthUnits_ : std::clamp<std::int64_t>(position, 0, lengthUnits_);
    if (decoder_ && target == lengthUnits_) {
        forceEnd(playing);
        return kOk;
    }
    if (playing) {
        endSession();
        goIdle();
    }
    positionUnits_ = target;
    return kOk;
}

int EngineDevice::position(std::int64_t& out) {
    poll();
    if (outputFailed_) {
        return kErrInternal;
    }
    out = session_ ? playingPosition() : positionUnits_;
    return kOk;
}

int EngineDevice::length(std::int64_t& out) {
    poll();
    if (outputFailed_) {
        return kErrInternal;
    }
    refineLength();
    out = lengthUnits_;
    return kOk;
}

bool EngineDevice::isPlaying(int& error) {
    poll();
    error = outputFailed_ ? kErrInternal : kOk;
    return session_ != nullptr && !session_->currentEnded();
}

void EngineDevice::command(const std::string& text) {
    const DeviceCommand parsed = parseDeviceCommand(text);
    if (parsed == DeviceCommand::DoorOpen || parsed == DeviceCommand::DoorClosed) {
        setCdDoor(parsed == DeviceCommand::DoorOpen);
        return;
    }
    chosen_ = applyChannelCommand(chosen_, parsed);
    if (!aheadPath_.empty()) {
        // Held until the window takes the file played ahead: its start sets the channels that
        // are heard already, by way of others.
        return;
    }
    if (applyChosenChannels() && session_) {
        const std::lock_guard<std::recursive_mutex> hold(outputLock_);
        // What the output holds was mixed for the old choice; go on from the position heard now
        // so that the new choice is heard at once, not after the output's buffer.
        poll();
        // Once the open file has ended, what still sounds takes the new choice after the
        // output's buffer.
        if (session_ && !outputFailed_ && !session_->currentEnded()) {
            restartFromHeardPosition();
        }
    }
}

void EngineDevice::setWaveVolume(std::uint32_t word) {
    gainWord_.store(word);
    if (session_) {
        output_->gainChanged();
    }
}

}  // namespace media
