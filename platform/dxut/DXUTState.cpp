// The framework's one state instance.
#include "platform/dxut/DXUTState.h"

DXUTState& GetDXUTState() {
    static DXUTState s_State;
    return s_State;
}
