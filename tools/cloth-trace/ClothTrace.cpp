// cloth-trace [--idle N] [--mode M]: runs the cloth exactly as Brelmont does
// (static construction, Initialize, the start-up spring pass, then the cloth
// work of N idle calls with menu mode M) and prints every particle as
// "r c px py pz vx vy vz", row-major, each float as %.9g.
#include "ProjectVersion.h"
#include "base/AsciiText.h"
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
}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, "cloth-trace"); status != kVersionNotAsked) return status;
    long idleCalls = 0;
    long mode      = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const bool isIdle = std::strcmp(argv[i], "--idle") == 0;
        const bool isMode = std::strcmp(argv[i], "--mode") == 0;
        if (!isIdle && !isMode) {
            std::fprintf(stderr, "cloth-trace: %s: unknown argument\n%s", argv[i], kUsage);
            return 2;
        }
        if (i + 1 == argc) {
            std::fprintf(stderr, "cloth-trace: %s: needs a value\n%s", argv[i], kUsage);
            return 2;
        }
        const char* value = argv[++i];
        if (!ParseNumber(value, isIdle ? &idleCalls : &mode) || (isIdle && idleCalls < 0)) {
            std::fprintf(stderr, "cloth-trace: %s %s: %s\n%s", argv[i - 1], value,
                         isIdle ? "not a count of 0 or more" : "not a menu value", kUsage);
            return 2;
        }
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
            // %.9g as the "C" locale writes it, whatever the locale.
            std::string line = std::to_string(r) + " " + std::to_string(c);
            for (double v : {particle.m_Position[0], particle.m_Position[1], particle.m_Position[2],
                             particle.m_Velocity[0], particle.m_Velocity[1], particle.m_Velocity[2]})
                line += " " + FormatGeneral(v, 9);
            line += "\n";
            std::fputs(line.c_str(), stdout);
        }
    // Lines that did not reach their reader fail the run.
    return FlushStandardOutput("cloth-trace") ? 0 : 1;
}
