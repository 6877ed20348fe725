#include "media/ffmpeg/FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string_view>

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
// What open() may spend on a file before it refuses it: bytes read, the opening thread's own
// CPU time, and time on the clock (for storage that stalls).
constexpr std::int64_t kProbeByteBudget = 16 * 1024 * 1024;
constexpr std::int64_t kProbeCpuNs = 500'000'000;
constexpr auto kProbeWallTime = std::chrono::seconds(3);
// FFmpeg's own limits for recognising the container and finding its streams.
constexpr const char* kFormatProbeBytes = "262144";
constexpr const char* kStreamProbeBytes = "2000000";
constexpr const char* kAnalyzeMicroseconds = "2000000";
constexpr int kIoBufferBytes = 64 * 1024;
// A protocol list that names no protocol there is.
constexpr const char* kNoProtocol = "none";
// Demuxers that take a file for a list of other files or addresses to read, or for a script to
// run: a file that looks like one of them is no sound of ours.
constexpr std::string_view kDemuxersNamingOthers[] = {
    "concat", "hls", "dash", "imf", "sdp", "rtsp", "rtp", "image2", "avisynth", "vapoursynth"};

// Every demuxer this FFmpeg has but those, as FFmpeg's whitelist wants them.
const std::string& allowedDemuxers() {
    static const std::string names = [] {
        std::string list;
        void* at = nullptr;
        while (const AVInputFormat* format = av_demuxer_iterate(&at)) {
            const std::string_view name = format->name;
            if (std::find(std::begin(kDemuxersNamingOthers), std::end(kDemuxersNamingOthers),
                          name) != std::end(kDemuxersNamingOthers)) {
                continue;
            }
            list += list.empty() ? "" : ",";
            list += name;
        }
        return list;
    }();
    return names;
}

std::string ffmpegText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::int64_t threadCpuNs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

