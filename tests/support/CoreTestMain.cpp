#include "support/ChildEntry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    // Qt sets the C locale from the environment here, as the program does.
    QCoreApplication app(argc, argv);
    if (const auto code = qw::test::runChildEntry(argc, argv)) return *code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
