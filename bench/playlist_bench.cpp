// The playlist with a million entries: reading and writing the file, showing it in the list box
// and the editing commands. Prints the time of each step, the raw read of the same file as the
// peer that the reader is compared with, and the peak memory.
//
//   playlist_bench [entries]      (default 1000000 entries of 60 bytes)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>

#include "playlist/ListBoxView.h"
#include "playlist/PlaylistEditing.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double milliseconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void report(const char* what, double ms) {
    std::printf("%-44s %10.1f ms   peak %6.1f MB\n", what, ms, peakMegabytes());
    std::fflush(stdout);
}

// A file of `count` lines of 60 bytes (58 bytes of name and CR LF... the entry itself is 60
// bytes), written in blocks so that making it does not raise the peak.
void makeFixture(const QString& path, int count) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block;
    for (int i = 0; i < count; ++i) {
        char line[80];
        std::snprintf(line, sizeof line,
                      "/home/listener/music/album-%04d/track-%09d-xingfan.mp3\r\n", i / 1000, i);
        block.append(line);
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

// Lets the view lay out and paint what the queued events ask for, and paints it once more, which
// finishes any layout still pending.
void settle(QAbstractItemView& view) {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    view.viewport()->repaint();
}

void clickRow(QAbstractItemView& view, int row, Qt::KeyboardModifiers modifiers) {
    const QModelIndex index = view.model()->index(view.indexAt(QPoint(1, 1)).row() + row, 0);
    const QPointF at = view.visualRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(view.viewport(), &press);
}

void selectEveryOther(playlist::PlaylistModel& list) {
    for (int i = 0; i < list.count(); i += 2) {
        list.setSelected(i, true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.qyl";
    makeFixture(path, count);
    const QByteArray name = QFile::encodeName(path);
    std::printf("playlist of %d entries of 60 bytes (%lld bytes), baseline peak %.1f MB\n", count,
                static_cast<long long>(QFile(path).size()), peakMegabytes());

    report("peer: raw read of the file (1 MiB blocks)", milliseconds([&] {
               const int fd = ::open(name.constData(), O_RDONLY);
               QByteArray block(1 << 20, Qt::Uninitialized);
               while (::read(fd, block.data(), static_cast<size_t>(block.size())) > 0) {
               }
               ::close(fd);
           }));

    playlist::PlaylistModel list;
    playlist::ListBoxView view(list);
    view.setGeometry(92, 1, 404, 259);

    report("read the playlist file", milliseconds([&] { playlist::ReadPlaylist(name, list); }));
    report("show it in the list box", milliseconds([&] {
               view.show();
               settle(view);
           }));
    report("scroll to the middle and the end", milliseconds([&] {
               view.scrollTo(list.index(list.count() / 2));
               settle(view);
               view.scrollToBottom();
               settle(view);
           }));
    report("click an entry, then Shift+click another", milliseconds([&] {
               clickRow(view, 3, Qt::NoModifier);
               settle(view);
               clickRow(view, 6, Qt::ShiftModifier);
               settle(view);
           }));
    report("write the playlist file", milliseconds([&] {
               playlist::WritePlaylist(QFile::encodeName(dir.path() + "/out.qyl"), list);
           }));

    list.setSelected(list.count() / 2, true);
    report("move up (from the middle of the full list)", milliseconds([&] {
               playlist::moveUp(list);
               settle(view);
           }));
    report("move down (from the middle of the full list)", milliseconds([&] {
               playlist::moveDown(list);
               settle(view);
           }));
    report("(set-up) select every other entry", milliseconds([&] {
               selectEveryOther(list);
               settle(view);
           }));
    report("delete selected", milliseconds([&] {
               playlist::deleteSelected(list);
               settle(view);
           }));
    report("(set-up) select every other entry", milliseconds([&] {
               selectEveryOther(list);
               settle(view);
           }));
    report("delete unselected", milliseconds([&] {
               playlist::deleteUnselected(list);
               settle(view);
           }));
    report("clear", milliseconds([&] {
               list.clear();
               settle(view);
           }));
    std::printf("entries left %d, peak memory %.1f MB\n", list.count(), peakMegabytes());
    return 0;
}
