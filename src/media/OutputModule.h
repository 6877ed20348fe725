#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/AudioOutput.h"
#include "media/LoadableModule.h"

namespace media {

// An output that lives in a loadable module (PulseAudio's or ALSA's, with their libraries).
class OutputModule {
  public:
    // `kind` names the output the module makes; `candidates` are where to look for it.
    OutputModule(OutputKind kind, std::vector<std::string> candidates);

    // A new output from the module. When the module cannot be loaded or makes no output, an
    // output whose open() and connect() fail with the reason.
    std::unique_ptr<AudioOutput> make();

    // The process's modules, looked for where the installation or this build put them (or
    // where XINGFAN_PULSE_MODULE / XINGFAN_ALSA_MODULE say), the first time one is needed.
    static OutputModule& pulse();
    static OutputModule& alsa();

  private:
    OutputKind kind_;
    LoadableModule module_;
};

}  // namespace media
