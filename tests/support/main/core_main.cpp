/*
 * Runs all gtest tests under a QCoreApplication, defaulting LHC_CLI to the built path.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        qputenv("LHC_CLI", LHC_CLI_PATH);
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