FfmpegDecoder::FfmpegDecoder() : frame_(av_frame_alloc()), packet_(av_packet_alloc()) {
    // FFmpeg's own chatter about damaged files would go to stderr; failures reach the user
    // through the error codes and errorText() instead.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

FfmpegDecoder::~FfmpegDecoder() {
    release();
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

void FfmpegDecoder::release() {
    swr_free(&swr_);
    av_channel_layout_uninit(&inLayout_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    if (io_ != nullptr) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    stream_ = -1;
    inFormat_ = -1;
    inRate_ = 0;
}

int FfmpegDecoder::readPacket(void* self, std::uint8_t* into, int bytes) {
    auto* decoder = static_cast<FfmpegDecoder*>(self);
    if (decoder->probeBudgetSpent()) {
        return AVERROR_EXIT;
    }
    const ssize_t got =
        readAt(decoder->file_.fd(), into, static_cast<std::size_t>(bytes), decoder->offset_);
    if (got < 0) {
        return AVERROR(errno);
    }
    if (got == 0) {
        return AVERROR_EOF;
    }
    decoder->offset_ += got;
    if (decoder->probeBytes_ >= 0) {
        decoder->probeBytes_ += got;
    }
    return static_cast<int>(got);
}

std::int64_t FfmpegDecoder::seekTo(void* self, std::int64_t offset, int whence) {
    auto* decoder = static_cast<FfmpegDecoder*>(self);
    const std::int64_t size = decoder->file_.size();
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += decoder->offset_;
            break;
        case SEEK_END:
            offset += size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (offset < 0) {
        return AVERROR(EINVAL);
    }
    decoder->offset_ = offset;
    return offset;
}

bool FfmpegDecoder::probeBudgetSpent() const {
    return probeBytes_ >= 0 &&
           (probeBytes_ > kProbeByteBudget || threadCpuNs() > probeCpuDeadlineNs_ ||
            std::chrono::steady_clock::now() > probeWallDeadline_);
}

int FfmpegDecoder::refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int,
                                    AVDictionary**) {
    return AVERROR(EPERM);
}

int FfmpegDecoder::interruptRequested(void* self) {
    return static_cast<FfmpegDecoder*>(self)->probeBudgetSpent() ? 1 : 0;
}

bool FfmpegDecoder::startProbing(const FileHandle& file) {
    release();
    file_ = file.duplicate();
    pending_.clear();
    nextFrame_ = 0;
    discardUntil_ = 0;
    resync_ = flushing_ = ended_ = false;
    if (!file_.valid()) {
        error_ = std::strerror(errno);
        return false;
    }
    probeBytes_ = 0;
    probeCpuDeadlineNs_ = threadCpuNs() + kProbeCpuNs;
    probeWallDeadline_ = std::chrono::steady_clock::now() + kProbeWallTime;
    return true;
}

const AVFormatContext* FfmpegDecoder::openContainer(const FileHandle& file) {
    if (!startProbing(file)) {
        return nullptr;
    }
    const bool opened = openInput() == kOk;
    probeBytes_ = -1;
    if (!opened) {
        release();
        file_.reset();
        return nullptr;
    }
    return format_;
}

int FfmpegDecoder::open(const FileHandle& file) {
    if (!startProbing(file)) {
        return kErrExtensionNotFound;
    }
    const bool found = openFormat() == kOk && primeFirstFrames();
    const bool spent = probeBudgetSpent();
    probeBytes_ = -1;
    if (!found) {
        if (spent) {
            error_ = "no sound within the bytes and the time allowed for looking";
        }
        release();
        file_.reset();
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

int FfmpegDecoder::openInput() {
    offset_ = 0;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (buffer != nullptr) {
        io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &readPacket, nullptr, &seekTo);
        if (io_ == nullptr) {
            av_free(buffer);
        }
    }
    format_ = avformat_alloc_context();
    if (io_ == nullptr || format_ == nullptr) {
        error_ = "out of memory";
        return kErrExtensionNotFound;
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->interrupt_callback = {&interruptRequested, this};
    // Everything is read through our own descriptor. A container that names other files or
    // addresses (a concatenation list, a playlist, a session description) may reach none of
    // them: nested opens are refused, and no protocol is allowed for a demuxer that opens one
    // by itself. Nested demuxers inherit both. Demuxers whose whole purpose is to name other
    // files are not used at all.
    format_->io_open = &refuseNestedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kNoProtocol, 0);
    av_dict_set(&options, "format_whitelist", allowedDemuxers().c_str(), 0);
    // The container is known by its content alone, whatever the file is called.
    av_dict_set(&options, "usetoc", "0", 0);
    av_dict_set(&options, "formatprobesize", kFormatProbeBytes, 0);
    av_dict_set(&options, "probesize", kStreamProbeBytes, 0);
    av_dict_set(&options, "analyzeduration", kAnalyzeMicroseconds, 0);
    // On failure avformat_open_input frees the context (not our I/O) and clears format_.
    int code = avformat_open_input(&format_, "", nullptr, &options);
    av_dict_free(&options);
    if (code < 0) {
        error_ = ffmpegText(code);
        return kErrExtensionNotFound;
    }
    return kOk;
}

int FfmpegDecoder::openFormat() {
    if (const int code = openInput(); code != kOk) {
        return code;
    }
    int code = avformat_find_stream_info(format_, nullptr);
    if (code < 0) {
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

bool FfmpegDecoder::primeFirstFrames() {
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

bool FfmpegDecoder::readFrame() {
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

bool FfmpegDecoder::configureResampler() {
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

void FfmpegDecoder::convert(std::vector<float>& out) {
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

void FfmpegDecoder::drainResampler(std::vector<float>& out) {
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

bool FfmpegDecoder::decode(std::vector<float>& out) {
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

void FfmpegDecoder::seek(std::int64_t frame) {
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
    if (openFormat() != kOk) {
        ended_ = true;
        return;
    }
    outRate_ = rate;
    nextFrame_ = 0;
    resync_ = false;
}

}  // namespace media

// The module's entry point (see AudioDecoder.h).
extern "C" __attribute__((visibility("default"))) media::AudioDecoder* xingfan_new_ffmpeg_decoder(
    int version) {
    return version == media::kDecoderModuleVersion ? new media::FfmpegDecoder() : nullptr;
}
