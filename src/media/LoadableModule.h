#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace media {

// One of the player's loadable modules, mapped the first time something asks for its entry and
// kept for the rest of the process. A module file that others could have changed, or that is
// cut short, is never loaded (see moduleFileIsSafe). Thread-safe: the first caller loads, every
// other one waits for it and gets the same answer.
class LoadableModule {
  public:
    // `what` names the module in messages ("the PulseAudio output"); `entryName` is the symbol
    // looked up in it; `candidates` are tried in turn. `consequence` ends the line that says it
    // cannot be loaded ("; only MP3 files will play").
    LoadableModule(std::string what, std::string entryName, std::vector<std::string> candidates,
                   std::string consequence = {});

    // The entry point, or null when no candidate can be loaded: one line on stderr then says
    // why, once, and loadError() keeps the reason.
    void* entry();
    // Another symbol of the loaded module, or null when it has none or cannot be loaded.
    void* symbol(const char* name);
    std::string loadError();

    // The file named by the environment variable `overrideVariable` alone when it is set; else
    // locationsFor() the running executable.
    static std::vector<std::string> defaultLocations(const std::string& fileName,
                                                     const char* overrideVariable);
    // Where an installation puts `fileName` relative to `executable` (a canonical path), and
    // where this build made it when `executable` lies inside the build tree.
    static std::vector<std::string> locationsFor(const std::string& fileName,
                                                 const std::filesystem::path& executable);

  private:
    void load();

    const std::string what_;
    const std::string entryName_;
    const std::vector<std::string> candidates_;
    const std::string consequence_;
    std::mutex lock_;
    bool tried_ = false;
    void* handle_ = nullptr;
    void* entry_ = nullptr;
    std::string loadError_;
};

}  // namespace media
