#pragma once

#include <future>

namespace platform {

// Maps the font names the windows ask for ("宋体", "楷体_GB2312", "MS Sans Serif") to the CJK
// faces of the desktop, so that every caption renders. Call once the application object exists.
void installFontSubstitutes();

// Reads the desktop's font configuration (its files and font caches) on a thread of its own,
// from construction on, so that it is ready when the first window lays out its texts instead of
// being read then. Waits for the reading to end when destroyed. One at a time.
class FontConfigurationLoader {
  public:
    FontConfigurationLoader();
    ~FontConfigurationLoader();
    FontConfigurationLoader(const FontConfigurationLoader&) = delete;
    FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;

  private:
    std::future<void> reading_;
};

// Waits until the running loader, if any, has read the configuration, so that the caller's
// first text does not read it a second time beside it.
void awaitFontConfiguration();

}  // namespace platform
