#include "media/EngineDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "media/AudioDecoder.h"
#include "media/CdDoor.h"
#include "media/DeviceCommand.h"
#include "media/FfmpegModule.h"
#include "media/NullOutput.h"
#include "media/PlaybackSession.h"

namespace media {

std::unique_ptr<MediaDevice> createEngineDevice() {
    return std::make_unique<EngineDevice>();
}

EngineDevice::EngineDevice() : EngineDevice(Options{}) {}

EngineDevice::EngineDevice(Options options)
    : options_(std::move(options)), heard_(kHearBoth), idleTimer_([this] { closeIdleOutput(); }) {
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
    // Stopped until play(), like any halt.
    goIdle();
    return kOk;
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
    // Tried in order; the first that opens is kept for every later file. After the others
    // failed, the null output plays silently and says so once.
    std::string reasons;
    for (const auto& candidate : outputCandidates()) {
        auto output = candidate.make();
        if (output->open(rate)) {
            if (candidate.lastResort) {
                std::fprintf(stderr,
                             "xingfan-player: no sound output answered (%s); playing silently\n",
                             reasons.c_str());
            }
            output_ = std::move(output);
            outputOpen_ = true;
            outputRate_ = rate;
            return true;
        }
        reasons += (reasons.empty() ? "" : "; ") + output->errorText();
    }
    failureDetail_ = reasons;
    return false;
}

std::vector<EngineDevice::OutputCandidate> EngineDevice::outputCandidates() const {
    if (options_.makeOutput) {
        return {{options_.makeOutput, false}};
    }
    auto make = [this](OutputKind kind, bool lastResort = false) -> OutputCandidate {
        if (kind == OutputKind::Null) {
            return {[paced = options_.paced, capture = options_.capture] {
                        return std::make_unique<NullOutput>(paced, capture);
                    },
                    lastResort};
        }
        return {[kind] { return makeOutput(kind); }, lastResort};
    };
    std::optional<OutputKind> forced = options_.output;
    if (!forced) {
        if (const char* env = std::getenv("XINGFAN_AUDIO"); env != nullptr && *env != '\0') {
            OutputKind kind{};
            if (parseOutputKind(env, kind)) {
                forced = kind;
            } else {
                std::fprintf(stderr,
                             "xingfan-player: XINGFAN_AUDIO=%s is not pulse, alsa or null; "
                             "choosing the output by itself\n",
                             env);
            }
        }
    }
    if (forced) {
        return {make(*forced)};
    }
    return {make(OutputKind::Pulse), make(OutputKind::Alsa), make(OutputKind::Null, true)};
}

void EngineDevice::close() {
    finishPreparing();
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    endSession();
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
    if (session_ && session_->endFrame() >= 0) {
        lengthUnits_ = std::max(unitsOf(session_->endFrame()), startUnits_);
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
    std::int64_t units = std::max(startUnits_, unitsOf(startFrame_ + session_->framesPlayed()));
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
    if (!decoder_ || session_) {
        return kOk;
    }
    // After an idle spell the output was closed: open it again, as it was.
    if (!openOutput(rate_)) {
        outputFailed_ = true;
        return kErrInternal;
    }
    if (positionUnits_ >= lengthUnits_) {
        positionUnits_ = 0;
    }
    startUnits_ = lastReported_ = positionUnits_;
    startFrame_ = framesOf(positionUnits_);
    decoder_->seek(startFrame_);
    session_ = std::make_unique<PlaybackSession>(*decoder_, *output_, rate_, heard_, gainWord_,
                                                 endListener_);
    session_->start();
    return kOk;
}

int EngineDevice::stop() {
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    poll();
    if (outputFailed_) {
        return kErrInternal;
    }
    if (session_) {
        positionUnits_ = playingPosition();
        endSession();
        goIdle();
    }
    return kOk;
}

int EngineDevice::seek(std::int64_t position) {
    const std::lock_guard<std::recursive_mutex> hold(outputLock_);
    poll();
    if (outputFailed_) {
        return kErrInternal;
    }
    if (session_) {
        endSession();
        goIdle();
    }
    if (decoder_ && position > 0 && !endKnown_) {
        // The file's own word on its length may promise more than it holds (or less): the
        // decoder makes sure of it before the position is held to it, so that a seek never
        // lands past the true end.
        decoder_->confirmLength(framesOf(std::min(position, lengthUnits_)));
        lengthUnits_ = unitsOf(decoder_->estimatedFrames());
    }
    positionUnits_ = std::clamp<std::int64_t>(position, 0, lengthUnits_);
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
    return session_ != nullptr;
}

void EngineDevice::command(const std::string& text) {
    const DeviceCommand parsed = parseDeviceCommand(text);
    if (parsed == DeviceCommand::DoorOpen || parsed == DeviceCommand::DoorClosed) {
        setCdDoor(parsed == DeviceCommand::DoorOpen);
        return;
    }
    const unsigned before = heard_.load();
    const unsigned after = applyChannelCommand(before, parsed);
    heard_.store(after);
    if (session_ && after != before) {
        const std::lock_guard<std::recursive_mutex> hold(outputLock_);
        // What the output holds was mixed for the old choice; go on from the position heard now
        // so that the new choice is heard at once, not after the output's buffer.
        poll();
        if (session_ && !outputFailed_) {
            positionUnits_ = playingPosition();
            endSession();
            play();
        }
    }
}

void EngineDevice::setWaveVolume(std::uint32_t word) {
    gainWord_.store(word);
}

}  // namespace media
