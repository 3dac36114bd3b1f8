// The interface ids QueryInterface answers to, under their documented
// names (this platform's own values, D3D10GL_IID in Unknown.h).
#pragma once

#include "platform/win/Unknown.h"

// Gives twenty-one interfaces of the layer an id each, so that code holding one interface can name
// another it wants from QueryInterface. The numbers passed to D3D10GL_IID run from 1 to 21 without
// a repeat, and a new interface needs one not yet used, or two ids built from the same number
// would be the same.
inline constexpr IID IID_ID3D10DeviceChild        = D3D10GL_IID(1);
inline constexpr IID IID_ID3D10Device             = D3D10GL_IID(2);
inline constexpr IID IID_ID3D10Resource           = D3D10GL_IID(3);
inline constexpr IID IID_ID3D10Buffer             = D3D10GL_IID(4);
inline constexpr IID IID_ID3D10Texture2D          = D3D10GL_IID(5);
inline constexpr IID IID_ID3D10View               = D3D10GL_IID(6);
inline constexpr IID IID_ID3D10ShaderResourceView = D3D10GL_IID(7);
inline constexpr IID IID_ID3D10RenderTargetView   = D3D10GL_IID(8);
inline constexpr IID IID_ID3D10DepthStencilView   = D3D10GL_IID(9);
inline constexpr IID IID_ID3D10InputLayout        = D3D10GL_IID(10);
inline constexpr IID IID_IDXGISwapChain           = D3D10GL_IID(11);
inline constexpr IID IID_ID3D10VertexShader       = D3D10GL_IID(12);
inline constexpr IID IID_ID3D10GeometryShader     = D3D10GL_IID(13);
inline constexpr IID IID_ID3D10PixelShader        = D3D10GL_IID(14);
inline constexpr IID IID_ID3D10Blob               = D3D10GL_IID(15);
inline constexpr IID IID_ID3D10ShaderReflection   = D3D10GL_IID(16);
// Numbers follow the order of the list, not the kind of interface, so the 1D and 3D textures stand
// apart from ID3D10Texture2D at 5.
inline constexpr IID IID_ID3D10Texture1D          = D3D10GL_IID(17);
inline constexpr IID IID_ID3D10Texture3D          = D3D10GL_IID(18);
inline constexpr IID IID_ID3D10Asynchronous       = D3D10GL_IID(19);
inline constexpr IID IID_ID3D10Query              = D3D10GL_IID(20);
inline constexpr IID IID_ID3D10Predicate          = D3D10GL_IID(21);
