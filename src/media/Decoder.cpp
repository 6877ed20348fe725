#include "media/Decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "media/MediaDevice.h"

namespace media {

namespace {

// A file that has shown no sound after this many packets is not audio (random bytes can look
// like an endless run of broken MP3 frames).
constexpr int kProbePacketBudget = 1000;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr int kFallbackRate = 48000;
// Seeks land a quarter of a second early and decode up to the frame.
constexpr int kPrerollDivisor = 4;

std::string ffmpegText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

Decoder::Decoder() : frame_(av_frame_alloc()), packet_(av_packet_alloc()) {
    // FFmpeg's own chatter about damaged files would go to stderr; failures reach the user
    // through the error codes and errorText() instead.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

Decoder::~Decoder() {
    release();
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

void Decoder::release() {
    swr_free(&swr_);
    av_channel_layout_uninit(&inLayout_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    stream_ = -1;
    inFormat_ = -1;
    inRate_ = 0;
}

int Decoder::open(const std::string& path) {
    release();
    path_ = path;
    pending_.clear();
    nextFrame_ = 0;
    discardUntil_ = 0;
    resync_ = flushing_ = ended_ = false;

    // Looked at first by ourselves, so that a missing file and a folder are told apart from a
    // file that is not audio, and a FIFO never blocks us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return kErrFileNotFound;
    }
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!statted || S_ISDIR(st.st_mode)) {
        error_ = statted ? "is a folder" : std::strerror(errno);
        return kErrFileNotFound;
    }
    if (!S_ISREG(st.st_mode)) {
        error_ = "not a regular file";
        return kErrExtensionNotFound;
    }
    if (st.st_size == 0) {
        error_ = "empty file";
        return kErrExtensionNotFound;
    }
    if (const int code = openFile(); code != kOk) {
        release();
        return code;
    }
    if (!primeFirstFrames()) {
        release();
        return kErrExtensionNotFound;
    }
    const AVStream* stream = format_->streams[stream_];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        estimatedFrames_ = av_rescale_q(stream->duration, stream->time_base, {1, outRate_});
    } else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
        estimatedFrames_ = av_rescale_q(format_->duration, AV_TIME_BASE_Q, {1, outRate_});
    } else {
        estimatedFrames_ = 0;
    }
    estimatedFrames_ = std::max<std::int64_t>(estimatedFrames_, pending_.size() / 2);
    return kOk;
}

int Decoder::openFile() {
    AVDictionary* options = nullptr;
    // Only plain files: a name must never turn into a network address or a device, and a
    // playlist-like container must not reach out either.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "usetoc", "0", 0);
    const std::string url = "file:" + path_;
    int code = avformat_open_input(&format_, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (code < 0) {
        error_ = ffmpegText(code);
        return code == AVERROR(ENOENT) || code == AVERROR(EACCES) || code == AVERROR(EISDIR)
                   ? kErrFileNotFound
                   : kErrExtensionNotFound;
    }
    if ((code = avformat_find_stream_info(format_, nullptr)) < 0) {
        error_ = ffmpegText(code);
        return kErrExtensionNotFound;
    }
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || codec == nullptr) {
        error_ = "no audio stream that can be decoded";
        return kErrExtensionNotFound;
    }
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        if (static_cast<int>(i) != stream_) {
            format_->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    AVStream* stream = format_->streams[stream_];
    startPts_ = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    codec_ = avcodec_alloc_context3(codec);
    if (codec_ == nullptr || avcodec_parameters_to_context(codec_, stream->codecpar) < 0) {
        error_ = "cannot set up the decoder";
        return kErrExtensionNotFound;
    }
    codec_->pkt_timebase = stream->time_base;
    if ((code = avcodec_open2(codec_, codec, nullptr)) < 0) {
        error_ = ffmpegText(code);
        return kErrExtensionNotFound;
    }
    return kOk;
}

bool Decoder::primeFirstFrames() {
    packetBudget_ = kProbePacketBudget;
    bool found = false;
    while (!found && readFrame()) {
        if (frame_->nb_samples <= 0 || frame_->sample_rate <= 0 ||
            frame_->ch_layout.nb_channels <= 0) {
            continue;
        }
        const int rate = frame_->sample_rate;
        outRate_ = rate >= kMinRate && rate <= kMaxRate ? rate : kFallbackRate;
        found = configureResampler() && (convert(pending_), !pending_.empty());
    }
    packetBudget_ = -1;
    if (!found) {
        error_ = "no sound could be decoded";
    }
    return found;
}

bool Decoder::readFrame() {
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == 0) {
            return true;
        }
        if (flushing_) {
            return false;  // end of stream, or an error while draining the decoder
        }
        // EAGAIN wants more input; any other error is one broken frame: go on with the next.
        if (packetBudget_ == 0) {
            return false;
        }
        if (packetBudget_ > 0) {
            --packetBudget_;
        }
        if (av_read_frame(format_, packet_) < 0) {
            flushing_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_) {
            avcodec_send_packet(codec_, packet_);  // a broken packet is skipped
        }
        av_packet_unref(packet_);
    }
}

