#include "app/SessionEndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

namespace app {

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGHUP, SIGINT};

// Read by the handler; set before any handler is installed and cleared after all are removed.
volatile sig_atomic_t writeEnd = -1;
bool taken = false;

// Only what is safe in a handler: one write to a pipe that never blocks, errno left as it was.
void onSignal(int number) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

SessionEndSignals::SessionEndSignals(QObject* parent) : QObject(parent) {
    if (taken) {
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("xingfan-player: 无法接收结束信号：%s", std::strerror(errno));
        return;
    }
    taken = true;
    readEnd_ = fds[0];
    writeEnd = fds[1];

    for (int i = 0; i < 3; ++i) {
        if (::sigaction(kSignals[i], nullptr, &previous_[i]) != 0 ||
            previous_[i].sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        installed_[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
    active_ = true;
    if (QCoreApplication::instance() != nullptr) {
        watch();
    }
}

void SessionEndSignals::watch() {
    if (!active_ || notifier_ != nullptr) {
        return;
    }
    // A signal that came before this lies in the pipe: the notifier fires for it at once.
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SessionEndSignals::takeSignals);
}

SessionEndSignals::~SessionEndSignals() {
    if (!active_) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (installed_[i]) {
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    delete notifier_;
    const int fd = writeEnd;
    writeEnd = -1;
    ::close(fd);
    ::close(readEnd_);
    taken = false;
}

void SessionEndSignals::takeSignals() {
    unsigned char numbers[64];
    ssize_t got = 0;
    int first = 0;
    while ((got = ::read(readEnd_, numbers, sizeof numbers)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0 && first == 0) {
            first = numbers[0];
        }
    }
    if (first != 0 && !emitted_) {
        emitted_ = true;
        emit endRequested(first);
    }
}

}  // namespace app
