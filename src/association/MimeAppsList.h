#pragma once

#include <QByteArray>
#include <QList>

namespace association {

// A mimeapps.list file as the desktop's association rules read it. The file belongs to the user
// and to every other program that sets a default, so it is kept line for line: only the entry
// that add() or remove() changes is rewritten, every other line (comments, other groups, other
// types, lines we do not understand) comes back byte for byte.
class MimeAppsList {
  public:
    enum class Place { First, Last };

    static MimeAppsList parse(const QByteArray& text);
    QByteArray toBytes() const;

    // The desktop IDs listed for `mimeType` in the first `group` that lists it, in order.
    QList<QByteArray> entries(const QByteArray& group, const QByteArray& mimeType) const;

    // Lists `desktopId` for `mimeType` in `group`, creating the entry and the group when they
    // are missing. First: at the front, moved there if listed further back; Last: at the end,
    // left where it is if already listed. True when the file changed.
    bool add(const QByteArray& group, const QByteArray& mimeType, const QByteArray& desktopId,
             Place place);

    // Takes `desktopId` out of every entry for `mimeType` in every `group` of that name. An entry
    // left without IDs goes; the group stays, even with no line left. True when the file changed.
    bool remove(const QByteArray& group, const QByteArray& mimeType, const QByteArray& desktopId);

    bool hasGroup(const QByteArray& group) const;
    // Takes out every header of `group` that has nothing but blank lines below it. True when
    // the file changed.
    bool removeGroupIfEmpty(const QByteArray& group);

    // No line but blank ones.
    bool isBlank() const;

  private:
    struct Entry {
        int line = -1;
        QList<QByteArray> ids;
    };
    // The group whose header is at `header`: the lines after it up to the next header.
    int groupEnd(int header) const;
    QList<int> groupHeaders(const QByteArray& group) const;
    QList<Entry> findEntries(int header, const QByteArray& mimeType) const;
    void setEntry(int line, const QByteArray& mimeType, const QList<QByteArray>& ids);

    QList<QByteArray> lines_;
    bool endsWithNewline_ = true;
};

}  // namespace association
