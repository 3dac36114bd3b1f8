// What Korvane says when it cannot do all it was asked: media the search does
// not find or that do not load, a capture that cannot be written, a driver
// without what the device needs. The program runs as a child in a copied
// media folder, copied itself so the search cannot reach the build's media.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/korvane/KorvaneRun.h"
#include "tests/support/ReadFile.h"

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(KorvaneReports, EachMissingOrBrokenMediumIsNamedOnceAndTheRunGoesOnAsBefore) {
    struct SCase {
        const char* file;
        bool        empty;     // left as an empty file instead of removed
        int         exitCode;  // what the run ends with, as without the report
        bool        frame;     // whether a frame is presented and captured
        const char* line;      // on stderr exactly once
    } cases[] = {
        {"MainFX10.fx", false, 8, false, "\"MainFX10.fx\": not found in the working folder"},
        {"ZuviVazuv.sdkmesh", false, 0, true, "\"ZuviVazuv.sdkmesh\": not found in the working folder"},
        {"blackholeroom.sdkmesh", false, 0, true, "\"blackholeroom.sdkmesh\": not found in the working folder"},
        {"roomwall.png", false, 0, true, "/roomwall.png\": no such file or directory"},
        {"zuvivazuv.png", true, 0, true, "/zuvivazuv.png\": not a readable image"},
        {"ZuviVazuv.sdkmesh", true, 0, true, "/ZuviVazuv.sdkmesh\": damaged SDKMESH file"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        CMediaFolder folder({c.file});
        if (c.empty) std::ofstream(folder.Path() + "/" + c.file).flush();
        const SRun run = RunKorvane(folder.Copy(ProgramPath()), folder, {});
        EXPECT_EQ(run.m_ExitCode, c.exitCode) << run.m_Stderr;
        EXPECT_EQ(!run.m_Capture.Empty(), c.frame);
        EXPECT_EQ(Count(run.m_Stderr, c.line), 1u) << run.m_Stderr;
        EXPECT_EQ(Count(run.m_Stderr, "An Interactive Environment: \""), 1u) << "only the spoiled file is named:\n"
                                                                             << run.m_Stderr;
    }
}

// A plain run says nothing on stderr; -verbose adds what the driver gave.
// A framework option with a value out of its range is named with what is
// used instead, and the run goes on with that.
TEST(KorvaneReports, OnlyWhatWasAskedForOrGivenWronglyIsSaid) {
    struct SCase {
        std::vector<std::string> args;
        std::vector<std::string> lines;  // stderr, in order, nothing else
        int                      width;  // of the captured frame
    } cases[] = {
        {{}, {}, 1024},
        {{"-verbose"}, {"OpenGL 3.3 core context with"}, 1024},
        {{"-width:0", "-forceapi:11"},
         {"Invalid value for -width: 0 (a number of pixels, 1 or more); using the size the program asks for",
          "Invalid value for -forceapi: 11 (9 or 10); using 10"},
         1024},
        {{"-width:-5", "-height:abc", "-width:640"},
         {"Invalid value for -width: -5 (a number of pixels, 1 or more); using the size the program asks for",
          "Invalid value for -height: abc (a number of pixels, 1 or more); using the size the program asks for"},
         640},
    };
    CMediaFolder      folder;
    const std::string program = folder.Copy(ProgramPath());
    folder.Copy(FxCompilerPath());
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const SRun run = RunKorvane(program, folder, c.args);
        EXPECT_EQ(run.m_ExitCode, 0) << run.m_Stderr;
        EXPECT_EQ(run.m_Capture.m_Width, c.width);
        std::vector<std::string> said;
        for (size_t at = 0, end; at < run.m_Stderr.size(); at = end + 1) {
            end = run.m_Stderr.find('\n', at);
            if (end == std::string::npos) end = run.m_Stderr.size();
            said.push_back(run.m_Stderr.substr(at, end - at));
        }
        ASSERT_EQ(said.size(), c.lines.size()) << run.m_Stderr;
        for (size_t i = 0; i < said.size(); ++i) EXPECT_EQ(said[i].rfind(c.lines[i], 0), 0u) << said[i];
    }
}

