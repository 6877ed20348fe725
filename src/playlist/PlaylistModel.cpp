/*
 * Keeps the entries, their flags, the current entry and a revision count in step, and tells
 * attached views of changes. Entries are small records that point into a text arena, so moving or
 * dropping one touches no text; the arena is rebuilt when dropped text piles up. The selected
 * count is adjusted wherever a flag changes or an entry goes, which saves counting the flags.
 * Single changes are reported as row or data signals, removeWhere() and clear() as a model reset.
 */
#include "playlist/PlaylistModel.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/FileNames.h"

namespace playlist {

ListIndexError::ListIndexError(int index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}

PlaylistModel::PlaylistModel(QObject* parent) : QAbstractListModel(parent) {}

void PlaylistModel::checkIndex(int index) const {
    if (index < 0 || index >= count()) {
        throw ListIndexError(index);
    }
}

PlaylistModel::Entry PlaylistModel::makeEntry(QByteArrayView text) {
    Entry entry;
    entry.bytes = texts_.store(text).data();
    entry.size = static_cast<quint64>(text.size());
    entry.selected = 0;
    return entry;
}

// The arena is told just the length that died; the entry itself must then be dropped before
// compactTexts() runs.
void PlaylistModel::releaseText(const Entry& entry) {
    texts_.release(static_cast<qsizetype>(entry.size));
}

// Deleted texts stay in the arena until they outweigh the live ones; then the live texts are
// copied into a fresh arena, which keeps deleting linear overall.
void PlaylistModel::compactTexts() {
    if (!texts_.wasteful()) {
        return;
    }
    TextArena fresh;
    // Each entry must be repointed before the old arena is replaced, since its text lives there.
    for (auto& entry : entries_) {
        entry.bytes = fresh.store(entry.view()).data();
    }
    texts_ = std::move(fresh);
}

QByteArray PlaylistModel::text(int index) const {
    return textView(index).toByteArray();
}

QByteArrayView PlaylistModel::textView(int index) const {
    checkIndex(index);
    return entries_[static_cast<size_t>(index)].view();
}

void PlaylistModel::moveCurrent(int index) {
    if (index == current_) {
        return;
    }
    const int previous = current_;
    current_ = index;
    if (previous < count()) {
        emit dataChanged(this->index(previous), this->index(previous), {CurrentRole});
    }
    emit dataChanged(this->index(index), this->index(index), {CurrentRole});
    emit currentChanged(current_);
}

void PlaylistModel::setSelected(int index, bool selected) {
    if (index == -1) {
        // An empty list has no row 0, and the range call would throw.
        if (!entries_.empty()) {
            setSelectedRange(0, count() - 1, selected);
        }
        return;
    }
    checkIndex(index);
    auto& entry = entries_[static_cast<size_t>(index)];
    if (static_cast<bool>(entry.selected) != selected) {
        entry.selected = selected;
        selectedCount_ += selected ? 1 : -1;
        emit dataChanged(this->index(index), this->index(index), {SelectedRole});
    }
    // Selecting moves the current entry even when the flag was set already; the flag's own signal
    // is sent on a real change.
    if (selected) {
        moveCurrent(index);
    }
}

void PlaylistModel::setSelectedRange(int first, int last, bool selected) {
    checkIndex(first);
    checkIndex(last);
    if (first > last) {
        std::swap(first, last);
    }
    for (int i = first; i <= last; ++i) {
        auto& entry = entries_[static_cast<size_t>(i)];
        if (static_cast<bool>(entry.selected) != selected) {
            entry.selected = selected;
            selectedCount_ += selected ? 1 : -1;
        }
    }
    emit dataChanged(index(first), index(last), {SelectedRole});
}

void PlaylistModel::setCurrentIndex(int index) {
    checkIndex(index);
    moveCurrent(index);
}

bool PlaylistModel::isSelected(int index) const {
    checkIndex(index);
    return entries_[static_cast<size_t>(index)].selected;
}

void PlaylistModel::append(const QByteArray& text) {
    appendViews({QByteArrayView(text)});
}

void PlaylistModel::append(const QList<QByteArray>& texts) {
    std::vector<QByteArrayView> views(texts.begin(), texts.end());
    appendViews(views);
}

void PlaylistModel::appendViews(const std::vector<QByteArrayView>& texts) {
    if (texts.empty()) {
        return;
    }
    // Rows are ints, so the total must stay within the int maximum or count() would overflow.
    const auto room = static_cast<size_t>(std::numeric_limits<int>::max()) - entries_.size();
    if (texts.size() > room) {
        throw std::length_error("The list cannot hold more entries");
    }
    // Reserving before beginInsertRows() lets a failed reservation throw before the model has
    // announced rows.
    entries_.reserve(entries_.size() + texts.size());
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(texts.size()) - 1);
    for (const auto& text : texts) {
        entries_.push_back(makeEntry(text));
    }
    // Raised before endInsertRows(), so that slots run by its signal read the new revision.
    ++revision_;
    endInsertRows();
}

