// The framework's state: the window's, the device's and the loop's records
// under one accessor. Data only: the functions that work on it are declared
// in the headers of the files that define them, so the framework's sources
// depend on each other in one direction.
#pragma once

#include "platform/dxut/DXUTDeviceState.h"
#include "platform/dxut/DXUTLoopState.h"
#include "platform/dxut/DXUTWindowState.h"

struct DXUTState : DXUTWindowState, DXUTDeviceState, DXUTLoopState {};

DXUTState& GetDXUTState();
