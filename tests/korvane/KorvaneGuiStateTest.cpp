// The dialogs draw under their own state: whatever depth, stencil, blend or
// rasteriser state the frame's last effect pass leaves, the "Full-Screen
// Mode" button looks as it does with the shipped effect. And the button
// looks as the layout and the font say, at any back-buffer size: its border
// where Korvane places it, its label's glyphs blended over the fill.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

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

// Where Korvane's layout puts the button: the dialog at the back buffer's
// top left, the button at (35, 10), 125 x 22.
const int   kButtonX = 35, kButtonY = 10, kButtonWidth = 125, kButtonHeight = 22;
const char* kLabel = "Full-Screen Mode";

bool Is(const unsigned char* p, int r, int g, int b) { return p[0] == r && p[1] == g && p[2] == b; }

// The straight parts of the one-pixel border, in the border colour.
void ExpectBorderAsLaidOut(const STestImage& image) {
    int wrong = 0, right = kButtonX + kButtonWidth - 1, bottom = kButtonY + kButtonHeight - 1;
    for (int x = kButtonX + 4; x <= right - 4; ++x)
        wrong += !Is(image.At(x, kButtonY), 150, 170, 210) + !Is(image.At(x, bottom), 150, 170, 210);
    for (int y = kButtonY + 4; y <= bottom - 4; ++y)
        wrong += !Is(image.At(kButtonX, y), 150, 170, 210) + !Is(image.At(right, y), 150, 170, 210);
    EXPECT_EQ(wrong, 0) << "border pixels not where the layout puts them";
}

// The label as ImGui's default font draws it, centred in the button and
// blended over the fill: each pixel of a glyph's quad is the fill where the
// font's coverage is 0, white where it is full, and in between on the line
// from the fill to white where it is partial. The fill under a glyph is
// taken from the button's row above the label, which no glyph reaches.
void ExpectLabelBlendedOverTheFill(const STestImage& image) {
    ImGuiContext*  context    = ImGui::CreateContext();
    ImGuiIO&       io         = ImGui::GetIO();
    unsigned char* atlas      = nullptr;
    int            atlasWidth = 0, atlasHeight = 0;
    io.Fonts->GetTexDataAsRGBA32(&atlas, &atlasWidth, &atlasHeight);
    ImFont* font = io.Fonts->Fonts[0];
    ImVec2  size = font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, kLabel);
    float   penX = std::floor(kButtonX + (kButtonWidth - size.x) / 2);
    float   penY = std::floor(kButtonY + (kButtonHeight - size.y) / 2);
    ASSERT_GT(penY, kButtonY + 2) << "the label reaches the row the fill is taken from";
    int covered = 0, clear = 0, partial = 0, wrong = 0;
    for (const char* c = kLabel; *c; ++c) {
        const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(*c));
        ASSERT_NE(glyph, nullptr);
        int x0 = static_cast<int>(penX + glyph->X0), y0 = static_cast<int>(penY + glyph->Y0);
        int w = static_cast<int>(glyph->X1 - glyph->X0), h = static_cast<int>(glyph->Y1 - glyph->Y0);
        int u0 = static_cast<int>(std::lround(glyph->U0 * atlasWidth)),
            v0 = static_cast<int>(std::lround(glyph->V0 * atlasHeight));
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) {
                float                coverage = atlas[((v0 + dy) * atlasWidth + u0 + dx) * 4 + 3] / 255.0f;
                const unsigned char* fill     = image.At(x0 + dx, kButtonY + 2);
                const unsigned char* p        = image.At(x0 + dx, y0 + dy);
                bool                 ok       = true;
                for (int k = 0; k < 3; ++k) {
                    float expected = fill[k] + coverage * (255 - fill[k]);
                    ok &= std::fabs(p[k] - expected) <= 24.0f;
                }
                wrong += !ok;
                (coverage == 0 ? clear : coverage == 1 ? covered : partial) += 1;
            }
        penX += glyph->AdvanceX;
    }
    ImGui::DestroyContext(context);
    ASSERT_GT(covered, 50) << "the font covers too little of the label";
    ASSERT_GT(clear, covered / 2) << "the glyphs' quads leave no fill to see";
    EXPECT_EQ(wrong, 0) << "of " << covered + clear + partial << " label pixels (" << partial << " partly covered)";
}

TEST(KorvaneGui, TheButtonIsWhereTheLayoutPutsItWithItsLabelBlended) {
    struct SCase {
        const char*              name;
        std::vector<std::string> args;
        int                      width, height;
    };
    const SCase cases[] = {
        {"the start size", {}, 1024, 768},
        {"after a resize of the height alone", {"--resize", "1024x600"}, 1024, 600},
        {"after a resize of the width alone", {"--resize", "800x768"}, 800, 768},
        {"after a resize to a taller back buffer", {"--resize", "1024x900"}, 1024, 900},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMediaFolder folder;
        const SRun   run = RunKorvane(ProbePath(), folder, c.args, 4);
        ASSERT_EQ(run.m_ExitCode, 0) << run.m_Stderr;
        ASSERT_EQ(run.m_Capture.m_Width, c.width);
        ASSERT_EQ(run.m_Capture.m_Height, c.height);
        ExpectBorderAsLaidOut(run.m_Capture);
        ExpectLabelBlendedOverTheFill(run.m_Capture);
    }
}

}  // namespace
