#include "playlist/PlaylistModel.h"

#include <QStringDecoder>
#include <algorithm>
#include <string>

namespace playlist {

ListIndexError::ListIndexError(int index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}

namespace {

// Entries are bytes; they are shown as UTF-8, or as GB18030 where the bytes are not UTF-8.
QString decodeForDisplay(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder gb("GB18030");
    return gb.isValid() ? gb.decode(bytes) : QString::fromLatin1(bytes);
}

}  // namespace

PlaylistModel::PlaylistModel(QObject* parent) : QAbstractListModel(parent) {}

QByteArray PlaylistModel::text(int index) const {
    if (index < 0 || index >= count()) {
        throw ListIndexError(index);
    }
    return entries_[static_cast<size_t>(index)].text;
}

void PlaylistModel::setSelected(int index, bool selected) {
    if (index == -1) {
        for (auto& entry : entries_) {
            entry.selected = selected;
        }
        selectedCount_ = selected ? count() : 0;
        if (!entries_.empty()) {
            emit dataChanged(this->index(0), this->index(count() - 1), {SelectedRole});
        }
        return;
    }
    if (index < 0 || index >= count()) {
        throw ListIndexError(index);
    }
    auto& entry = entries_[static_cast<size_t>(index)];
    if (entry.selected != selected) {
        entry.selected = selected;
        selectedCount_ += selected ? 1 : -1;
        emit dataChanged(this->index(index), this->index(index), {SelectedRole});
    }
    if (selected && current_ != index) {
        const int previous = current_;
        current_ = index;
        if (previous < count()) {
            emit dataChanged(this->index(previous), this->index(previous), {CurrentRole});
        }
        emit dataChanged(this->index(index), this->index(index), {CurrentRole});
        emit currentChanged(current_);
    }
}

bool PlaylistModel::isSelected(int index) const {
    if (index < 0 || index >= count()) {
        throw ListIndexError(index);
    }
    return entries_[static_cast<size_t>(index)].selected;
}

void PlaylistModel::append(const QByteArray& text) { append(QList<QByteArray>{text}); }

void PlaylistModel::append(const QList<QByteArray>& texts) {
    if (texts.isEmpty()) {
        return;
    }
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(texts.size()) - 1);
    entries_.reserve(entries_.size() + static_cast<size_t>(texts.size()));
    for (const auto& text : texts) {
        entries_.push_back({text, false});
    }
    endInsertRows();
}

void PlaylistModel::insert(int index, const QByteArray& text) {
    if (index < 0 || index > count()) {
        throw ListIndexError(index);
    }
    beginInsertRows(QModelIndex(), index, index);
    entries_.insert(entries_.begin() + index, Entry{text, false});
    endInsertRows();
    if (current_ >= index && count() > 1) {
        // Keep the current entry on the same text.
        ++current_;
        emit currentChanged(current_);
    }
}

void PlaylistModel::remove(int index) {
    if (index < 0 || index >= count()) {
        throw ListIndexError(index);
    }
    beginRemoveRows(QModelIndex(), index, index);
    if (entries_[static_cast<size_t>(index)].selected) {
        --selectedCount_;
    }
    entries_.erase(entries_.begin() + index);
    endRemoveRows();
    const int before = current_;
    if (current_ > index) {
        --current_;
    }
    current_ = std::clamp(current_, 0, std::max(0, count() - 1));
    if (current_ != before) {
        emit currentChanged(current_);
    }
}

void PlaylistModel::removeWhere(bool selected) {
    int newCurrent = 0;
    int kept = 0;
    std::vector<Entry> rest;
    rest.reserve(entries_.size());
    for (int i = 0; i < count(); ++i) {
        auto& entry = entries_[static_cast<size_t>(i)];
        if (entry.selected == selected) {
            continue;
        }
        if (i <= current_) {
            newCurrent = kept;
        }
        rest.push_back(std::move(entry));
        ++kept;
    }
    if (rest.size() == entries_.size()) {
        return;
    }
    beginResetModel();
    entries_ = std::move(rest);
    selectedCount_ = selected ? 0 : count();
    current_ = entries_.empty() ? 0 : newCurrent;
    endResetModel();
    emit currentChanged(current_);
}

void PlaylistModel::clear() {
    beginResetModel();
    entries_.clear();
    entries_.shrink_to_fit();
    selectedCount_ = 0;
    current_ = 0;
    endResetModel();
    emit currentChanged(current_);
}

int PlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const auto& entry = entries_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return decodeForDisplay(entry.text);
        case SelectedRole:
            return entry.selected;
        case CurrentRole:
            return index.row() == current_;
        case BytesRole:
            return entry.text;
        default:
            return {};
    }
}

}  // namespace playlist
