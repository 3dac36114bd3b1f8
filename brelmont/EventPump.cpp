// One GLUT event pass at a time, with a deadline.
#include "brelmont/EventPump.h"

#include <GL/freeglut.h>

#include <chrono>
#include <thread>

bool PumpEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
