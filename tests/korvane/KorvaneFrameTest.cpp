// Korvane's frame in a real window: the program's handlers and effect, run
// as child processes on chosen scenes, checked against shadows cast on the
// CPU from the model's own triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/korvane/KorvaneRun.h"
#include "tests/korvane/ShadowOracle.h"

namespace {

const std::string kModelFile  = "ZuviVazuv.sdkmesh";
const std::string kEffectFile = "MainFX10.fx";

// The light straight above the model, the viewer looking down at the floor
// under it: the model's shadow lies on the floor in view.
const std::vector<std::string> kOverhead = {"--light", "0,4,0", "--eye", "0,7,-6", "--at", "0,0,0.5"};
const std::vector<std::string> kNoLight  = {"--light-colour", "0,0,0,1"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool SamePixel(const STestImage& a, const STestImage& b, int x, int y) {
    const unsigned char *p = a.At(x, y), *q = b.At(x, y);
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

struct SFloorSample {
    float       x, z;
    int         px, py;
    EFloorPoint kind;
};

// Floor points of a square grid that the viewer sees (not hidden by the
// model), classified by the oracle.
std::vector<SFloorSample> SampleFloor(const CShadowOracle& oracle, const SRun& run, float cx, float cz, float half,
                                      float step, float radius) {
    const D3DXVECTOR3         light = run.Vector3("light"), eye = run.Vector3("eye");
    const D3DXMATRIX          viewProj = run.Matrix("viewproj");
    std::vector<SFloorSample> samples;
    for (float z = cz - half; z <= cz + half; z += step)
        for (float x = cx - half; x <= cx + half; x += step) {
            SFloorSample      s{x, z, 0, 0, kFloorUnsure};
            const D3DXVECTOR3 p(x, 0.0f, z);
            if (!ProjectToPixel(viewProj, p, run.m_Capture.m_Width, run.m_Capture.m_Height, &s.px, &s.py)) continue;
            if (s.px < 170 && s.py < 40) continue;  // under the "Full-Screen Mode" button
            if (oracle.Blocked(eye, p)) continue;
            s.kind = ClassifyFloorPoint(oracle, light, x, z, radius);
            if (s.kind != kFloorUnsure) samples.push_back(s);
        }
    return samples;
}

// Shadowed floor points show exactly the ambient-only colour; lit ones are
// clearly brighter than it; a shadowed point is darker than any lit point
// near it.
void ExpectShadowAsCast(const std::vector<SFloorSample>& samples, const STestImage& full, const STestImage& ambient,
                        float nearby) {
    int shadowed = 0, lit = 0, pairs = 0;
    for (const SFloorSample& s : samples) {
        if (s.kind == kFloorShadowed) {
            ++shadowed;
            EXPECT_TRUE(SamePixel(full, ambient, s.px, s.py))
                << "shadowed floor point (" << s.x << ", " << s.z << ") at pixel " << s.px << "," << s.py
                << " is lit: " << Brightness(full, s.px, s.py) << " vs ambient " << Brightness(ambient, s.px, s.py);
            for (const SFloorSample& t : samples) {
                if (t.kind != kFloorLit || std::hypot(t.x - s.x, t.z - s.z) > nearby) continue;
                ++pairs;
                EXPECT_LT(Brightness(full, s.px, s.py), Brightness(full, t.px, t.py))
                    << "shadow (" << s.x << ", " << s.z << ") not darker than lit (" << t.x << ", " << t.z << ")";
            }
        } else {
            ++lit;
            EXPECT_GT(Brightness(full, s.px, s.py), Brightness(ambient, s.px, s.py) + 30)
                << "lit floor point (" << s.x << ", " << s.z << ") at pixel " << s.px << "," << s.py << " is dark";
        }
    }
    EXPECT_GE(shadowed, 10);
    EXPECT_GE(lit, 10);
    EXPECT_GE(pairs, 5);
}

void ExpectFrame(const SRun& run) {
    ASSERT_EQ(run.m_ExitCode, 0) << run.m_Stderr;
    ASSERT_EQ(run.m_Capture.m_Width, 1024);
    ASSERT_EQ(run.m_Capture.m_Height, 768);
}

TEST(KorvaneFrame, ShadowFallsWhereTheModelHidesTheLight) {
    CMediaFolder folder;
    const SRun   full    = RunKorvane(ProbePath(), folder, Join(kOverhead, {"--stencil", "stencil.pgm"}));
    const SRun   ambient = RunKorvane(ProbePath(), folder, Join(kOverhead, kNoLight));
    ExpectFrame(full);
    ExpectFrame(ambient);

    CShadowOracle oracle;
    ASSERT_TRUE(oracle.Load(MediaPath(kModelFile), full.Matrix("modelworld")));
    const std::vector<SFloorSample> samples = SampleFloor(oracle, full, 0.0f, 0.0f, 4.5f, 0.25f, 0.08f);
    ExpectShadowAsCast(samples, full.m_Capture, ambient.m_Capture, 0.6f);

    // Built from the lit side with outward walls, the volume counts each
    // time the light's ray enters the model: 1 under most of the shadow, 2
    // where the ray passes through two parts of it, 0 where the floor is lit.
    ASSERT_EQ(full.m_StencilWidth, 1024);
    ASSERT_EQ(full.m_StencilHeight, 768);
    const D3DXVECTOR3 light = full.Vector3("light");
    int               once  = 0;
    for (const SFloorSample& s : samples) {
        const int entries = s.kind == kFloorShadowed ? ModelEntries(oracle, light, s.x, s.z, 0.08f) : 0;
        if (entries < 0) continue;
        once += entries == 1;
        EXPECT_EQ(int(full.m_Stencil[size_t(s.py) * full.m_StencilWidth + s.px]), entries)
            << "floor point (" << s.x << ", " << s.z << ") at pixel " << s.px << "," << s.py;
    }
    EXPECT_GE(once, 10);
}

TEST(KorvaneFrame, TurningTheModelMovesItsShadowNotTheLight) {
    CMediaFolder folder;
    const SRun   before = RunKorvane(ProbePath(), folder, kOverhead);
    const SRun   after  = RunKorvane(ProbePath(), folder, Join(kOverhead, {"--drag-model", "160,70"}));
    ExpectFrame(before);
    ExpectFrame(after);

    const D3DXVECTOR3 lightBefore = before.Vector3("light"), lightAfter = after.Vector3("light");
    EXPECT_EQ(lightBefore, lightAfter);
    EXPECT_NE(before.Matrix("modelworld"), after.Matrix("modelworld"));

    CShadowOracle oracleBefore, oracleAfter;
    ASSERT_TRUE(oracleBefore.Load(MediaPath(kModelFile), before.Matrix("modelworld")));
    ASSERT_TRUE(oracleAfter.Load(MediaPath(kModelFile), after.Matrix("modelworld")));
    const std::vector<SFloorSample> a = SampleFloor(oracleBefore, before, 0.0f, 0.0f, 4.5f, 0.25f, 0.08f);
    const std::vector<SFloorSample> b = SampleFloor(oracleAfter, after, 0.0f, 0.0f, 4.5f, 0.25f, 0.08f);

    int newlyLit = 0, newlyShadowed = 0, litInBoth = 0;
    for (const SFloorSample& s : a)
        for (const SFloorSample& t : b) {
            if (s.x != t.x || s.z != t.z) continue;
            const int was = Brightness(before.m_Capture, s.px, s.py), is = Brightness(after.m_Capture, t.px, t.py);
            if (s.kind == kFloorShadowed && t.kind == kFloorLit) {
                ++newlyLit;
                EXPECT_GT(is, was + 30) << "(" << s.x << ", " << s.z << ") stayed dark";
            } else if (s.kind == kFloorLit && t.kind == kFloorShadowed) {
                ++newlyShadowed;
                EXPECT_LT(is + 30, was) << "(" << s.x << ", " << s.z << ") stayed lit";
            } else if (s.kind == kFloorLit && t.kind == kFloorLit) {
                ++litInBoth;
                // Same light, same floor: the same colour.
                EXPECT_TRUE(SamePixel(before.m_Capture, after.m_Capture, s.px, s.py))
                    << "(" << s.x << ", " << s.z << ") changed though lit in both";
            }
        }
    EXPECT_GE(newlyLit, 5);
    EXPECT_GE(newlyShadowed, 5);
    EXPECT_GE(litInBoth, 50);
}

TEST(KorvaneFrame, ViewerInsideTheShadowVolumeSeesTheSameShadow) {
    // The model stands where the program puts it at start.
    D3DXMATRIX startWorld;
    D3DXMatrixTranslation(&startWorld, 0.0f, 3.1f, 0.0f);
    CShadowOracle oracle;
    ASSERT_TRUE(oracle.Load(MediaPath(kModelFile), startWorld));

    // Of the rays from the light to the floor, the one crossing the model
    // furthest: the viewer stands on it below the model, inside the volume,
    // looking where it meets the floor.
    const D3DXVECTOR3 light(0.0f, 7.1f, 0.0f);
    float             best = 0.0f;
    D3DXVECTOR3       eye(0.0f, 0.0f, 0.0f), at(0.0f, 0.0f, 0.0f);
    for (float z = -3.0f; z <= 3.0f; z += 0.1f)
        for (float x = -3.0f; x <= 3.0f; x += 0.1f) {
            const D3DXVECTOR3 floor(x, 0.0f, z), dir = floor - light;
            const float       entry = oracle.FirstHit(light, dir);
            if (entry < 0.0f) continue;
            const float exit = oracle.FirstHit(light + dir * (entry + 1e-4f), dir) + entry + 1e-4f;
            if (exit - entry > best && exit < 0.8f) {
                best = exit - entry;
                eye  = light + dir * (exit + 0.4f * (1.0f - exit));
                at   = floor;
            }
        }
    ASSERT_GT(best, 0.0f);
    ASSERT_TRUE(oracle.Blocked(eye, light)) << "the viewer is not in the model's shadow";

    char eyeText[96], atText[96];
    std::snprintf(eyeText, sizeof eyeText, "%.6f,%.6f,%.6f", eye.x, eye.y, eye.z);
    std::snprintf(atText, sizeof atText, "%.6f,%.6f,%.6f", at.x, at.y, at.z);
    const std::vector<std::string> scene = {"--light", "0,4,0", "--eye", eyeText, "--at", atText};
    CMediaFolder                   folder;
    const SRun                     full    = RunKorvane(ProbePath(), folder, scene);
    const SRun                     ambient = RunKorvane(ProbePath(), folder, Join(scene, kNoLight));
    ExpectFrame(full);
    ExpectFrame(ambient);
    ASSERT_EQ(full.Matrix("modelworld"), startWorld);

    const float                     height = eye.y;
    const std::vector<SFloorSample> samples =
        SampleFloor(oracle, full, at.x, at.z, 0.5f * height, 0.02f * height, 0.03f * height);
    ExpectShadowAsCast(samples, full.m_Capture, ambient.m_Capture, 0.15f * height);
}

TEST(KorvaneFrame, WithoutTheModelTheRoomHasNoShadow) {
    // The probe is copied too, so the media search cannot reach the build's media.
    CMediaFolder      folder({kModelFile});
    const std::string probe   = folder.Copy(ProbePath());
    const SRun        full    = RunKorvane(probe, folder, kOverhead);
    const SRun        ambient = RunKorvane(probe, folder, Join(kOverhead, kNoLight));
    ExpectFrame(full);
    ExpectFrame(ambient);

    // Where the model would have cast its shadow the floor is lit.
    CShadowOracle oracle;
    ASSERT_TRUE(oracle.Load(MediaPath(kModelFile), full.Matrix("modelworld")));
    int wouldBeShadowed = 0;
    for (SFloorSample s : SampleFloor(oracle, full, 0.0f, 0.0f, 4.5f, 0.25f, 0.08f)) {
        if (s.kind != kFloorShadowed) continue;
        ++wouldBeShadowed;
        EXPECT_GT(Brightness(full.m_Capture, s.px, s.py), Brightness(ambient.m_Capture, s.px, s.py) + 30)
            << "(" << s.x << ", " << s.z << ") is dark without the model";
    }
    EXPECT_GE(wouldBeShadowed, 10);
}

TEST(KorvaneFrame, WithoutTheEffectTheProgramEndsWithCode8AndNoFrame) {
    // The program is copied too, so the media search cannot reach the build's media.
    CMediaFolder folder({kEffectFile});
    const SRun   run = RunKorvane(folder.Copy(ProgramPath()), folder, {});
    EXPECT_EQ(run.m_ExitCode, 8);
    EXPECT_NE(run.m_Stderr.find("An error occurred in the device create callback function."), std::string::npos)
        << run.m_Stderr;
    EXPECT_TRUE(run.m_Capture.Empty());
}

TEST(KorvaneFrame, DeviceRecreationPutsTheViewerBackAndKeepsTheModelTurned) {
    CMediaFolder folder;
    const SRun   run = RunKorvane(ProbePath(), folder, {"--drag-model", "160,70", "--recreate"});
    ExpectFrame(run);  // exit code 0: every device object of the first device was released

    const D3DXVECTOR3 start(0.0f, 3.0f, -8.0f), walked = run.Vector3("moved") - start;
    EXPECT_GT(D3DXVec3Length(&walked), 0.5f) << "the movement key did not move the viewer";
    EXPECT_EQ(run.Vector3("eye"), start);
    // The camera keeps its look-at point one unit ahead of the eye.
    D3DXVECTOR3 looking = run.Vector3("lookat") - start, expected(0.0f, 0.1f, 8.0f);
    D3DXVec3Normalize(&looking, &looking);
    D3DXVec3Normalize(&expected, &expected);
    EXPECT_NEAR(D3DXVec3Dot(&looking, &expected), 1.0f, 1e-6f);
    const D3DXMATRIX turned = run.Matrix("turned");
    EXPECT_EQ(run.Matrix("modelworld"), turned);
    D3DXMATRIX untouched;
    D3DXMatrixTranslation(&untouched, 0.0f, 3.1f, 0.0f);
    EXPECT_NE(turned, untouched);
}

TEST(KorvaneFrame, TheProgramDrawsWhatTheProbeDraws) {
    CMediaFolder folder;
    const SRun   program = RunKorvane(ProgramPath(), folder, {});
    const SRun   probe   = RunKorvane(ProbePath(), folder, {});
    ExpectFrame(program);
    ExpectFrame(probe);
    EXPECT_TRUE(program.m_Capture.m_Bytes == probe.m_Capture.m_Bytes);
}

}  // namespace
