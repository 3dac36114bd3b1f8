// The dialogs draw under their own state: whatever depth, stencil, blend or
// rasteriser state the frame's last effect pass leaves, the "Full-Screen
// Mode" button looks as it does with the shipped effect.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/korvane/KorvaneRun.h"
#include "tests/support/ReadFile.h"

namespace {

const std::string kEffectFile = "MainFX10.fx";

// Replaces the one occurrence of from; fails when the shipped effect changed.
bool ReplaceOnce(std::string* text, const std::string& from, const std::string& to) {
    size_t at = text->find(from);
    if (at == std::string::npos || text->find(from, at + 1) != std::string::npos) return false;
    text->replace(at, from.size(), to);
    return true;
}

// The button's opaque pixels (border and text) in the shipped frame; the
// fill is translucent and shows the scene, which the variants change.
std::vector<std::pair<int, int>> OpaqueButtonPixels(const STestImage& image) {
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 170; ++x) {
            const unsigned char* p      = image.At(x, y);
            bool                 border = p[0] == 150 && p[1] == 170 && p[2] == 210;
            bool                 text   = p[0] == 255 && p[1] == 255 && p[2] == 255;
            if (border || text) pixels.emplace_back(x, y);
        }
    return pixels;
}

struct SVariant {
    const char*                                      name;
    std::vector<std::pair<std::string, std::string>> edits;
};

TEST(KorvaneGui, TheButtonLooksTheSameWhateverStateTheLastPassLeaves) {
    const SVariant variants[] = {
        {"the lit pass writes no colour",
         {{"SetDepthStencilState(LitWhereUnshadowed, 0);\n        SetBlendState(AddLight,",
           "SetDepthStencilState(LitWhereUnshadowed, 0);\n        SetBlendState(NoColourWrites,"}}},
        {"depth and stencil tests on, passing nothing",
         {{"DepthFunc = LESS_EQUAL;", "DepthFunc = NEVER;"},
          {"FrontFaceStencilFunc = EQUAL;", "FrontFaceStencilFunc = NEVER;"},
          {"BackFaceStencilFunc = EQUAL;", "BackFaceStencilFunc = NEVER;"}}},
        {"front faces culled, wireframe, scissor on, depth clip off",
         {{"    FillMode = Solid;\n    CullMode = Back;", "    FillMode = Wireframe;\n    CullMode = Front;"},
          {"    DepthClipEnable = TRUE;\n};", "    DepthClipEnable = FALSE;\n    ScissorEnable = TRUE;\n};"}}},
    };

    CMediaFolder shippedFolder;
    const SRun   shipped = RunKorvane(shippedFolder.Copy(ProgramPath()), shippedFolder, {});
    ASSERT_EQ(shipped.m_ExitCode, 0) << shipped.m_Stderr;
    ASSERT_FALSE(shipped.m_Capture.Empty());
    const std::vector<std::pair<int, int>> button = OpaqueButtonPixels(shipped.m_Capture);
    ASSERT_GE(button.size(), 100u) << "the shipped frame shows no button";

    const std::string effect = ReadFile(MediaPath(kEffectFile));
    for (const SVariant& variant : variants) {
        SCOPED_TRACE(variant.name);
        std::string text = effect;
        for (const auto& edit : variant.edits) ASSERT_TRUE(ReplaceOnce(&text, edit.first, edit.second)) << edit.first;
        CMediaFolder folder({kEffectFile});
        std::ofstream(folder.Path() + "/" + kEffectFile, std::ios::binary) << text;
        const SRun run = RunKorvane(folder.Copy(ProgramPath()), folder, {});
        ASSERT_EQ(run.m_ExitCode, 0) << run.m_Stderr;
        ASSERT_FALSE(run.m_Capture.Empty());
        int differing = 0;
        for (const auto& p : button) {
            const unsigned char *a = shipped.m_Capture.At(p.first, p.second), *b = run.m_Capture.At(p.first, p.second);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++differing;
        }
        EXPECT_EQ(differing, 0) << "of " << button.size() << " button pixels";
    }
}

}  // namespace
