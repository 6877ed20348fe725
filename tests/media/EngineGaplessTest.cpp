#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "media/EngineDevice.h"
#include "support/GatedOutput.h"
#include "support/MediaFixtures.h"

// The file that follows: decoded ahead and played right after the last sample of the open file,
// in the same output stream; the end reported as soon as the next file's first sample is heard;
// open() of the following file keeping it as it plays; and everything else dropping it.
// The output is a gate the test opens frame by frame, so every step happens where the test
// says, however slow the machine.

using media::EngineDevice;
using media::kOk;
using mediatest::GatedOutput;

namespace {

struct Rig {
    Rig() {
        EngineDevice::Options options;
        options.makeOutput = [gate = gate] { return std::make_unique<GatedOutput>(gate); };
        device = std::make_unique<EngineDevice>(options);
        device->setEndListener([this] {
            const std::lock_guard<std::mutex> hold(lock);
            ++ends;
            changed.notify_all();
        });
    }
    ~Rig() { device.reset(); }

    // Lets the output take frames up to `boundary`, where the next file begins: first all but
    // the last block, until the decoder has gone on into the next file, then the rest. The gate
    // plays far faster than real time, so without the pause the output could run dry before
    // the decoder took a file that was named late.
    // The gate's sound is heard only as more is taken: everything taken counts as heard from
    // here on, so that the boundary is heard as soon as it is taken.
    void passInto(std::int64_t boundary) {
        gate->setUnheard(0);
        gate->allow(boundary - 441);
        ASSERT_TRUE(mediatest::waitFor([&] { return device->followingBegun(); }));
        gate->allow(boundary);
    }

    bool waitForEnds(int count) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10), [&] { return ends >= count; });
    }
    int endCount() {
        const std::lock_guard<std::mutex> hold(lock);
        return ends;
    }
    bool playing() {
        int error = kOk;
        return device->isPlaying(error);
    }
    std::int64_t position() {
        std::int64_t value = -1;
        EXPECT_EQ(device->position(value), kOk);
        return value;
    }
    std::int64_t length() {
        std::int64_t value = -1;
        EXPECT_EQ(device->length(value), kOk);
        return value;
    }

    std::shared_ptr<GatedOutput::Gate> gate = std::make_shared<GatedOutput::Gate>();
    std::mutex lock;
    std::condition_variable changed;
    int ends = 0;
    std::unique_ptr<EngineDevice> device;
};

// The frames of each file, one after the other, and where each one ends in the stream.
struct Stream {
    std::vector<float> samples;
    std::vector<std::int64_t> ends;
    void append(const std::vector<float>& more) {
        samples.insert(samples.end(), more.begin(), more.end());
        ends.push_back(static_cast<std::int64_t>(samples.size() / 2));
    }
    void append(const std::vector<float>& more, std::int64_t from) {
        append(std::vector<float>(more.begin() + 2 * from, more.end()));
    }
};

// Where two streams first differ, as a frame number; -1 when they are the same.
std::int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    const auto [at, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at == a.end() && a.size() == b.size() ? -1 : (at - a.begin()) / 2;
}

