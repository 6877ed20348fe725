#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/TestEnvironment.h"

// For code without widgets that still takes posted events: no window system at all.
int main(int argc, char** argv) {
    testsupport::isolateHome();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
