/*
 * Finds a shared library among candidate paths, loads the first acceptable one and hands out its
 * symbols. The static functions build the candidate list; entry() and symbol() then trigger
 * load(), which does its work once and records either a handle and entry or an error text. All
 * three accessors take the same lock, so threads asking together share a single attempt.
 */
#include "media/LoadableModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "media/ModuleFile.h"

namespace media {

LoadableModule::LoadableModule(std::string what, std::string entryName,
                               std::vector<std::string> candidates, std::string consequence)
    : what_(std::move(what)),
      entryName_(std::move(entryName)),
      candidates_(std::move(candidates)),
      consequence_(std::move(consequence)) {}

std::vector<std::string> LoadableModule::defaultLocations(const std::string& fileName,
                                                          const char* overrideVariable) {
    // A forced path is the only candidate, with no fallback to the usual places; an empty value
    // counts as unset.
    if (const char* forced = std::getenv(overrideVariable); forced != nullptr && *forced != '\0') {
        return {forced};
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return locationsFor(fileName, exe);
}

std::vector<std::string> LoadableModule::locationsFor(const std::string& fileName,
                                                      const std::filesystem::path& executable) {
    std::vector<std::string> places{
        (executable.parent_path() / XF_MODULE_DIR_FROM_BINDIR / fileName)
            .lexically_normal()
            .string()};
    // The build tree only serves a program that runs from inside it: a copied or installed
    // player must never load what someone may have put where a build once was.
    std::error_code error;
    const std::filesystem::path tree = std::filesystem::canonical(XF_BUILD_TREE, error);
    // Compares whole path components, not characters: with the tree at /w/build, /w/build/bin/p
    // lies inside, but /w/build2/p differs at its second name.
    const auto [treeEnd, exeAt] =
        std::mismatch(tree.begin(), tree.end(), executable.begin(), executable.end());
    // When canonical() fails, `tree` is empty and would pass as a prefix of every path, hence the
    // test of `error`.
    if (!error && treeEnd == tree.end() && exeAt != executable.end()) {
        places.push_back((std::filesystem::path(XF_MODULE_DIR_BUILT) / fileName).string());
    }
    return places;
}

void* LoadableModule::entry() {
    const std::lock_guard<std::mutex> hold(lock_);
    load();
    return entry_;
}

void* LoadableModule::symbol(const char* name) {
    const std::lock_guard<std::mutex> hold(lock_);
    load();
    return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

std::string LoadableModule::loadError() {
    const std::lock_guard<std::mutex> hold(lock_);
    return loadError_;
}

void LoadableModule::load() {
    if (tried_) {
        return;
    }
    // Set before the search, so a failure is final too: a module installed later is not noticed by
    // this object.
    tried_ = true;
    std::string reasons;
    const auto note = [&reasons](const std::string& reason) {
        reasons += (reasons.empty() ? "" : "; ") + reason;
    };
    for (const auto& place : candidates_) {
        // A missing file is skipped without a note, so `reasons` only tells of files that exist
        // but were turned down.
        if (::access(place.c_str(), F_OK) != 0) {
            continue;
        }
        std::string why;
        if (!moduleFileIsSafe(place, why)) {
            note("refused " + place + ": " + why);
            continue;
        }
        // RTLD_NOW makes an unresolved function fail here, where the next candidate can still be
        // tried, instead of at its first call. RTLD_LOCAL keeps the module's symbols from
        // libraries loaded later.
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* error = ::dlerror();
            note(error != nullptr ? error : place);
            continue;
        }
        entry_ = ::dlsym(module, entryName_.c_str());
        if (entry_ != nullptr) {
            handle_ = module;
            // Success is reported only when an earlier candidate was turned down, so that the use
            // of a later one does not go unseen.
            if (!reasons.empty()) {
                std::fprintf(stderr, "xingfan-player: %s loaded from %s (%s)\n", what_.c_str(),
                             place.c_str(), reasons.c_str());
            }
            return;
        }
        note(place + " has no entry " + entryName_);
        ::dlclose(module);
    }
    std::string names;
    for (const auto& place : candidates_) {
        names += (names.empty() ? "" : ", ") + place;
    }
    // No reasons means that no candidate existed, so the message lists the places looked at
    // instead.
    loadError_ = reasons.empty()
                     ? "not found (looked at " + (names.empty() ? "nothing" : names) + ")"
                     : reasons;
    std::fprintf(stderr, "xingfan-player: cannot load %s: %s%s\n", what_.c_str(),
                 loadError_.c_str(), consequence_.c_str());
}

}  // namespace media
