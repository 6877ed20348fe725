/*
 * Turns an output preference into an ordered list of factories and opens the first output that
 * accepts the sample rate. Both public functions build that list with the same code, so the kind
 * named ahead of time is the one tried first later, provided the preference and the environment
 * have not changed. Nothing is made until its turn comes, and failures gather as text along the
 * way.
 */
#include "media/OutputChoice.h"

#include <cstdio>
#include <cstdlib>

#include "media/NullOutput.h"

namespace media {

namespace {

struct Candidate {
    std::optional<OutputKind> kind;
    std::function<std::unique_ptr<AudioOutput>()> make;
    // Reached only when every other output failed: it says so on stderr.
    bool lastResort;
};

std::vector<Candidate> candidates(const OutputPreference& preference, bool quiet = false) {
    // With no kind set, this entry never equals an early output's kind, so the caller's factory
    // always runs.
    if (preference.make) {
        return {{std::nullopt, preference.make, false}};
    }
    // This helper borrows `preference` only during the call; the factories it returns outlive it
    // and therefore capture copies.
    auto make = [&preference](OutputKind kind, bool lastResort = false) -> Candidate {
        if (kind == OutputKind::Null) {
            return {kind,
                    [paced = preference.paced, capture = preference.capture] {
                        return std::make_unique<NullOutput>(paced, capture);
                    },
                    lastResort};
        }
        return {kind, [kind] { return makeOutput(kind); }, lastResort};
    };
    std::optional<OutputKind> forced = preference.forced;
    if (!forced) {
        if (const char* env = std::getenv("XINGFAN_AUDIO"); env != nullptr && *env != '\0') {
            OutputKind kind{};
            if (parseOutputKind(env, kind)) {
                forced = kind;
            } else if (!quiet) {
                std::fprintf(stderr,
                             "xingfan-player: XINGFAN_AUDIO=%s is not pulse, alsa or null; "
                             "choosing the output by itself\n",
                             env);
            }
        }
    }
    // A forced kind stands alone: if it fails, nothing else is tried, and a forced null output
    // plays without the last-resort message.
    if (forced) {
        return {make(*forced)};
    }
    return {make(OutputKind::Pulse), make(OutputKind::Alsa), make(OutputKind::Null, true)};
}

}  // namespace

std::optional<OutputKind> firstOutputChoice(const OutputPreference& preference) {
    // Quiet, so that a bad XINGFAN_AUDIO is reported by the opening call alone. Each path yields
    // at least one candidate, so front() is valid.
    return candidates(preference, true).front().kind;
}

std::unique_ptr<AudioOutput> openPreferredOutput(const OutputPreference& preference, int rate,
                                                 std::string& why,
                                                 std::optional<EarlyOutput> early) {
    std::string reasons;
    for (const Candidate& candidate : candidates(preference)) {
        std::unique_ptr<AudioOutput> output;
        if (early && early->output && candidate.kind == early->kind) {
            output = std::move(early->output);
            if (!early->connected) {
                // It tried just now: asking the same server again would only wait as long.
                reasons += (reasons.empty() ? "" : "; ") + output->errorText();
                continue;
            }
        } else {
            output = candidate.make();
        }
        // An early output that connected still has to open at this rate; if it fails, the next
        // candidate gets its turn.
        if (output->open(rate)) {
            if (candidate.lastResort) {
                std::fprintf(stderr,
                             "xingfan-player: no sound output answered (%s); playing silently\n",
                             reasons.c_str());
            }
            return output;
        }
        reasons += (reasons.empty() ? "" : "; ") + output->errorText();
    }
    why = reasons;
    return nullptr;
}

}  // namespace media
