#include "association/MimeAppsList.h"

#include <algorithm>

namespace association {

namespace {

bool isHeader(const QByteArray& line, QByteArray* name = nullptr) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith('[') || !trimmed.endsWith(']')) {
        return false;
    }
    if (name != nullptr) {
        *name = trimmed.mid(1, trimmed.size() - 2);
    }
    return true;
}

// "key = a;b;" -> key and its values; false for comments, headers and anything else.
bool splitEntry(const QByteArray& line, QByteArray& key, QList<QByteArray>& ids) {
    const QByteArray trimmed = line.trimmed();
    const int equals = trimmed.indexOf('=');
    if (trimmed.startsWith('#') || equals <= 0 || isHeader(line)) {
        return false;
    }
    key = trimmed.left(equals).trimmed();
    ids.clear();
    for (const QByteArray& part : trimmed.mid(equals + 1).split(';')) {
        const QByteArray id = part.trimmed();
        if (!id.isEmpty()) {
            ids.append(id);
        }
    }
    return true;
}

QByteArray lineEnd(const QByteArray& line) {
    return line.endsWith('\r') ? "\r" : "";
}

}  // namespace

MimeAppsList MimeAppsList::parse(const QByteArray& text) {
    MimeAppsList list;
    if (text.isEmpty()) {
        return list;
    }
    list.lines_ = text.split('\n');
    list.endsWithNewline_ = text.endsWith('\n');
    if (list.endsWithNewline_) {
        list.lines_.removeLast();
    }
    return list;
}

QByteArray MimeAppsList::toBytes() const {
    QByteArray text = lines_.join('\n');
    if (endsWithNewline_ && !lines_.isEmpty()) {
        text.append('\n');
    }
    return text;
}

bool MimeAppsList::isBlank() const {
    return std::all_of(lines_.begin(), lines_.end(),
                       [](const QByteArray& line) { return line.trimmed().isEmpty(); });
}

QList<int> MimeAppsList::groupHeaders(const QByteArray& group) const {
    QList<int> headers;
    QByteArray name;
    for (int i = 0; i < lines_.size(); ++i) {
        if (isHeader(lines_[i], &name) && name == group) {
            headers.append(i);
        }
    }
    return headers;
}

int MimeAppsList::groupEnd(int header) const {
    int line = header + 1;
    while (line < lines_.size() && !isHeader(lines_[line])) {
        ++line;
    }
    return line;
}

QList<MimeAppsList::Entry> MimeAppsList::findEntries(int header, const QByteArray& mimeType) const {
    QList<Entry> found;
    QByteArray key;
    QList<QByteArray> ids;
    for (int line = header + 1; line < groupEnd(header); ++line) {
        if (splitEntry(lines_[line], key, ids) && key == mimeType) {
            found.append(Entry{line, ids});
        }
    }
    return found;
}

void MimeAppsList::setEntry(int line, const QByteArray& mimeType, const QList<QByteArray>& ids) {
    lines_[line] = mimeType + '=' + ids.join(';') + ';' + lineEnd(lines_[line]);
}

QList<QByteArray> MimeAppsList::entries(const QByteArray& group, const QByteArray& mimeType) const {
    for (int header : groupHeaders(group)) {
        const QList<Entry> found = findEntries(header, mimeType);
        if (!found.isEmpty()) {
            return found.first().ids;
        }
    }
    return {};
}

bool MimeAppsList::add(const QByteArray& group, const QByteArray& mimeType,
                       const QByteArray& desktopId, Place place) {
    const QList<int> headers = groupHeaders(group);
    for (int header : headers) {
        const QList<Entry> found = findEntries(header, mimeType);
        if (found.isEmpty()) {
            continue;
        }
        QList<QByteArray> ids = found.first().ids;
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
            ids.removeAll(desktopId);
            ids.prepend(desktopId);
        }
        setEntry(found.first().line, mimeType, ids);
        return true;
    }

    const QByteArray newEntry = mimeType + '=' + desktopId + ';';
    if (!headers.isEmpty()) {
        // After the group's last line that is not blank, so that blank lines keep separating it
        // from the next group.
        const int header = headers.first();
        int at = groupEnd(header);
        while (at - 1 > header && lines_[at - 1].trimmed().isEmpty()) {
            --at;
        }
        lines_.insert(at, newEntry + lineEnd(lines_[header]));
        return true;
    }
    lines_.append('[' + group + ']');
    lines_.append(newEntry);
    return true;
}

bool MimeAppsList::hasGroup(const QByteArray& group) const {
    return !groupHeaders(group).isEmpty();
}

bool MimeAppsList::removeGroupIfEmpty(const QByteArray& group) {
    bool changed = false;
    const QList<int> headers = groupHeaders(group);
    for (auto header = headers.rbegin(); header != headers.rend(); ++header) {
        const auto blank = [this](int line) { return lines_[line].trimmed().isEmpty(); };
        bool empty = true;
        for (int line = *header + 1; line < groupEnd(*header) && empty; ++line) {
            empty = blank(line);
        }
        if (empty) {
            lines_.removeAt(*header);
            changed = true;
        }
    }
    return changed;
}

bool MimeAppsList::remove(const QByteArray& group, const QByteArray& mimeType,
                          const QByteArray& desktopId) {
    bool changed = false;
    const QList<int> headers = groupHeaders(group);
    // Back to front, so that removing a line does not move the lines still to be visited.
    for (auto header = headers.rbegin(); header != headers.rend(); ++header) {
        const QList<Entry> found = findEntries(*header, mimeType);
        for (auto entry = found.rbegin(); entry != found.rend(); ++entry) {
            QList<QByteArray> ids = entry->ids;
            if (ids.removeAll(desktopId) == 0) {
                continue;
            }
            if (ids.isEmpty()) {
                lines_.removeAt(entry->line);
            } else {
                setEntry(entry->line, mimeType, ids);
            }
            changed = true;
        }
    }
    return changed;
}

}  // namespace association
