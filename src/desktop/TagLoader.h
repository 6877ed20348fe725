#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "desktop/PlayerControls.h"

namespace desktop {

// What was found for one track: its tags, and the URL of the file that keeps its picture
// (empty when there is none to show).
struct LoadedTags {
    TrackTags tags;
    QString artUrl;
};

// Reads the tags of the current track and keeps its picture in the cover cache on a thread of
// its own, so that a slow or hostile file never holds the window. One read at a time: a request
// made while one runs waits, and a newer request replaces the one that waits. A result is handed
// back on the thread that owns the loader, and only while its track is the latest asked for.
class TagLoader : public QObject {
  public:
    using Delivery = std::function<void(quint64 track, const LoadedTags& loaded)>;

    // `read` runs on the loader's thread: it must touch nothing but the file it is given.
    TagLoader(TagReader read, Delivery deliver, QObject* parent = nullptr);
    // Waits for the read that runs, which is bounded, but starts none of those that wait; no
    // result is handed back after this.
    ~TagLoader() override;

    // `track` names the request: it must grow with each new file.
    void request(quint64 track, const QByteArray& fileName);

  private:
    struct Request {
        quint64 track = 0;
        QByteArray fileName;
    };

    void run();
    void handBack(quint64 track, const LoadedTags& loaded);

    TagReader read_;
    Delivery deliver_;
    std::mutex lock_;
    std::condition_variable wake_;
    // Guarded by lock_.
    std::optional<Request> waiting_;
    quint64 latest_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace desktop
