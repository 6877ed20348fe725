// Feeds arbitrary bytes to the association list reader: every line must come back byte for byte,
// and adding and removing the player's entries must do what they say and nothing else, also
// after the list is written and read again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "association/MimeAppsList.h"

namespace {

using association::MimeAppsList;

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "association list mismatch: %s\n", what);
    std::abort();
}

const QByteArray kGroups[] = {"Default Applications", "Added Associations"};
const QByteArray kType = "audio/mpeg";
const QByteArray kId = "xingfan-player.desktop";

// What the desktop would read back for each of our groups after `list` is written.
void checkReadBack(const MimeAppsList& list) {
    const MimeAppsList again = MimeAppsList::parse(list.toBytes());
    if (again.toBytes() != list.toBytes()) {
        mismatch("second read changes the bytes");
    }
    for (const QByteArray& group : kGroups) {
        if (again.entries(group, kType) != list.entries(group, kType)) {
            mismatch("entries differ after a second read");
        }
        if (again.hasGroup(group) != list.hasGroup(group)) {
            mismatch("groups differ after a second read");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    MimeAppsList list = MimeAppsList::parse(input);
    if (list.toBytes() != input) {
        mismatch("a list read and written unchanged is not the same");
    }

    const QByteArray& group = kGroups[size % 2];
    const auto place = size % 3 == 0 ? MimeAppsList::Place::Last : MimeAppsList::Place::First;
    const QList<QByteArray> before = list.entries(group, kType);

    list.add(group, kType, kId, place);
    const QList<QByteArray> added = list.entries(group, kType);
    if (!added.contains(kId) || (place == MimeAppsList::Place::First && added.first() != kId)) {
        mismatch("add did not list the ID where asked");
    }
    if (list.add(group, kType, kId, place)) {
        mismatch("a second add changed the list");
    }
    QList<QByteArray> others = added;
    others.removeAll(kId);
    QList<QByteArray> othersBefore = before;
    othersBefore.removeAll(kId);
    if (others != othersBefore) {
        mismatch("add changed the other programs of the entry");
    }
    checkReadBack(list);

    list.remove(group, kType, kId);
    if (list.entries(group, kType).contains(kId)) {
        mismatch("remove left the ID");
    }
    if (list.remove(group, kType, kId)) {
        mismatch("a second remove changed the list");
    }
    checkReadBack(list);

    list.removeGroupIfEmpty(group);
    checkReadBack(list);
    return 0;
}
