/*
 * Checks which module file EngineDevice agrees to load and where FfmpegModule looks for it. The
 * loading test builds a fresh folder for each row, spoils it, points XINGFAN_FFMPEG_MODULE at the
 * copy and opens a WAV file, which needs the module; the result code and the captured stderr tell
 * whether it was taken and why not. The location test works on path names alone. Both set the
 * process-wide variable and unset it again, since a value left behind would redirect later
 * lookups.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>

#include "media/EngineDevice.h"
#include "media/FfmpegModule.h"
#include "support/MediaFixtures.h"

using media::kErrExtensionNotFound;
using media::kOk;

namespace {

namespace fs = std::filesystem;

// The module this build made, copied into a folder of the test's own and spoilt as each case
// says, then named by XINGFAN_FFMPEG_MODULE: it is loaded only when it is whole and nobody else
// can change it; otherwise a WAV file is one no decoder reads, and one line on stderr says why.
TEST(FfmpegModuleTest, OnlyAWholeModuleThatOnlyWeCanChangeIsLoaded) {
    const struct {
        const char* label;
        // Runs after the copy and its permissions are in place, so each row changes an otherwise
        // acceptable module. The 64 bytes kept in one row are a whole 64-bit ELF header, whose
        // tables then lie beyond the end of the file.
        std::function<void(const fs::path& folder, const fs::path& module)> spoil;
        bool loads;
        const char* says;
        bool needsRoot;
    } cases[] = {
        {"a private copy", [](const fs::path&, const fs::path&) {}, true, "", false},
        {"its first 20,000 bytes",
         [](const fs::path&, const fs::path& module) { fs::resize_file(module, 20000); }, false,
         "cut short", false},
        {"its ELF header alone",
         [](const fs::path&, const fs::path& module) { fs::resize_file(module, 64); }, false,
         "cut short", false},
        {"others may write the file",
         [](const fs::path&, const fs::path& module) {
             fs::permissions(module, fs::perms::others_write, fs::perm_options::add);
         },
         false, "can be changed by other users", false},
        {"the group may write the file",
         [](const fs::path&, const fs::path& module) {
             fs::permissions(module, fs::perms::group_write, fs::perm_options::add);
         },
         false, "can be changed by other users", false},
        {"others may write the folder",
         [](const fs::path& folder, const fs::path&) {
             fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
         },
         false, "can be changed by other users", false},
        {"a link in a folder others may write, to a private copy",
         [](const fs::path& folder, const fs::path& module) {
             // The target is private, but whoever can write the outer folder can replace the link
             // itself. The row therefore fails if only the resolved file and its own folder are
             // checked. The outer folder is opened up last, once the link is in place.
             const fs::path real = folder / "private";
             fs::create_directory(real);
             fs::permissions(real, fs::perms::owner_all);
             fs::rename(module, real / module.filename());
             fs::create_symlink(real / module.filename(), module);
             fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
         },
         false, "can be changed by other users", false},
        {"text instead of a module",
         [](const fs::path&, const fs::path& module) {
             // These 13 bytes are fewer than the 64 of the header row, yet another reason is
             // expected: the content decides, not the size alone.
             mediatest::writeFile(module.string(), "not a module\n");
         },
         false, "not a loadable module", false},
        {"owned by another user",
         [](const fs::path&, const fs::path& module) {
             // A failed ASSERT here leaves only the lambda; the row itself goes on and its checks
             // still run.
             ASSERT_EQ(::chown(module.c_str(), 65534, 65534), 0);
         },
         false, "belongs to another user", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Uses continue because GTEST_SKIP would end the whole test, along with the rows that
        // still follow.
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[ skipped row ] " << c.label << ": only root can give a file away\n";
            continue;
        }
        mediatest::TempDir dir;
        const fs::path folder = fs::path(dir.path()) / "lib";
        fs::create_directory(folder);
        // Set outright, because create_directory obeys the umask: with 002 the group could write
        // the folder and even the untouched copy would be refused.
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        const fs::path module = folder / "xingfan-ffmpeg.so";
        fs::copy_file(XF_TEST_FFMPEG_MODULE, module);
        // copy_file takes over the mode of the built file, so it is replaced by a known 0644.
        fs::permissions(module, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);
        c.spoil(folder, module);
        ::setenv("XINGFAN_FFMPEG_MODULE", module.c_str(), 1);

        media::EngineDevice::Options options;
        options.output = media::OutputKind::Null;
        media::EngineDevice device(options);
        testing::internal::CaptureStderr();
        const int code = device.open(mediatest::fixture("stereo.wav"));
        const std::string said = testing::internal::GetCapturedStderr();
        ::unsetenv("XINGFAN_FFMPEG_MODULE");
        if (c.loads) {
            EXPECT_EQ(code, kOk) << device.failureDetail();
            EXPECT_EQ(said, "");
            continue;
        }
        // Each refusal gives this same code, so the reason can be told only from stderr.
        EXPECT_EQ(code, kErrExtensionNotFound);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // In the link row this is the path of the link, not of its target under "private": the
        // message has to name the module as it was configured.
        EXPECT_NE(said.find(module.string()), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // MP3 still plays.
        EXPECT_EQ(device.open(mediatest::fixture("cbr.mp3")), kOk);
    }
}

// Compares spellings, not files: a different path to the same module does not count.
bool names(const std::vector<std::string>& places, const fs::path& module) {
    return std::find(places.begin(), places.end(), module.string()) != places.end();
}

// The module of the build tree serves only a program that runs from inside that tree; any other
// program looks only where an installation puts the module beside its own folder.
TEST(FfmpegModuleTest, TheBuildTreeServesOnlyProgramsInsideIt) {
    const fs::path tree = fs::canonical(XF_TEST_BUILD_TREE);
    const fs::path built = XF_TEST_FFMPEG_MODULE;
    // The test creates none of these executables. The "-copy" row catches a plain text prefix
    // test: "/b/tree-copy/x" begins with "/b/tree" but is not inside it.
    const struct {
        const char* label;
        fs::path executable;
        bool offersBuilt;
    } cases[] = {
        {"in the build tree", tree / "src" / "app" / "xingfan-player", true},
        {"installed", "/opt/xf/bin/xingfan-player", false},
        {"copied beside the build tree", tree.string() + "-copy/xingfan-player", false},
        {"copied into the parent folder", tree.parent_path() / "xingfan-player", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto places = media::FfmpegModule::locationsFor(c.executable);
        EXPECT_EQ(names(places, built), c.offersBuilt);
        // Must stop the test, since front() on an empty vector is undefined.
        ASSERT_FALSE(places.empty());
        // First where an installation puts it, next to the executable's folder.
        const fs::path installed = places.front();
        EXPECT_EQ(installed.filename(), "xingfan-ffmpeg.so");
        EXPECT_EQ(installed.parent_path().filename(), "xingfan-player");
        const fs::path prefix = c.executable.parent_path().parent_path();
        // rfind with position 0 means "starts with"; the added slash keeps "/opt/xf2" from passing
        // as "/opt/xf".
        EXPECT_EQ(installed.string().rfind(prefix.string() + "/", 0), 0u) << installed;
    }
    // This test program runs from the build tree.
    EXPECT_TRUE(names(media::FfmpegModule::defaultLocations(), built));
    ::setenv("XINGFAN_FFMPEG_MODULE", "/somewhere/else.so", 1);
    // The variable replaces the whole list instead of adding to it, and the path is listed
    // although nothing was put there.
    EXPECT_EQ(media::FfmpegModule::defaultLocations(),
              std::vector<std::string>{"/somewhere/else.so"});
    ::unsetenv("XINGFAN_FFMPEG_MODULE");
}

}  // namespace