// The longest run of frames in [from, to) where both speakers are near silence.
std::int64_t longestQuiet(const std::vector<float>& s, std::int64_t from, std::int64_t to) {
    std::int64_t longest = 0;
    std::int64_t run = 0;
    for (std::int64_t i = from; i < to; ++i) {
        const bool quiet = std::abs(s[2 * i]) < 0.01f && std::abs(s[2 * i + 1]) < 0.01f;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Tone files of the test's own: a long one to act in, and short ones to follow it.
struct Files {
    Files() {
        mediatest::writeFile(longFile, mediatest::toneWav(44100, 3 * 44100, 440, 1000));
        mediatest::writeFile(second, mediatest::toneWav(44100, 22050, 660, 880));
        mediatest::writeFile(third, mediatest::toneWav(44100, 22050, 550, 770));
        mediatest::writeFile(brief, mediatest::toneWav(44100, 8820, 660, 880));
        mediatest::writeFile(at48k, mediatest::toneWav(48000, 72000, 440, 1000));
    }
    mediatest::TempDir dir;
    const std::string longFile = dir.file("long.wav");
    const std::string second = dir.file("second.wav");
    const std::string third = dir.file("third.wav");
    const std::string brief = dir.file("brief.wav");
    const std::string at48k = dir.file("48k.wav");
};

TEST(EngineGaplessTest, FilesFollowEachOtherSampleExactly) {
    Files files;
    const std::string cbr = mediatest::fixture("cbr.mp3");
    const std::string wav = mediatest::fixture("stereo.wav");
    const struct {
        const char* name;
        std::vector<std::string> files;
    } cases[] = {
        {"mp3 after mp3", {cbr, mediatest::fixture("vbr.mp3")}},
        {"mp3 after wav", {wav, cbr}},
        {"one file repeated", {cbr, cbr, cbr}},
        {"a file shorter than the buffer between two", {wav, files.brief, wav}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stream expected;
        for (const auto& file : c.files) {
            expected.append(mediatest::decodeWhole(file));
        }
        const std::size_t n = c.files.size();
        Rig rig;
        // Half a second of what the output takes is not heard yet, as in a real output.
        rig.gate->setUnheard(22050);
        rig.gate->allow(0);
        ASSERT_EQ(rig.device->open(c.files[0]), kOk);
        rig.device->setFollowing(c.files[1]);
        ASSERT_EQ(rig.device->play(), kOk);
        for (std::size_t i = 1; i < n; ++i) {
            SCOPED_TRACE("file " + std::to_string(i));
            rig.passInto(expected.ends[i - 1]);
            // The next file's first sample is heard: the file before has ended while the next
            // one sounds.
            ASSERT_TRUE(rig.waitForEnds(static_cast<int>(i)));
            rig.gate->setUnheard(22050);
            EXPECT_FALSE(rig.playing());
            EXPECT_EQ(rig.position(), rig.length());
            ASSERT_EQ(rig.device->open(c.files[i]), kOk);
            EXPECT_TRUE(rig.playing());
            // Counted from its first sound heard: the output took at most one block more, and
            // the clock runs on by a few blocks between two words from the output.
            EXPECT_LE(rig.position(), 100) << "counted from before its first sound was heard";
            EXPECT_EQ(rig.device->play(), kOk);
            EXPECT_TRUE(rig.playing());
            if (i + 1 < n) {
                rig.device->setFollowing(c.files[i + 1]);
            }
        }
        rig.gate->allowAll();
        ASSERT_TRUE(rig.waitForEnds(static_cast<int>(n)));
        EXPECT_FALSE(rig.playing());
        EXPECT_EQ(rig.position(), rig.length());
        EXPECT_EQ(rig.length(), (expected.ends[n - 1] - expected.ends[n - 2]) *
                                    media::kUnitsPerSecond / mediatest::kRate);
        EXPECT_EQ(rig.endCount(), static_cast<int>(n));
        EXPECT_EQ(firstDifference(rig.gate->samples(), expected.samples), -1);
        EXPECT_EQ(rig.gate->openedRates(), std::vector<int>{44100});
    }
}

TEST(EngineGaplessTest, AFollowingFileAtAnotherRateIsConvertedInTheSameStream) {
    Files files;
    Rig rig;
    const std::int64_t first = mediatest::kFixtureFrames;
    rig.gate->allow(0);
    ASSERT_EQ(rig.device->open(mediatest::fixture("stereo.wav")), kOk);
    rig.device->setFollowing(files.at48k);
    ASSERT_EQ(rig.device->play(), kOk);
    rig.passInto(first);
    ASSERT_TRUE(rig.waitForEnds(1));
    ASSERT_EQ(rig.device->open(files.at48k), kOk);
    EXPECT_TRUE(rig.playing());
    rig.gate->allowAll();
    ASSERT_TRUE(rig.waitForEnds(2));
    // 1.5 s at 48 kHz, in its own frames.
    EXPECT_EQ(rig.length(), 72000 * media::kUnitsPerSecond / 48000);
    EXPECT_EQ(rig.position(), rig.length());

    EXPECT_EQ(rig.gate->openedRates(), std::vector<int>{44100});
    const std::vector<float> heard = rig.gate->samples();
    // 1.5 s at 44.1 kHz twice: nothing lost, nothing doubled.
    ASSERT_EQ(heard.size(), 2u * (first + 66150));
    const double a = mediatest::kToneAmplitude;
    EXPECT_NEAR(mediatest::toneAmplitude(heard, 0, 440, first + 11025, 44100), a, 0.002);
    EXPECT_NEAR(mediatest::toneAmplitude(heard, 1, 1000, first + 11025, 44100), a, 0.002);
    EXPECT_LT(mediatest::toneAmplitude(heard, 0, 1000, first + 11025, 44100), 0.001);
    // No silence where the two meet (a millisecond would be 44 frames).
    EXPECT_LE(longestQuiet(heard, first - 4410, first + 4410), 4);
}

// What becomes of the following file when something else happens first: before the decoder
// has reached it, after it was decoded into the stream behind the open file, and after the open
// file has ended while it sounds.
TEST(EngineGaplessTest, EverythingElseDropsOrRenamesTheFollowingFile) {
    Files files;
    const std::vector<float> longTone = mediatest::decodeWhole(files.longFile);
    const std::int64_t longEnd = static_cast<std::int64_t>(longTone.size() / 2);
    // A seek to this position goes on at this frame.
    constexpr std::int64_t kSeekUnits = 1045;
    constexpr std::int64_t kSeekFrame = 44100;

    enum class Moment { Ahead, Decoded, Ended };
    // What the stream goes on with after the act: a file, from where.
    enum class From { Start, Held, Seeked, Rest };
    struct Part {
        const std::string* path;
        From from;
    };
    const Part longHeld{&files.longFile, From::Held};
    const Part longAgain{&files.longFile, From::Start};
    const Part second{&files.second, From::Start};
    const Part third{&files.third, From::Start};
    struct Case {
        const char* name;
        Moment moment;
        std::function<void(EngineDevice&)> act;
        // Nothing when the act leaves the device halted.
        std::vector<Part> then;
    };
    const Case cases[] = {
        {"another name before the end",
         Moment::Ahead,
         [&](EngineDevice& device) { device.setFollowing(files.third); },
         {longHeld, third}},
        {"no name before the end",
         Moment::Ahead,
         [&](EngineDevice& device) { device.setFollowing(""); },
         {longHeld}},
        {"the same name again",
         Moment::Decoded,
         [&](EngineDevice& device) { device.setFollowing(files.second); },
         {longHeld, second}},
        {"another name once decoded",
         Moment::Decoded,
         [&](EngineDevice& device) { device.setFollowing(files.third); },
         {longHeld, third}},
        {"no name once decoded",
         Moment::Decoded,
         [&](EngineDevice& device) { device.setFollowing(""); },
         {longHeld}},
        {"a seek and play once decoded",
         Moment::Decoded,
         [&](EngineDevice& device) {
             ASSERT_EQ(device.seek(kSeekUnits), kOk);
             ASSERT_EQ(device.play(), kOk);
         },
         {{&files.longFile, From::Seeked}, second}},
        {"another name after the end",
         Moment::Ended,
         [&](EngineDevice& device) { device.setFollowing(files.third); },
         {}},
        {"no name after the end",
         Moment::Ended,
         [&](EngineDevice& device) { device.setFollowing(""); },
         {}},
        {"stop after the end",
         Moment::Ended,
         [&](EngineDevice& device) { ASSERT_EQ(device.stop(), kOk); },
         {}},
        {"a seek after the end",
         Moment::Ended,
         [&](EngineDevice& device) { ASSERT_EQ(device.seek(100), kOk); },
         {}},
        {"close after the end", Moment::Ended, [&](EngineDevice& device) { device.close(); }, {}},
        {"open of another file after the end",
         Moment::Ended,
         [&](EngineDevice& device) { ASSERT_EQ(device.open(files.third), kOk); },
         {}},
        {"play after the end",
         Moment::Ended,
         [&](EngineDevice& device) { ASSERT_EQ(device.play(), kOk); },
         {longAgain, second}},
        {"open of the following file after the end",
         Moment::Ended,
         [&](EngineDevice& device) { ASSERT_EQ(device.open(files.second), kOk); },
         {{&files.second, From::Rest}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        EngineDevice* const d = rig.device.get();
        // Held at the start (the decoder fills the ring, far from the end of the 3 s file), half
        // a second before the end (the ring reaches past it), or at the end.
        const std::int64_t held = c.moment == Moment::Ahead     ? 0
                                  : c.moment == Moment::Decoded ? longEnd - 22050
                                                                : longEnd;
        rig.gate->allow(held);
        ASSERT_EQ(d->open(files.longFile), kOk);
        d->setFollowing(files.second);
        ASSERT_EQ(d->play(), kOk);
        if (c.moment == Moment::Decoded) {
            ASSERT_TRUE(mediatest::waitFor([&] { return d->followingBegun(); }));
        }
        if (c.moment == Moment::Ended) {
            ASSERT_TRUE(rig.waitForEnds(1));
        } else {
            ASSERT_TRUE(rig.gate->waitForTaken(held));
        }
        const int endsBefore = rig.endCount();
        const std::int64_t before = rig.gate->taken();
        c.act(*d);
        EXPECT_EQ(rig.playing(), !c.then.empty());
        if (c.then.empty()) {
            rig.gate->allowAll();
            // Halted on the spot: nothing more reaches the output.
            EXPECT_EQ(rig.gate->taken(), before);
            EXPECT_EQ(rig.endCount(), endsBefore);
            continue;
        }
        // What the stream held at the act, then what it goes on with.
        Stream expected;
        expected.append(rig.gate->samples());
        for (const Part& part : c.then) {
            const std::vector<float> frames =
                part.path == &files.longFile ? longTone : mediatest::decodeWhole(*part.path);
            const std::int64_t from = part.from == From::Held     ? before
                                      : part.from == From::Seeked ? kSeekFrame
                                      : part.from == From::Rest   ? before - longEnd
                                                                  : 0;
            expected.append(frames, from);
        }
        // Each file that follows is taken up as the player would.
        int ends = endsBefore;
        for (std::size_t i = 0; i + 1 < c.then.size(); ++i) {
            rig.passInto(expected.ends[i + 1]);
            ASSERT_TRUE(rig.waitForEnds(++ends));
            ASSERT_EQ(d->open(*c.then[i + 1].path), kOk);
            EXPECT_TRUE(rig.playing());
        }
        rig.gate->allowAll();
        ASSERT_TRUE(rig.waitForEnds(++ends));
        EXPECT_FALSE(rig.playing());
        EXPECT_EQ(firstDifference(rig.gate->samples(), expected.samples), -1);
        EXPECT_EQ(rig.endCount(), ends);
    }
}

// A seek to the length is the end at once: reported before seek() returns, what was buffered
// dropped, and, while playing, the following file sounding from its start right away.
TEST(EngineGaplessTest, ASeekToTheLengthEndsTheFileAtOnce) {
    Files files;
    const std::vector<float> second = mediatest::decodeWhole(files.second);
    const struct {
        const char* name;
        bool playing;
        bool following;
    } cases[] = {
        {"playing, a file follows", true, true},
        {"playing, nothing follows", true, false},
        {"stopped, a file follows", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // The output takes a second and stops there: the rest could never be heard.
        rig.gate->allow(44100);
        ASSERT_EQ(rig.device->open(files.longFile), kOk);
        if (c.following) {
            rig.device->setFollowing(files.second);
        }
        if (c.playing) {
            ASSERT_EQ(rig.device->play(), kOk);
            ASSERT_TRUE(rig.gate->waitForTaken(44100));
        }
        const std::int64_t before = rig.gate->taken();
        const int flushes = rig.gate->flushes();
        ASSERT_EQ(rig.device->seek(rig.length()), kOk);
        EXPECT_EQ(rig.endCount(), 1);
        EXPECT_FALSE(rig.playing());
        EXPECT_EQ(rig.position(), rig.length());
        EXPECT_EQ(rig.gate->flushes(), flushes + (c.playing ? 1 : 0));

        if (!c.playing || !c.following) {
            rig.gate->allowAll();
            EXPECT_EQ(rig.gate->taken(), before);
            continue;
        }
        ASSERT_EQ(rig.device->open(files.second), kOk);
        EXPECT_TRUE(rig.playing());
        rig.gate->allowAll();
        ASSERT_TRUE(rig.waitForEnds(2));
        const std::vector<float> heard = rig.gate->samples();
        EXPECT_EQ(
            firstDifference(std::vector<float>(heard.begin() + 2 * before, heard.end()), second),
            -1);
    }
}

// A following file that cannot be opened is not played: the open file ends as without it, and
// opening that file gives its error.
TEST(EngineGaplessTest, AFollowingFileThatDoesNotOpenIsNotPlayed) {
    mediatest::TempDir dir;
    mediatest::writeFile(dir.file("garbage.mp3"), std::string(4096, '\x55'));
    const struct {
        const char* name;
        std::string path;
        int code;
    } cases[] = {
        {"missing", dir.file("missing.mp3"), media::kErrFileNotFound},
        {"not audio", dir.file("garbage.mp3"), media::kErrExtensionNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_EQ(rig.device->open(mediatest::fixture("stereo.wav")), kOk);
        rig.device->setFollowing(c.path);
        ASSERT_EQ(rig.device->play(), kOk);
        ASSERT_TRUE(rig.waitForEnds(1));
        EXPECT_FALSE(rig.playing());
        EXPECT_EQ(rig.position(), rig.length());
        EXPECT_EQ(rig.gate->samples(), mediatest::decodeWhole(mediatest::fixture("stereo.wav")));
        EXPECT_EQ(rig.device->open(c.path), c.code);
        EXPECT_FALSE(rig.device->isOpen());
    }
}

}  // namespace
