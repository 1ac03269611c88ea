/*
 * Calls UseFoldersOfThisProcess before GoogleTest starts, then runs the tests.
 */
#include <gtest/gtest.h>

#include "support/process_folders.h"

int main(int argc, char** argv) {
    UseFoldersOfThisProcess();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
