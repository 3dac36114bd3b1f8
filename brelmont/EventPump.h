// GLUT's event processing without its loop, for tools and tests that drive
// the real callbacks frame by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Processes pending window events (map, reshape, redisplay) until done()
// holds or timeoutMs has passed; returns done().
bool PumpEventsUntil(const std::function<bool()>& done, int timeoutMs);

// Starts Brelmont as main does, GLUT seeing no argument but programName and
// glutOptions (its own, such as -display), with a reshape callback that notes the size it is given and then runs
// Brelmont's own. Asks for a width x height window when that is not the
// start-up size; the window comes with the events that WaitForReshape pumps.
void StartBrelmontWindow(const char* programName, int width, int height,
                         const std::vector<std::string>& glutOptions = {});

// The size the last reshape delivered; 0 x 0 before the first.
void LastReshape(int* width, int* height);

// Pumps events until the reshape to width x height has arrived; false after
// timeoutMs.
bool WaitForReshape(int width, int height, int timeoutMs);
