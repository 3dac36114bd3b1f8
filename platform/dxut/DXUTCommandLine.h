// The framework's command-line options. Each is written with a leading "-"
// or "/", matched without regard to case, and takes its value, where it has
// one, after a ":" up to the next blank (double quotes keep blanks in a
// value). Anything else is reported as "Unrecognized flag: %s".
//
// | option            | value          | here                                                        |
// |-------------------|----------------|-------------------------------------------------------------|
// | forceapi          | 9 or 10        | 10 (the only one here); 9 ends with "no compatible devices" |
// | adapter           | number         | accepted; there is one adapter, 0                           |
// | windowed          | none           | start windowed                                              |
// | output            | number         | the monitor used in full screen                             |
// | fullscreen        | none           | start in full screen                                        |
// | forcehal          | none           | hardware device (the default)                               |
// | forceref          | none           | reference device: the same GL device, exit code 10          |
// | forcepurehwvp     | none           | accepted; Direct3D 9 vertex processing, no effect here      |
// | forcehwvp         | none           | accepted; no effect here                                    |
// | forceswvp         | none           | accepted; no effect here                                    |
// | forcevsync        | 0 or 1         | 0 presents without waiting for vertical sync, 1 waits       |
// | width             | number         | back-buffer width                                           |
// | height            | number         | back-buffer height                                          |
// | startx            | number         | window x position                                           |
// | starty            | number         | window y position                                           |
// | constantframetime | optional secs  | fixed time step as given, 0 too; none or a bad one: 0.0333  |
// | quitafterframe    | number         | end after that many frames (0: never); not a number of     |
// |                   |                |   frames: an error, the run ends with exit code 1           |
// | noerrormsgboxes   | none           | failures set the exit code without a message                |
// | nostats           | none           | accepted; no frame statistics are drawn here                |
// | relaunchmce       | none           | accepted; there is no Media Center to start again           |
// | automation        | none           | accepted; no GUI automation mode here                       |
// | capture           | file           | writes the last presented frame as PNG at the end           |
// |                   |                |   (exit code 1 when the file cannot be written)             |
// | verbose           | none           | says on stderr what kind of context the driver gave         |
// | help, ? (--help)  | none           | prints the options, ends with exit code 0 before any window |
//
// A value outside an option's range, or no whole number, is named on stderr
// with what is used instead (the option keeps its default), as in
// "Invalid value for -width: 0 (a number of pixels, 1 or more); using the
// size the program asks for".
#pragma once

#include <string>
#include <vector>

#include "platform/win/Windows.h"

// The fixed time step of "constantframetime" without a (valid) value.
const float kDefaultConstantTimePerFrame = 0.0333f;

struct DXUTCommandLineOptions {
    int          nForceAPI      = -1;  // -1: not given
    int          nAdapter       = -1;
    bool         bWindowed      = false;
    bool         bFullScreen    = false;
    int          nOutput        = -1;
    bool         bForceHAL      = false;
    bool         bForceREF      = false;
    bool         bForcePureHWVP = false;
    bool         bForceHWVP     = false;
    bool         bForceSWVP     = false;
    int          nForceVsync    = -1;
    int          nMultisample   = 0;  // samples per pixel of the back buffer; 0 or 1: one
    int          nWidth         = 0;  // 0: not given
    int          nHeight        = 0;
    bool         bStartX = false, bStartY = false;
    int          nStartX = 0, nStartY = 0;
    bool         bConstantFrameTime    = false;
    float        fConstantTimePerFrame = kDefaultConstantTimePerFrame;
    int          nQuitAfterFrame       = 0;  // 0: never
    bool         bNoErrorMsgBoxes      = false;
    bool         bNoStats              = false;
    bool         bRelaunchMCE          = false;
    bool         bAutomation           = false;
    std::wstring strCapture;         // empty: no capture
    bool         bHelp     = false;  // --help, -help or -?: print the options, open nothing
    bool         bVerbose  = false;  // -verbose: say what the driver gave on stderr
    bool         bUnusable = false;  // a value the run cannot go without was invalid (named already)
};

// The options as `--help` prints them, with the exit codes.
const char* DXUTCommandLineUsage();

// Parses into *pOptions (options not given keep their values) and returns
// the arguments it did not recognise, each already reported on the debug
// output.
std::vector<std::wstring> DXUTParseCommandLine(LPCWSTR strCommandLine, DXUTCommandLineOptions* pOptions);
