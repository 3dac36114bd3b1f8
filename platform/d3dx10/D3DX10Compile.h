// Compiling one shader function from HLSL source or a file into a blob the
// device makes shader objects of (D3D10CompileShader in D3D10Shader.h
// describes the source, macros, include handler, flags and errors).
#pragma once

#include "platform/d3d10/D3D10.h"
#include "platform/d3dx10/D3DX10Effect.h"

// pPump (asynchronous compiling) is not offered: with one the call fails
// with E_NOTIMPL. Flags2 (effect flags) is ignored. *pHResult, when given,
// gets the result too.
HRESULT D3DX10CompileFromMemory(LPCSTR pSrcData, SIZE_T SrcDataLen, LPCSTR pFileName,
                                const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude, LPCSTR pFunctionName,
                                LPCSTR pProfile, UINT Flags1, UINT Flags2, ID3DX10ThreadPump* pPump,
                                ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs, HRESULT* pHResult);
// The file is read whole (D3D10_ERROR_FILE_NOT_FOUND when it cannot be);
// includes are then found beside it unless pInclude is given.
HRESULT D3DX10CompileFromFileA(LPCSTR pSrcFile, const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude,
                               LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags1, UINT Flags2,
                               ID3DX10ThreadPump* pPump, ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs,
                               HRESULT* pHResult);
HRESULT D3DX10CompileFromFileW(LPCWSTR pSrcFile, const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude,
                               LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags1, UINT Flags2,
                               ID3DX10ThreadPump* pPump, ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs,
                               HRESULT* pHResult);
#define D3DX10CompileFromFile D3DX10CompileFromFileW
