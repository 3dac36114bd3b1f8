// What the framework needs of the device beyond the Direct3D 10 interfaces:
// creating it on the current GL context, the swap chain's back buffer (the
// window's framebuffer, or an FBO with a colour texture and a real
// depth-stencil texture), binding views
// as the output, presenting and reading the back buffer. Programs never
// include this.
#pragma once

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "platform/d3d10/D3D10.h"

// Returned when the current context lacks OpenGL 3.3 core or clip control.
#define DXGI_ERROR_UNSUPPORTED ((HRESULT)0x887A0004L)

// Needs a current OpenGL 3.3 core context with ARB_clip_control (or 4.5);
// switches clip space to Direct3D's (lower-left origin, depth 0..1).
HRESULT D3D10CreateDeviceOnCurrentContext(ID3D10Device** ppDevice);

// A back buffer of width x height in colorFormat, with a depth-stencil of
// depthFormat (DXGI_FORMAT_UNKNOWN: none). Each out pointer gets a reference.
// With sampleCount > 1 both are multisampled and resolved at present (and
// before a read).
HRESULT D3D10CreateSwapChain(ID3D10Device* pDevice, UINT width, UINT height, DXGI_FORMAT colorFormat,
                             DXGI_FORMAT depthFormat, IDXGISwapChain** ppSwapChain,
                             ID3D10RenderTargetView** ppRenderTargetView, ID3D10DepthStencilView** ppDepthStencilView,
                             UINT sampleCount = 1);

// The same on a window whose framebuffer is windowWidth x windowHeight: the
// window's own framebuffer is the back buffer when it has the size and
// formats (R8G8B8A8_UNORM, D24_UNORM_S8_UINT) and one sample, an FBO
// otherwise.
HRESULT D3D10CreateWindowSwapChain(ID3D10Device* pDevice, UINT width, UINT height, DXGI_FORMAT colorFormat,
                                   DXGI_FORMAT depthFormat, int windowWidth, int windowHeight,
                                   IDXGISwapChain** ppSwapChain, ID3D10RenderTargetView** ppRenderTargetView,
                                   ID3D10DepthStencilView** ppDepthStencilView, UINT sampleCount = 1);
// True for an FBO back buffer that a new swap chain would now put on the
// window (its formats fit and the window has come to its size).
bool D3D10SwapChainCouldUseWindow(IDXGISwapChain* pSwapChain, int windowWidth, int windowHeight);
// Each present keeps a copy of the frame for D3D10ReadSwapChain after the swap.
void D3D10KeepPresentedFrames(IDXGISwapChain* pSwapChain);

// OMSetRenderTargets for one view: binds the view's framebuffer for drawing
// (either view may be null; null and null bind the window's framebuffer).
void D3D10SetRenderTarget(ID3D10Device* pDevice, ID3D10RenderTargetView* pRenderTargetView,
                          ID3D10DepthStencilView* pDepthStencilView);

// Binds the device's output framebuffer and viewport again, after another
// user of the context (the GUI) drew with its own.
void D3D10RestoreOutput(ID3D10Device* pDevice);

// The back buffer's size and the GL framebuffer behind it (0: the window's).
void   D3D10GetSwapChainSize(IDXGISwapChain* pSwapChain, UINT* pWidth, UINT* pHeight);
GLuint GLFramebufferOf(IDXGISwapChain* pSwapChain);

// Copies an FBO back buffer, scaled, onto the window's framebuffer of the
// given size (a window back buffer needs nothing, or the kept copy); the
// caller then swaps the window's buffers. Leaves the device's framebuffer
// bound for drawing.
void D3D10PresentSwapChain(ID3D10Device* pDevice, IDXGISwapChain* pSwapChain, int windowWidth, int windowHeight);

// The back buffer as RGBA8 rows, top row first: the last presented frame
// when it is kept, else what is drawn so far.
bool D3D10ReadSwapChain(IDXGISwapChain* pSwapChain, std::vector<uint8_t>* pRgba, UINT* pWidth, UINT* pHeight);

// Bits of depth and stencil of a depth-stencil view's texture, as GL reports them.
void GLDepthStencilBits(ID3D10DepthStencilView* pView, GLint* pDepthBits, GLint* pStencilBits);