bool Decoder::configureResampler() {
    const AVChannelLayout& layout = frame_->ch_layout;
    if (swr_ != nullptr && frame_->format == inFormat_ && frame_->sample_rate == inRate_ &&
        av_channel_layout_compare(&layout, &inLayout_) == 0) {
        return true;
    }
    swr_free(&swr_);
    av_channel_layout_uninit(&inLayout_);
    if (av_channel_layout_copy(&inLayout_, &layout) < 0) {
        return false;
    }
    AVChannelLayout in{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&in, layout.nb_channels);
    } else {
        av_channel_layout_copy(&in, &layout);
    }
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    int code = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, outRate_, &in,
                                   static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate,
                                   0, nullptr);
    if (code >= 0 && in.nb_channels == 1) {
        // A mono source is heard at full level on both speakers.
        const double both[2] = {1.0, 1.0};
        code = swr_set_matrix(swr_, both, 1);
    }
    av_channel_layout_uninit(&in);
    if (code < 0 || (code = swr_init(swr_)) < 0) {
        error_ = ffmpegText(code);
        swr_free(&swr_);
        return false;
    }
    inFormat_ = frame_->format;
    inRate_ = frame_->sample_rate;
    return true;
}

void Decoder::convert(std::vector<float>& out) {
    const int room = swr_get_out_samples(swr_, frame_->nb_samples);
    if (room <= 0) {
        return;
    }
    const std::size_t base = out.size();
    out.resize(base + 2 * static_cast<std::size_t>(room));
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + base);
    const int got =
        swr_convert(swr_, &target, room, const_cast<const std::uint8_t**>(frame_->extended_data),
                    frame_->nb_samples);
    out.resize(base + 2 * static_cast<std::size_t>(std::max(got, 0)));
}

void Decoder::drainResampler(std::vector<float>& out) {
    if (swr_ == nullptr || swr_get_delay(swr_, outRate_) <= 0) {
        return;
    }
    const int room = swr_get_out_samples(swr_, 0);
    if (room <= 0) {
        return;
    }
    const std::size_t base = out.size();
    out.resize(base + 2 * static_cast<std::size_t>(room));
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + base);
    const int got = swr_convert(swr_, &target, room, nullptr, 0);
    out.resize(base + 2 * static_cast<std::size_t>(std::max(got, 0)));
}

bool Decoder::decode(std::vector<float>& out) {
    if (!pending_.empty()) {
        out.insert(out.end(), pending_.begin(), pending_.end());
        nextFrame_ += static_cast<std::int64_t>(pending_.size() / 2);
        pending_.clear();
        return true;
    }
    while (!ended_) {
        const std::size_t base = out.size();
        if (readFrame()) {
            if (frame_->nb_samples <= 0 || !configureResampler()) {
                continue;
            }
            if (resync_) {
                // Until the first kept frame, each frame says where it lies: frames lost while
                // the decoder warms up must not shift what follows.
                const std::int64_t pts = frame_->best_effort_timestamp;
                if (pts != AV_NOPTS_VALUE) {
                    nextFrame_ = av_rescale_q(pts - startPts_, format_->streams[stream_]->time_base,
                                              {1, outRate_});
                }
            }
            convert(out);
        } else {
            ended_ = true;
            drainResampler(out);
        }
        const auto got = static_cast<std::int64_t>((out.size() - base) / 2);
        const std::int64_t drop = std::clamp<std::int64_t>(discardUntil_ - nextFrame_, 0, got);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(base),
                  out.begin() + static_cast<std::ptrdiff_t>(base + 2 * drop));
        nextFrame_ += got;
        if (got > drop) {
            resync_ = false;
            return true;
        }
    }
    return false;
}

void Decoder::seek(std::int64_t frame) {
    if (format_ == nullptr || (frame == nextFrame_ && !ended_)) {
        return;
    }
    pending_.clear();
    ended_ = flushing_ = false;
    discardUntil_ = frame;
    nextFrame_ = frame;
    const AVStream* stream = format_->streams[stream_];
    // Some way before the frame, so that the decoder is warmed up (an MP3 frame borrows bits
    // from the frames before it) when it gets there.
    const std::int64_t from = std::max<std::int64_t>(0, frame - outRate_ / kPrerollDivisor);
    const std::int64_t ts = startPts_ + av_rescale_q(from, {1, outRate_}, stream->time_base);
    if (av_seek_frame(format_, stream_, ts, AVSEEK_FLAG_BACKWARD) >= 0) {
        avcodec_flush_buffers(codec_);
        if (swr_ != nullptr) {
            swr_init(swr_);
        }
        resync_ = true;
        return;
    }
    // The container cannot seek: start again from the top and discard up to the frame.
    const int rate = outRate_;
    release();
    if (openFile() != kOk) {
        ended_ = true;
        return;
    }
    outRate_ = rate;
    nextFrame_ = 0;
    resync_ = false;
}

}  // namespace media
