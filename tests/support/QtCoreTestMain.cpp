#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of code without widgets run under a QCoreApplication: a widget created there stops the
// program, so such a test fails.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
