#include <QCoreApplication>

#include <gtest/gtest.h>

// The window channel's receiver lives on Qt's event loop of its thread, so the tests need an application
// object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
