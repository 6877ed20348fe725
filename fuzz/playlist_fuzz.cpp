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
#include "playlist/PlaylistModel.h"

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
    // The list is filled as ReadPlaylist fills it.
    playlist::PlaylistParser parser;
    playlist::PlaylistModel list;
    std::vector<QByteArrayView> views;
    bool more = true;
    for (qsizetype at = 0; more && at < input.size(); at += piece) {
        views.clear();
        more = parser.feed(QByteArrayView(input).sliced(at, std::min(piece, input.size() - at)),
                           views);
        list.appendViews(views);
    }
    views.clear();
    parser.finish(views);
    list.appendViews(views);
    if (list.count() != first.size()) {
        mismatch("pieces: count");
    }
    for (int i = 0; i < list.count(); ++i) {
        if (list.textView(i) != first[i]) {
            mismatch("pieces: entry");
        }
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
