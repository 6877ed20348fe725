/*
 * Passes the windows' commands to one MediaDevice and turns its result codes into a stored error
 * and an exception. Commands that need an open file call requireOpen() first, which throws without
 * touching the stored code, and then check(), which stores the code and throws unless it is kOk.
 * File names go through nameAsMeant() before the device sees them.
 */
#include "media/MediaPlayer.h"

#include "media/CommandLineName.h"

namespace media {

std::string errorText(int code) {
    switch (code) {
        case kErrFileNotFound:
            return "找不到指定的文件，或者该文件无法读取。";
        case kErrInternal:
            return "声音输出设备无法打开，或者在播放时出错。";
        case kErrExtensionNotFound:
            return "无法识别该文件的类型：其中没有可以播放的声音。";
        default:
            return "媒体设备出错（错误代码 " + std::to_string(code) + "）。";
    }
}

MediaPlayer::MediaPlayer(std::unique_ptr<MediaDevice> device) : device_(std::move(device)) {}

void MediaPlayer::Open() {
    // The device closes the open file itself, unless it keeps the one that follows it.
    following_.clear();
    // following_ is empty by now even if check() throws; a stale name would make setFollowing()
    // skip giving the device that name again.
    check(device_->open(nameAsMeant(fileName_)));
}

void MediaPlayer::setFollowing(const std::string& fileName) {
    std::string name = nameAsMeant(fileName);
    if (name == following_) {
        return;
    }
    following_ = name;
    device_->setFollowing(following_);
}

void MediaPlayer::prepare(const std::string& fileName) {
    device_->prepare(nameAsMeant(fileName));
}

void MediaPlayer::Close() {
    following_.clear();
    // With nothing open the stored code stays, so the error of a failed Open() survives a Close().
    if (device_->isOpen()) {
        device_->close();
        error_ = kOk;
    }
}

void MediaPlayer::Play() {
    requireOpen();
    check(device_->play());
}

void MediaPlayer::Stop() {
    requireOpen();
    check(device_->stop());
}

std::int64_t MediaPlayer::Position() {
    requireOpen();
    std::int64_t value = 0;
    check(device_->position(value));
    return value;
}

void MediaPlayer::setPosition(std::int64_t position) {
    requireOpen();
    check(device_->seek(position));
}

std::int64_t MediaPlayer::Length() {
    requireOpen();
    std::int64_t value = 0;
    check(device_->length(value));
    return value;
}

media::Mode MediaPlayer::Mode() {
    if (!device_->isOpen()) {
        return media::Mode::NotReady;
    }
    int code = kOk;
    const bool playing = device_->isPlaying(code);
    // Stored without check(), so a window that polls the mode learns of a failed output from
    // Error(), not from an exception.
    error_ = code;
    return playing ? media::Mode::Playing : media::Mode::Stopped;
}

void MediaPlayer::sendCommand(const std::string& text) {
    device_->command(text);
}

void MediaPlayer::waveOutSetVolume(std::uint32_t word) {
    device_->setWaveVolume(word);
}

void MediaPlayer::auxSetVolume(std::uint32_t word) {
    device_->setAuxVolume(word);
}

void MediaPlayer::requireOpen() const {
    if (!device_->isOpen()) {
        throw MediaError(0, kNoDeviceOpenText);
    }
}

void MediaPlayer::check(int code) {
    error_ = code;
    if (code != kOk) {
        throw MediaError(code, errorText(code));
    }
}

}  // namespace media
