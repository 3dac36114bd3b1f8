// GLUT's event processing without its loop, for tools and tests that drive
// the real callbacks frame by frame.
#pragma once

#include <functional>

// Processes pending window events (map, reshape, redisplay) until done()
// holds or timeoutMs has passed; returns done().
bool PumpEventsUntil(const std::function<bool()>& done, int timeoutMs);
