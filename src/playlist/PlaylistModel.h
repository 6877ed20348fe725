#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <stdexcept>
#include <vector>

#include "playlist/EntryArray.h"
#include "playlist/TextArena.h"

namespace playlist {

// An index outside the list; reaches the caller's failure handling.
class ListIndexError : public std::out_of_range {
  public:
    explicit ListIndexError(int index);
};

// The playlist: ordered entries (bytes, never converted), a selected flag per entry and a
// current entry. Rules:
// 1. Selecting entry i also makes it current; other flags stay.
// 2. Deselecting entry i leaves the current entry where it is.
// 3. Index -1 in a selection change stands for all entries; the current entry does not move.
// 4. Appending adds an unselected entry at the end and leaves the current entry; inserting at i
//    puts an unselected entry before the one at i; deleting i removes it with its flag; clearing
//    removes all and sets the current entry to 0.
// 5. Reading the text of an index outside the list, or changing the selection of an index
//    outside the list other than -1, raises ListIndexError.
// The current entry always names an existing entry, or is 0 when the list is empty. After an
// insert or a delete it stays on the same entry; when that entry itself is deleted it moves to
// the nearest entry before it that is left (the first entry when there is none).
//
// Every operation is linear in the size of the list or better: texts live in a TextArena and an
// entry costs 16 bytes besides its text, so a view can show a million entries without a stall.
class PlaylistModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // Data roles beside Qt::DisplayRole (the entry shown decoded).
    enum Role { SelectedRole = Qt::UserRole + 1, CurrentRole, BytesRole };

    explicit PlaylistModel(QObject* parent = nullptr);

    int count() const { return static_cast<int>(entries_.size()); }
    // Grows with every change of the entries (not of the selection or the current entry): two
    // equal revisions mean the same entries.
    quint64 revision() const { return revision_; }
    QByteArray text(int index) const;
    // The text without a copy; valid until the list next changes.
    QByteArrayView textView(int index) const;
    int currentIndex() const { return current_; }
    void setSelected(int index, bool selected);
    bool isSelected(int index) const;
    int selectedCount() const { return selectedCount_; }

    // Sets the flags of first..last (inclusive) in one step; the current entry does not move.
    void setSelectedRange(int first, int last, bool selected);
    // Moves the current entry without touching any flag (a Ctrl+click that deselects).
    void setCurrentIndex(int index);

    void append(const QByteArray& text);
    void append(const QList<QByteArray>& texts);
    // Appends copies of `texts`; the views need to live only during the call.
    void appendViews(const std::vector<QByteArrayView>& texts);
    // Appends every entry of `source`, unselected, and leaves `source` empty. Into an empty list
    // the entries move without a copy, so a list read elsewhere arrives in one cheap step.
    void takeEntries(PlaylistModel& source);
    void insert(int index, const QByteArray& text);
    void remove(int index);
    // Deletes every entry whose flag equals `selected`, in one pass.
    void removeWhere(bool selected);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Without the virtual calls of the default: a view asks for every row's index when it lays
    // out a long list.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  signals:
    void currentChanged(int index);

  private:
    struct Entry {
        const char* bytes = nullptr;
        quint64 size : 63 = 0;
        quint64 selected : 1 = 0;
        QByteArrayView view() const { return {bytes, static_cast<qsizetype>(size)}; }
    };
    static_assert(sizeof(Entry) == 16);

    void checkIndex(int index) const;
    Entry makeEntry(QByteArrayView text);
    void moveCurrent(int index);
    void releaseText(const Entry& entry);
    void compactTexts();

    EntryArray<Entry> entries_;
    TextArena texts_;
    int current_ = 0;
    int selectedCount_ = 0;
    quint64 revision_ = 0;
};

}  // namespace playlist
