/*
 * Turns the text of an association list into classified lines, edits single lines and joins them
 * again. Parsing fixes a line's kind and name; searches compare those, and IDs are split out of
 * the raw text when an operation needs them. A changed entry is replaced as a whole line, while
 * lines to delete are marked first and dropped together. Nothing here touches the disk: callers
 * pass bytes in and take bytes out.
 */
#include "association/MimeAppsList.h"

#include <algorithm>
#include <vector>

namespace association {

namespace {

// Text is split at '\n' only, so a line of a CRLF file still carries its '\r'; a rewritten or
// inserted line takes its ending from here.
QByteArray lineEnd(const QByteArray& line) {
    return line.endsWith('\r') ? "\r" : "";
}

// Keeps the lines not marked in `dropped`, in order.
template <typename T>
void dropMarked(QList<T>& lines, const std::vector<bool>& dropped) {
    // One pass with a write position: of A, B, C with B marked, C moves to index 1, kept ends at 2
    // and the tail goes.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!dropped[std::size_t(i)]) {
            if (kept != i) {
                lines[kept] = std::move(lines[i]);
            }
            ++kept;
        }
    }
    lines.erase(lines.begin() + kept, lines.end());
}

}  // namespace

MimeAppsList::Line::Line(QByteArray bytes) : text(std::move(bytes)) {
    // Only the trimmed copy is classified, text stays raw. "a/b = x;" becomes an entry named
    // "a/b"; "=x" and "#a=b" stay Other, so no lookup finds them.
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        kind = Kind::Blank;
    } else if (trimmed.size() >= 2 && trimmed.startsWith('[') && trimmed.endsWith(']')) {
        kind = Kind::Header;
        name = trimmed.mid(1, trimmed.size() - 2);
    } else if (const qsizetype equals = trimmed.indexOf('=');
               !trimmed.startsWith('#') && equals > 0) {
        kind = Kind::Entry;
        name = trimmed.left(equals).trimmed();
    }
}

QList<QByteArray> MimeAppsList::idsOf(const Line& line) {
    const QByteArray trimmed = line.text.trimmed();
    QList<QByteArray> ids;
    // Empty parts are skipped: "k=a;;b;" splits into a, nothing, b, nothing and yields a and b.
    // Repeated IDs are kept.
    for (const QByteArray& part : trimmed.mid(trimmed.indexOf('=') + 1).split(';')) {
        const QByteArray id = part.trimmed();
        if (!id.isEmpty()) {
            ids.append(id);
        }
    }
    return ids;
}

MimeAppsList MimeAppsList::parse(const QByteArray& text) {
    MimeAppsList list;
    // split() would return one empty piece here, and so a blank line the text never had.
    if (text.isEmpty()) {
        return list;
    }
    QList<QByteArray> lines = text.split('\n');
    list.endsWithNewline_ = text.endsWith('\n');
    if (list.endsWithNewline_) {
        // The piece after the final '\n' is no line: "a\nb\n" splits into three pieces, and
        // keeping the last would make toBytes() add a newline.
        lines.removeLast();
    }
    list.lines_.reserve(lines.size());
    for (QByteArray& line : lines) {
        list.lines_.append(Line(std::move(line)));
    }
    return list;
}

QByteArray MimeAppsList::toBytes() const {
    qsizetype size = 0;
    for (const Line& line : lines_) {
        size += line.text.size() + 1;
    }
    QByteArray text;
    text.reserve(size);
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (i > 0) {
            text.append('\n');
        }
        text.append(lines_[i].text);
    }
    // A list with no lines gives no bytes, not a lone newline.
    if (endsWithNewline_ && !lines_.isEmpty()) {
        text.append('\n');
    }
    return text;
}

bool MimeAppsList::isBlank() const {
    return std::all_of(lines_.begin(), lines_.end(),
                       [](const Line& line) { return line.kind == Line::Kind::Blank; });
}

bool MimeAppsList::hasGroup(const QByteArray& group) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.kind == Line::Kind::Header && line.name == group;
    });
}

qsizetype MimeAppsList::findEntry(const QByteArray& group, const QByteArray& mimeType) const {
    bool inGroup = false;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Line::Kind::Header) {
            // Set anew at each header, so a later group of the same name is searched too, and
            // entries above the first header never match.
            inGroup = line.name == group;
        } else if (inGroup && line.kind == Line::Kind::Entry && line.name == mimeType) {
            return i;
        }
    }
    return -1;
}