void PlaylistModel::takeEntries(PlaylistModel& source) {
    if (&source == this || source.entries_.empty()) {
        return;
    }
    // This list already has texts in its own arena, so the new ones are copied into it. The views
    // point into the source's arena, so the source is cleared after the append.
    if (!entries_.empty()) {
        std::vector<QByteArrayView> views;
        views.reserve(source.entries_.size());
        for (const auto& entry : source.entries_) {
            views.push_back(entry.view());
        }
        appendViews(views);
        source.clear();
        return;
    }
    source.beginResetModel();
    beginInsertRows(QModelIndex(), 0, source.count() - 1);
    entries_.swap(source.entries_);
    // The entries point into this arena, so it must move together with them.
    texts_ = std::move(source.texts_);
    for (auto& entry : entries_) {
        entry.selected = 0;
    }
    selectedCount_ = 0;
    ++revision_;
    endInsertRows();
    source.selectedCount_ = 0;
    source.current_ = 0;
    ++source.revision_;
    source.endResetModel();
    emit source.currentChanged(0);
}

void PlaylistModel::insert(int index, const QByteArray& text) {
    // Unlike checkIndex(), this accepts index == count(), which inserts at the end.
    if (index < 0 || index > count()) {
        throw ListIndexError(index);
    }
    const Entry entry = makeEntry(text);
    entries_.reserve(entries_.size() + 1);
    beginInsertRows(QModelIndex(), index, index);
    entries_.insert(static_cast<size_t>(index), entry);
    ++revision_;
    endInsertRows();
    // With current 2, an insert at 1 makes it 3. The count test covers the first insert into an
    // empty list, where the current entry stays 0.
    if (current_ >= index && count() > 1) {
        // Keep the current entry on the same text.
        ++current_;
        emit currentChanged(current_);
    }
}

void PlaylistModel::remove(int index) {
    checkIndex(index);
    beginRemoveRows(QModelIndex(), index, index);
    const Entry& entry = entries_[static_cast<size_t>(index)];
    if (entry.selected) {
        --selectedCount_;
    }
    releaseText(entry);
    entries_.erase(static_cast<size_t>(index));
    compactTexts();
    ++revision_;
    endRemoveRows();
    const int before = current_;
    // With current 3, removing 1 or 3 gives 2, and removing 4 leaves 3.
    if (current_ > index || (current_ == index && current_ > 0)) {
        --current_;
    }
    if (current_ != before) {
        emit currentChanged(current_);
    }
}

void PlaylistModel::removeWhere(bool selected) {
    const int doomed = selected ? selectedCount_ : count() - selectedCount_;
    if (doomed == 0) {
        return;
    }
    beginResetModel();
    size_t kept = 0;
    int newCurrent = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry entry = entries_[i];
        if (static_cast<bool>(entry.selected) == selected) {
            releaseText(entry);
            continue;
        }
        // Ends as the new place of the last kept entry at or before the current one: with current
        // 3, removing 2 and 3 of five entries gives 1. With none kept there it stays 0.
        if (static_cast<int>(i) <= current_) {
            newCurrent = static_cast<int>(kept);
        }
        entries_[kept++] = entry;
    }
    entries_.truncate(kept);
    // Runs after the truncation, so that the leftover slots of the old array are not copied into
    // the fresh arena.
    compactTexts();
    // After removing the selected entries no flag is set; after removing the others, every
    // survivor has it.
    selectedCount_ = selected ? 0 : count();
    current_ = entries_.empty() ? 0 : newCurrent;
    ++revision_;
    endResetModel();
    emit currentChanged(current_);
}

void PlaylistModel::clear() {
    // Clearing an empty list changes no entries, so the revision stays, though the reset is still
    // signalled.
    if (!entries_.empty()) {
        ++revision_;
    }
    beginResetModel();
    entries_.clear();
    texts_.clear();
    selectedCount_ = 0;
    current_ = 0;
    endResetModel();
    emit currentChanged(current_);
}

int PlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QModelIndex PlaylistModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || row >= count() || column != 0 || parent.isValid()) {
        return {};
    }
    return createIndex(row, column);
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    // An index kept from before a removal may name a row that is gone.
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Entry& entry = entries_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return platform::displayText(entry.view());
        case SelectedRole:
            return static_cast<bool>(entry.selected);
        case CurrentRole:
            return index.row() == current_;
        case BytesRole:
            return entry.view().toByteArray();
        default:
            return {};
    }
}

}  // namespace playlist
