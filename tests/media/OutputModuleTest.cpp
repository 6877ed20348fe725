#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "media/EngineDevice.h"
#include "media/OutputModule.h"
#include "support/MediaFixtures.h"

// The outputs come from modules that are loaded with the same care as the FFmpeg decoder; a
// module that is missing or refused is an output that does not open, so the next one is tried.

using media::kErrInternal;
using media::kOk;
using media::OutputKind;

namespace {

namespace fs = std::filesystem;

TEST(OutputModuleTest, OnlyAWholeModuleThatOnlyWeCanChangeMakesItsOutput) {
    const struct {
        OutputKind kind;
        const char* built;
        const char* name;
    } modules[] = {
        {OutputKind::Pulse, XF_TEST_PULSE_MODULE, "pulse"},
        {OutputKind::Alsa, XF_TEST_ALSA_MODULE, "alsa"},
    };
    const struct {
        const char* label;
        std::function<void(const fs::path& module)> spoil;
        const char* says;  // empty: the module loads
    } cases[] = {
        {"a private copy", [](const fs::path&) {}, ""},
        {"missing", [](const fs::path& module) { fs::remove(module); }, "not found"},
        {"others may write it",
         [](const fs::path& module) {
             fs::permissions(module, fs::perms::others_write, fs::perm_options::add);
         },
         "can be changed by other users"},
        {"cut short", [](const fs::path& module) { fs::resize_file(module, 20000); }, "cut short"},
        {"text instead of a module",
         [](const fs::path& module) { mediatest::writeFile(module.string(), "no module\n"); },
         "not a loadable module"},
    };
    for (const auto& m : modules) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ": " + c.label);
            mediatest::TempDir dir;
            fs::permissions(dir.path(), fs::perms::owner_all);
            const fs::path module = fs::path(dir.path()) / "module.so";
            fs::copy_file(m.built, module);
            fs::permissions(module, fs::perms::owner_read | fs::perms::owner_write);
            c.spoil(module);

            media::OutputModule outputs(m.kind, {module.string()});
            testing::internal::CaptureStderr();
            auto output = outputs.make();
            auto again = outputs.make();
            const std::string said = testing::internal::GetCapturedStderr();
            ASSERT_TRUE(output && again);
            EXPECT_STREQ(output->name(), m.name);
            if (*c.says == '\0') {
                EXPECT_EQ(said, "");
                continue;
            }
            // Looked at once, said once; every output it makes then fails with the reason.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            EXPECT_FALSE(output->connect());
            EXPECT_FALSE(output->open(44100));
            EXPECT_NE(output->errorText().find(c.says), std::string::npos) << output->errorText();
            EXPECT_FALSE(again->open(44100));
        }
    }
}

// With both sound systems' modules gone, the engine plays silently when it chooses by itself,
// and fails the open with the device's error when told to use one of them.
TEST(OutputModuleTest, MissingOutputModulesFallBackAsFailedOutputsDo) {
    // The process's modules are looked for once, at their first use, which is in this test.
    ::setenv("XINGFAN_PULSE_MODULE", "/nonexistent/xingfan-pulse.so", 1);
    ::setenv("XINGFAN_ALSA_MODULE", "/nonexistent/xingfan-alsa.so", 1);
    ::unsetenv("XINGFAN_AUDIO");
    const struct {
        const char* label;
        std::optional<OutputKind> forced;
        int code;
        const char* output;  // or the failure's words
    } cases[] = {
        {"chosen by itself", std::nullopt, kOk, "null"},
        {"PulseAudio asked for", OutputKind::Pulse, kErrInternal, "PulseAudio output"},
        {"ALSA asked for", OutputKind::Alsa, kErrInternal, "ALSA output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        media::EngineDevice::Options options;
        options.output = c.forced;
        media::EngineDevice device(options);
        testing::internal::CaptureStderr();
        const int code = device.open(mediatest::fixture("stereo.wav"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << device.failureDetail();
        if (c.code == kOk) {
            EXPECT_EQ(device.outputName(), c.output);
            EXPECT_NE(said.find("cannot load the PulseAudio output"), std::string::npos) << said;
            EXPECT_NE(said.find("playing silently"), std::string::npos) << said;
        } else {
            EXPECT_FALSE(device.isOpen());
            EXPECT_NE(device.failureDetail().find(c.output), std::string::npos)
                << device.failureDetail();
        }
    }
    ::unsetenv("XINGFAN_PULSE_MODULE");
    ::unsetenv("XINGFAN_ALSA_MODULE");
}

}  // namespace