void MimeAppsList::setEntry(qsizetype line, const QByteArray& mimeType,
                            const QList<QByteArray>& ids) {
    // The new Line is classified again from its text, and the old ending is read before the
    // assignment replaces it. Callers pass at least one ID.
    lines_[line] = Line(mimeType + '=' + ids.join(';') + ';' + lineEnd(lines_[line].text));
}

QList<QByteArray> MimeAppsList::entries(const QByteArray& group, const QByteArray& mimeType) const {
    const qsizetype line = findEntry(group, mimeType);
    return line < 0 ? QList<QByteArray>() : idsOf(lines_[line]);
}

bool MimeAppsList::add(const QByteArray& group, const QByteArray& mimeType,
                       const QByteArray& desktopId, Place place) {
    if (const qsizetype line = findEntry(group, mimeType); line >= 0) {
        QList<QByteArray> ids = idsOf(lines_[line]);
        const qsizetype at = ids.indexOf(desktopId);
        if (place == Place::Last) {
            if (at >= 0) {
                return false;
            }
            ids.append(desktopId);
        } else {
            if (at == 0) {
                return false;
            }
            // Clears repeats as well: putting c first in a;c;b;c gives c;a;b.
            ids.removeAll(desktopId);
            ids.prepend(desktopId);
        }
        setEntry(line, mimeType, ids);
        return true;
    }

    const QByteArray newEntry = mimeType + '=' + desktopId + ';';
    const auto header = std::find_if(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.kind == Line::Kind::Header && line.name == group;
    });
    if (header == lines_.end()) {
        lines_.append(Line('[' + group + ']'));
        lines_.append(Line(newEntry));
        return true;
    }
    // After the group's last line that is not blank, so that blank lines keep separating it
    // from the next group.
    const qsizetype first = header - lines_.begin();
    // With the header at 4, entries at 5 and 6, a blank at 7 and the next header at 8, end runs to
    // 8 and steps back to 7. It stays above first, so an entry for an empty group still lands
    // under its header.
    qsizetype end = first + 1;
    while (end < lines_.size() && lines_[end].kind != Line::Kind::Header) {
        ++end;
    }
    while (end - 1 > first && lines_[end - 1].kind == Line::Kind::Blank) {
        --end;
    }
    lines_.insert(end, Line(newEntry + lineEnd(lines_[first].text)));
    return true;
}

bool MimeAppsList::remove(const QByteArray& group, const QByteArray& mimeType,
                          const QByteArray& desktopId) {
    std::vector<bool> dropped(std::size_t(lines_.size()), false);
    bool changed = false;
    bool inGroup = false;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Line::Kind::Header) {
            inGroup = line.name == group;
            continue;
        }
        if (!inGroup || line.kind != Line::Kind::Entry || line.name != mimeType) {
            continue;
        }
        QList<QByteArray> ids = idsOf(line);
        if (ids.removeAll(desktopId) == 0) {
            continue;
        }
        changed = true;
        if (ids.isEmpty()) {
            // Only marked here: deleting at once would shift the indices that the loop and dropped
            // share.
            dropped[std::size_t(i)] = true;
        } else {
            setEntry(i, mimeType, ids);
        }
    }
    dropMarked(lines_, dropped);
    return changed;
}

bool MimeAppsList::removeGroupIfEmpty(const QByteArray& group) {
    std::vector<bool> dropped(std::size_t(lines_.size()), false);
    bool changed = false;
    // The header of `group` being looked at, while nothing but blank lines followed it.
    qsizetype open = -1;
    // Runs at each header and once after the loop, since the last group has no header after it.
    const auto close = [&] {
        if (open >= 0) {
            dropped[std::size_t(open)] = true;
            changed = true;
        }
    };
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Line::Kind::Header) {
            close();
            open = line.name == group ? i : -1;
        } else if (line.kind != Line::Kind::Blank) {
            // A comment or an unknown line counts as content too and keeps the header.
            open = -1;
        }
    }
    close();
    dropMarked(lines_, dropped);
    return changed;
}

}  // namespace association
