/*
 * Raises real signals inside the test process and checks that a SessionEndSignals object turns the
 * first of them into one endRequested, and gives the earlier handlers back when it goes. Handlers
 * belong to the whole process, so each test creates its KeptHandler before the SessionEndSignals:
 * destruction runs in reverse order, and the saved handler is put back last. The Qt signal arrives
 * through the event loop, so a test waits on its spy or processes events before it counts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <csignal>

#include "app/SessionEndSignals.h"

using app::SessionEndSignals;

namespace {

// The handler a test had before, put back when it ends.
class KeptHandler {
  public:
    // With a null new action sigaction only reads the present one, so construction changes
    // nothing.
    explicit KeptHandler(int number) : number_(number) { ::sigaction(number, nullptr, &kept_); }
    ~KeptHandler() { ::sigaction(number_, &kept_, nullptr); }

  private:
    int number_;
    struct sigaction kept_ {};
};

void setHandler(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

// Without the object each of these would end the test process here.
TEST(SessionEndSignalsTest, EachSignalOfTheSessionsEndBecomesOneQtSignal) {
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(number));
        KeptHandler kept(number);
        SessionEndSignals session;
        ASSERT_TRUE(session.active());
        QSignalSpy spy(&session, &SessionEndSignals::endRequested);
        // raise() returns once the handler has run in this thread; what remains is delivery by the
        // event loop.
        ASSERT_EQ(::raise(number), 0);
        ASSERT_TRUE(spy.wait(5000));
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), number);
    }
}

// A logout may send SIGHUP right after SIGTERM: the exit that the first began runs to its end.
TEST(SessionEndSignalsTest, LaterSignalsChangeNothing) {
    KeptHandler term(SIGTERM);
    KeptHandler hup(SIGHUP);
    KeptHandler interrupt(SIGINT);
    SessionEndSignals session;
    QSignalSpy spy(&session, &SessionEndSignals::endRequested);
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    // SIGTERM and SIGHUP both came before any event was processed, SIGINT comes after the
    // delivery: neither later one may add a second entry.
    ASSERT_TRUE(spy.wait(5000));
    ::raise(SIGINT);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
}

TEST(SessionEndSignalsTest, ASignalIgnoredAtStartStaysIgnored) {
    KeptHandler kept(SIGHUP);
    setHandler(SIGHUP, SIG_IGN);  // as nohup leaves it
    SessionEndSignals session;
    QSignalSpy spy(&session, &SessionEndSignals::endRequested);
    ::raise(SIGHUP);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.size(), 0);
    // The handler is read back as well, since silence alone would not show that SIG_IGN was left
    // in place.
    struct sigaction now {};
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}

volatile sig_atomic_t ownHandlerRan = 0;
void ownHandler(int) {
    ownHandlerRan = 1;
}

TEST(SessionEndSignalsTest, TheHandlersBeforeComeBackAndOnlyOneObjectTakesTheSignals) {
    KeptHandler kept(SIGTERM);
    setHandler(SIGTERM, ownHandler);
    {
        SessionEndSignals first;
        SessionEndSignals second;
        EXPECT_TRUE(first.active());
        EXPECT_FALSE(second.active());
    }
    SessionEndSignals again;  // free again once the first is gone
    EXPECT_TRUE(again.active());
    QSignalSpy spy(&again, &SessionEndSignals::endRequested);
    ::raise(SIGTERM);
    EXPECT_TRUE(spy.wait(5000));
    EXPECT_EQ(ownHandlerRan, 0);
}

TEST(SessionEndSignalsTest, AfterTheObjectThePreviousHandlerRunsAgain) {
    KeptHandler kept(SIGTERM);
    setHandler(SIGTERM, ownHandler);
    ownHandlerRan = 0;
    { SessionEndSignals session; }
    ::raise(SIGTERM);
    // No event loop is needed here: a plain handler has already run when raise() returns.
    EXPECT_EQ(ownHandlerRan, 1);
}

}  // namespace
