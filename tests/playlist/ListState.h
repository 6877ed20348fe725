#pragma once

#include <string>

#include "playlist/PlaylistModel.h"

namespace playlisttest {

// A small list written as text: each entry a single letter, upper case when selected; the
// current entry in brackets. "a[B]c" is three entries, b selected and current.
inline std::string describe(const playlist::PlaylistModel& list) {
    std::string text;
    for (int i = 0; i < list.count(); ++i) {
        const QByteArray entry = list.text(i);
        std::string letter = entry.isEmpty() ? "_" : entry.toStdString();
        if (list.isSelected(i)) {
            for (auto& c : letter) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        text += i == list.currentIndex() ? "[" + letter + "]" : letter;
    }
    if (list.count() == 0) {
        text = "[] current " + std::to_string(list.currentIndex());
    }
    return text;
}

// Builds the list that `describe` would write as `text`.
inline void build(playlist::PlaylistModel& list, const std::string& text) {
    list.clear();
    int current = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[' || text[i] == ']') {
            if (text[i] == '[') {
                current = list.count();
            }
            continue;
        }
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        list.append(QByteArray(1, lower));
    }
    for (size_t i = 0, row = 0; i < text.size(); ++i) {
        if (text[i] == '[' || text[i] == ']') {
            continue;
        }
        if (std::isupper(static_cast<unsigned char>(text[i]))) {
            list.setSelected(static_cast<int>(row), true);
        }
        ++row;
    }
    if (current >= 0) {
        list.setCurrentIndex(current);
    }
}

}  // namespace playlisttest
