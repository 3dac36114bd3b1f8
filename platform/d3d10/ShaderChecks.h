// What the effect layer asks of the device's shader objects beyond the
// platform's calls, so that a pass that cannot work fails the effect with
// the reason: its stages linked when the pass is made (the first draw then
// finds the program made), its stream-output declaration judged.
#pragma once

#include <string>

#include "platform/d3d10/D3D10.h"

// Links the program of these shader objects of pDevice (null for an empty
// stage), as a draw with them bound would, and keeps it for the draws.
// False with the driver's log when they do not link.
bool D3D10LinkShaders(ID3D10Device* pDevice, ID3D10DeviceChild* pVertexShader, ID3D10DeviceChild* pGeometryShader,
                      ID3D10DeviceChild* pPixelShader, std::string* log);

// Whether CreateGeometryShaderWithStreamOutput takes this declaration for
// this blob; false with the reason it would refuse it for.
bool D3D10CheckStreamOutDeclaration(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                    const D3D10_SO_DECLARATION_ENTRY* pSODeclaration, UINT NumEntries,
                                    UINT OutputStreamStride, std::string* reason);
