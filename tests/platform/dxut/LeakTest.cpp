// A device object left alive at the end gives exit code 5 and its message,
// captioned with the window title, unless message boxes are off; the other
// start-up failures end with their own codes and messages.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

int RunChild(const std::string& arguments, std::string* output, bool withoutDisplay = false) {
    std::vector<std::string> words;
    std::istringstream       split(arguments);
    for (std::string word; split >> word;) words.push_back(word);
    CChildProcess child(LEAK_CHILD, words);
    if (withoutDisplay) child.Unset("DISPLAY").Unset("WAYLAND_DISPLAY");
    const SChildResult run = child.MergeOutput().Run();
    *output                = run.m_Stdout;
    return run.m_ExitCode;
}

TEST(Leak, NonZeroReferenceCountEndsWithExitCodeFive) {
    std::string output;
    EXPECT_EQ(RunChild("-quitafterframe:2", &output), 5);
    EXPECT_NE(output.find("Leak Test: The Direct3D device has a non-zero reference count, meaning some objects "
                          "were not released.\n"),
              std::string::npos)
        << output;

    std::string quiet;
    EXPECT_EQ(RunChild("-quitafterframe:2 -noerrormsgboxes", &quiet), 5);
    EXPECT_EQ(quiet.find("non-zero reference count"), std::string::npos) << quiet;
}

TEST(Leak, ForcedApiNineFindsNoCompatibleDevice) {
    std::string output;
    EXPECT_EQ(RunChild("-forceapi:9", &output), 3);
    EXPECT_NE(output.find("Leak Test: Could not find any compatible Direct3D devices.\n"), std::string::npos) << output;
}

// Without a display there is no window: one message, under the program's
// own title, and exit code 2; the device creation that follows adds none.
TEST(Leak, NoDisplayIsReportedOnceUnderTheProgramsTitle) {
    std::string output;
    EXPECT_EQ(RunChild("", &output, true), 2);
    const std::string message = "Leak Test: Could not initialize Direct3D 10.";
    size_t            first   = output.find(message);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(message, first + 1), std::string::npos) << output;
    EXPECT_EQ(output.find("Direct3D Window"), std::string::npos) << output;
}

}  // namespace
