#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    // Qt sets the C locale from the environment here, as the program does.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
