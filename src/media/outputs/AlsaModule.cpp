/*
 * Creates the ALSA output for a caller whose module version matches this one.
 */
#include "media/AlsaOutput.h"

extern "C" __attribute__((visibility("default"))) media::AudioOutput* xingfan_new_output(
    int version) {
    if (version != media::kOutputModuleVersion) {
        return nullptr;
    }
    return new media::AlsaOutput();
}
