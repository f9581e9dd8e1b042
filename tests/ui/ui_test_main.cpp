// SPDX-License-Identifier: MIT
// The window tests run inside one application object on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/application.h"

int main(int argc, char** argv) {
    // Listing the tests needs no display either.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Data comes from the build's copy of the installed tree, never from a
    // Korvelan installed on the machine or for the user.
    ::setenv("XDG_DATA_HOME", KORVELAN_BUILD_SHARE, 1);
    ::setenv("XDG_DATA_DIRS", KORVELAN_BUILD_SHARE, 1);
    ::testing::InitGoogleTest(&argc, argv);
    korvelan::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
