// Every allocation of the process is counted, so a pair that allocates shows.
#pragma once

#include <atomic>

extern std::atomic<long> g_Allocations;
