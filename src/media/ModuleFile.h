#pragma once

#include <string>

namespace media {

// Whether the loadable module at `path` may be mapped into the player. It must be a regular
// file that only we or root can change, in a folder that only we or root can change (both the
// folder named and, past any link, the folder the file really lies in), and it must hold every
// byte its own ELF headers point at: a module cut short (a full disk, a broken update) would
// otherwise crash the process with SIGBUS inside dlopen(). On refusal `why` says what is wrong
// ("the file …", "the folder …"), in words for the user.
bool moduleFileIsSafe(const std::string& path, std::string& why);

}  // namespace media
