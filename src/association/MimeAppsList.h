#pragma once

#include <QByteArray>
#include <QList>

namespace association {

// A mimeapps.list file as the desktop's association rules read it. The file belongs to the user
// and to every other program that sets a default, so it is kept line for line: only the entry
// that add() or remove() changes is rewritten, every other line (comments, other groups, other
// types, lines we do not understand) comes back byte for byte.
//
// Each line is looked at once, when it is read or changed; every operation is one pass over
// the lines, so that a list of any length costs time in proportion to its length.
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
    struct Line {
        enum class Kind { Other, Blank, Header, Entry };
        explicit Line(QByteArray text);

        QByteArray text;
        Kind kind = Kind::Other;
        // The group of a header, the key of an entry.
        QByteArray name;
    };

    // The line of the first entry for `mimeType` in a group named `group`; -1 when none.
    qsizetype findEntry(const QByteArray& group, const QByteArray& mimeType) const;
    static QList<QByteArray> idsOf(const Line& line);
    void setEntry(qsizetype line, const QByteArray& mimeType, const QList<QByteArray>& ids);

    QList<Line> lines_;
    bool endsWithNewline_ = true;
};

}  // namespace association