// An effect without the technique Korvane draws with, or whose technique
// has no pass, still runs to its end with black where that technique would
// have drawn, as on the platform; the effect layer says so once.
TEST(KorvaneReports, ATechniqueOrPassTheEffectLacksIsNamedOnce) {
    const std::string shipped = ReadFile(MediaPath("MainFX10.fx"));
    const size_t      lit     = shipped.find("technique10 RenderLitEnvironment");
    ASSERT_NE(lit, std::string::npos);
    const size_t body = shipped.find('{', lit), end = shipped.find("\n}", body);
    ASSERT_NE(end, std::string::npos);
    struct SCase {
        const char* what;
        std::string effect;
        const char* line;
    } cases[] = {
        {"renamed", std::string(shipped).replace(lit, 32, "technique10 RenderLitElsewhere"),
         "MainFX10.fx: no technique named 'RenderLitEnvironment'; what is drawn with it draws nothing"},
        {"no pass", std::string(shipped).replace(body, end + 2 - body, "{\n}"),
         "MainFX10.fx: technique 'RenderLitEnvironment' has no pass 0; what is drawn with it draws nothing"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CMediaFolder folder({"MainFX10.fx"});
        std::ofstream(folder.Path() + "/MainFX10.fx", std::ios::binary) << c.effect;
        const SRun run = RunKorvane(folder.Copy(ProgramPath()), folder, {}, 3);
        EXPECT_EQ(run.m_ExitCode, 0) << run.m_Stderr;
        EXPECT_FALSE(run.m_Capture.Empty());
        EXPECT_EQ(Count(run.m_Stderr, c.line), 1u) << run.m_Stderr;
    }
}

TEST(KorvaneReports, ACaptureThatCannotBeWrittenEndsWithCodeOneNamingTheFile) {
    CMediaFolder      folder;
    const std::string plain = folder.Path() + "/stdout.txt";  // the run writes it, so it exists
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder.Path(), "Is a directory"},
        {plain + "/shot.png", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const SRun run = RunKorvane(ProgramPath(), folder, {"-capture:" + c.path});
        EXPECT_EQ(run.m_ExitCode, 1);
        EXPECT_NE(run.m_Stderr.find("Could not write the capture " + c.path + ": " + c.reason), std::string::npos)
            << run.m_Stderr;
    }
}

TEST(KorvaneReports, ADriverShortOfTheDevicesNeedsIsDescribedBeforeTheFrameworksMessage) {
    struct SCase {
        const char* version;     // MESA_GL_VERSION_OVERRIDE
        const char* extensions;  // MESA_EXTENSION_OVERRIDE, or null
        int         exitCode;
        const char* offered;
        const char* message;
    } cases[] = {
        {"3.2", nullptr, 2, "the driver offers OpenGL 3.2", "Could not initialize Direct3D 10."},
        {"3.3", "-GL_ARB_clip_control", 3, "without GL_ARB_clip_control",
         "Could not find any compatible Direct3D devices."},
    };
    CMediaFolder folder;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        setenv("MESA_GL_VERSION_OVERRIDE", c.version, 1);
        if (c.extensions) setenv("MESA_EXTENSION_OVERRIDE", c.extensions, 1);
        const SRun run = RunKorvane(ProgramPath(), folder, {});
        unsetenv("MESA_GL_VERSION_OVERRIDE");
        unsetenv("MESA_EXTENSION_OVERRIDE");
        EXPECT_EQ(run.m_ExitCode, c.exitCode) << run.m_Stderr;
        const size_t needs   = run.m_Stderr.find("needs an OpenGL 3.3 core profile context");
        const size_t offered = run.m_Stderr.find(c.offered);
        const size_t message = run.m_Stderr.find(c.message);
        ASSERT_NE(needs, std::string::npos) << run.m_Stderr;
        ASSERT_NE(offered, std::string::npos) << run.m_Stderr;
        ASSERT_NE(message, std::string::npos) << run.m_Stderr;
        EXPECT_LT(offered, message);
    }
}

}  // namespace
