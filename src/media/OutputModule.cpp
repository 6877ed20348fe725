#include "media/OutputModule.h"

namespace media {

namespace {

const char* kindName(OutputKind kind) {
    return kind == OutputKind::Pulse ? "pulse" : kind == OutputKind::Alsa ? "alsa" : "null";
}

// Every kind but Pulse is worded as ALSA here, so a further module kind needs its own case.
std::string describe(OutputKind kind) {
    return kind == OutputKind::Pulse ? "the PulseAudio output" : "the ALSA output";
}

// Stands for an output whose module is missing: it never opens, and says why.
class UnavailableOutput final : public AudioOutput {
  public:
    UnavailableOutput(OutputKind kind, std::string why) : kind_(kind), why_(std::move(why)) {}
    const char* name() const override { return kindName(kind_); }
    bool connect() override { return false; }
    bool open(int) override { return false; }
    std::int64_t latencyFrames() override { return 0; }
    std::size_t blockFrames() const override { return 1024; }
    bool write(const float*, std::size_t) override { return false; }
    bool drain() override { return false; }
    void flush() override {}
    void close() override {}
    bool usable() override { return false; }
    void interrupt() override {}
    std::string errorText() const override { return why_; }

  private:
    OutputKind kind_;
    std::string why_;
};

}  // namespace

OutputModule::OutputModule(OutputKind kind, std::vector<std::string> candidates)
    : kind_(kind), module_(describe(kind), kOutputModuleEntry, std::move(candidates)) {}

std::unique_ptr<AudioOutput> OutputModule::make() {
    // entry() has to come before loadError(), whose text is used only when no entry was found.
    const auto entry = reinterpret_cast<OutputModuleEntry>(module_.entry());
    if (entry == nullptr) {
        return std::make_unique<UnavailableOutput>(
            kind_, "cannot load " + describe(kind_) + ": " + module_.loadError());
    }
    // The entry receives the version this program was built with and answers null to refuse it.
    // The raw pointer it returns is owned from here on.
    std::unique_ptr<AudioOutput> output(entry(kOutputModuleVersion));
    if (!output) {
        return std::make_unique<UnavailableOutput>(
            kind_, describe(kind_) + " module was built for another version of the player");
    }
    return output;
}

OutputModule& OutputModule::pulse() {
    // Built on the first call, once even if threads race for it, and shared afterwards; the
    // candidate locations are worked out only that first time.
    static OutputModule module(OutputKind::Pulse, LoadableModule::defaultLocations(
                                                      "xingfan-pulse.so", "XINGFAN_PULSE_MODULE"));
    return module;
}

OutputModule& OutputModule::alsa() {
    static OutputModule module(OutputKind::Alsa, LoadableModule::defaultLocations(
                                                     "xingfan-alsa.so", "XINGFAN_ALSA_MODULE"));
    return module;
}

}  // namespace media
