// The list and editor windows need a widget application, made here once on
// the stack so that it outlives every test and dies before Qt's globals.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
