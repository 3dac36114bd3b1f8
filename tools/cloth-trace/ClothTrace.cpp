// cloth-trace [--idle N] [--mode M]: runs the cloth exactly as Brelmont does
// (static construction, Initialize, the start-up spring pass, then the cloth
// work of N idle calls with menu mode M) and prints every particle as
// "r c px py pz vx vy vz", row-major, each float as %.9g.
#include "ProjectVersion.h"
#include "base/StandardStreams.h"
#include "brelmont/cloth/Cloth.h"
#include "brelmont/cloth/ClothDriving.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char kUsage[] =
    "usage: cloth-trace [--idle N] [--mode M]\n"
    "  --idle N   idle calls to run (default 0)\n"
    "  --mode M   menu mode during them (default 0; 9 blows, 10 stops the wind)\n"
    "Prints 800 lines \"r c px py pz vx vy vz\", row-major, floats as %.9g.\n";

bool ParseCount(const char* text, long* value) {
    char* end = nullptr;
    *value    = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}
}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    if (PrintVersionIfAsked(argc, argv, "cloth-trace")) return 0;
    long idleCalls = 0;
    long mode      = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const bool isIdle = std::strcmp(argv[i], "--idle") == 0;
        const bool isMode = std::strcmp(argv[i], "--mode") == 0;
        if ((isIdle || isMode) && i + 1 < argc && ParseCount(argv[i + 1], isIdle ? &idleCalls : &mode) &&
            (!isIdle || idleCalls >= 0)) {
            ++i;
            continue;
        }
        std::fprintf(stderr, "cloth-trace: bad argument '%s'\n%s", argv[i], kUsage);
        return 2;
    }

    g_Cloth->Initialize();
    g_Cloth->ComputeSpringForces();
    for (long call = 0; call < idleCalls; ++call) {
        StepCloth(kBaseWind);
        StepClothForMode(static_cast<int>(mode));
    }

    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            const CCloth& particle = g_ClothParticles[r][c];
            std::printf("%d %d %.9g %.9g %.9g %.9g %.9g %.9g\n", r, c, particle.m_Position[0], particle.m_Position[1],
                        particle.m_Position[2], particle.m_Velocity[0], particle.m_Velocity[1], particle.m_Velocity[2]);
        }
    return 0;
}
