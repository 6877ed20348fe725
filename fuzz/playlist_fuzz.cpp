// Feeds arbitrary bytes to the playlist reader, writes the entries back and reads them again:
// the second read must give the first one's entries, and reading in pieces must give the same
// entries as reading in one go.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "playlist/PlaylistFile.h"

namespace {

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "playlist round trip mismatch: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> first = playlist::parsePlaylist(input);

    // The reader feeds the parser a chunk at a time; lines cut anywhere must come out whole.
    const qsizetype piece = 1 + static_cast<qsizetype>(size % 7);
    playlist::PlaylistParser parser;
    std::vector<QByteArrayView> views;
    QList<QByteArray> pieces;
    bool more = true;
    for (qsizetype at = 0; more && at < input.size(); at += piece) {
        views.clear();
        more = parser.feed(QByteArrayView(input).sliced(at, std::min(piece, input.size() - at)),
                           views);
        for (auto view : views) {
            pieces.append(view.toByteArray());
        }
    }
    views.clear();
    parser.finish(views);
    for (auto view : views) {
        pieces.append(view.toByteArray());
    }
    if (pieces != first) {
        mismatch("pieces");
    }

    for (const auto& entry : first) {
        if (entry.contains('\r') || entry.contains('\x1a')) {
            mismatch("line end or end mark inside an entry");
        }
    }

    // Written back in small blocks, so that the writer's block edges are crossed too.
    QByteArray written;
    playlist::PlaylistFormatter formatter([&](QByteArrayView block) { written.append(block); },
                                          2 + static_cast<qsizetype>(size % 13));
    for (const auto& entry : first) {
        formatter.add(entry);
    }
    formatter.finish();
    if (written != playlist::formatPlaylist(first)) {
        mismatch("formatter blocks");
    }
    if (playlist::parsePlaylist(written) != first) {
        mismatch("second read");
    }
    return 0;
}
