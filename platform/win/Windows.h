// The few Windows types, codes and message numbers the programs and the
// framework use, declared for this platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

#define WINAPI
#define CALLBACK

// Gives code written against Win32 the types, codes and macros it names, so that it compiles on
// this platform. The integer types are fixed by width instead of following the native long, which
// has 64 bits on 64-bit Linux, so LONG and DWORD keep their 32. The MAKE macros pack two 16-bit
// halves into a message parameter, and LOWORD, HIWORD and the GET_ macros take them out again, so
// both groups must agree on the layout.
typedef int32_t      HRESULT;
typedef int32_t      BOOL;
typedef int32_t      INT;
typedef int32_t      LONG;
typedef uint32_t     UINT;
typedef uint32_t     ULONG;
typedef uint32_t     DWORD;
typedef uint16_t     WORD;
typedef uint8_t      BYTE;
typedef uint8_t      UINT8;
typedef float        FLOAT;
typedef size_t       SIZE_T;
typedef int64_t      LONGLONG;
typedef uint64_t     ULONGLONG;
typedef uint64_t     UINT64;
typedef wchar_t      WCHAR;
typedef WCHAR*       LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef char*        LPSTR;
typedef const char*  LPCSTR;
typedef void*        LPVOID;
typedef const void*  LPCVOID;
typedef uintptr_t    WPARAM;
typedef intptr_t     LPARAM;
typedef intptr_t     LRESULT;
typedef DWORD        D3DCOLOR;

// Each handle points to a struct of its own that is declared but not defined here, so the compiler
// refuses an HMENU where an HWND is wanted, while nullptr fits them all.
struct HWND__;
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
struct HICON__;
typedef HICON__* HICON;
struct HMENU__;
typedef HMENU__* HMENU;
struct HACCEL__;
typedef HACCEL__* HACCEL;

#ifndef TRUE
#define TRUE  1
#define FALSE 0
#endif

// The longest path Linux takes (PATH_MAX): buffers sized by it hold any
// path the system hands out.
#define MAX_PATH 4096

#define S_OK          ((HRESULT)0)
#define S_FALSE       ((HRESULT)1)
// The cast to 32 bits turns the set top bit into the sign that FAILED tests: 0x80004005 becomes
// -2147467259.
#define E_NOTIMPL     ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER     ((HRESULT)0x80004003L)
#define E_FAIL        ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG  ((HRESULT)0x80070057L)
// Only the sign counts, so S_FALSE (1) passes as success although it differs from S_OK.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr)    (((HRESULT)(hr)) < 0)

// Window messages.
#define WM_SIZE           0x0005
#define WM_CLOSE          0x0010
#define WM_QUIT           0x0012
#define WM_ACTIVATEAPP    0x001C
#define WM_KEYDOWN        0x0100
#define WM_KEYUP          0x0101
#define WM_CHAR           0x0102
#define WM_SYSKEYDOWN     0x0104
#define WM_SYSKEYUP       0x0105
#define WM_MOUSEMOVE      0x0200
#define WM_LBUTTONDOWN    0x0201
#define WM_LBUTTONUP      0x0202
#define WM_LBUTTONDBLCLK  0x0203
#define WM_RBUTTONDOWN    0x0204
#define WM_RBUTTONUP      0x0205
#define WM_RBUTTONDBLCLK  0x0206
#define WM_MBUTTONDOWN    0x0207
#define WM_MBUTTONUP      0x0208
#define WM_MBUTTONDBLCLK  0x0209
#define WM_MOUSEWHEEL     0x020A
#define WM_XBUTTONDOWN    0x020B
#define WM_XBUTTONUP      0x020C
#define WM_XBUTTONDBLCLK  0x020D
#define WM_CAPTURECHANGED 0x0215

// Mouse-message key state (wParam).
#define MK_LBUTTON  0x0001
// One bit per button or key, so states combine: left button with Control is 0x0009.
#define MK_RBUTTON  0x0002
#define MK_SHIFT    0x0004
#define MK_CONTROL  0x0008
#define MK_MBUTTON  0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040
#define WHEEL_DELTA 120

// Virtual-key codes.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK    0x08
#define VK_TAB     0x09
#define VK_RETURN  0x0D
#define VK_SHIFT   0x10
#define VK_CONTROL 0x11
#define VK_MENU    0x12
#define VK_PAUSE   0x13
#define VK_ESCAPE  0x1B
#define VK_SPACE   0x20
#define VK_PRIOR   0x21
#define VK_NEXT    0x22
#define VK_END     0x23
#define VK_HOME    0x24
#define VK_LEFT    0x25
#define VK_UP      0x26
#define VK_RIGHT   0x27
#define VK_DOWN    0x28
#define VK_INSERT  0x2D
#define VK_DELETE  0x2E
#define VK_NUMPAD0 0x60
#define VK_F1      0x70

#define LOWORD(l)                  ((WORD)(((uintptr_t)(l)) & 0xffff))
#define HIWORD(l)                  ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
// The WORD casts cut off a negative half's sign bits, which would otherwise overwrite the high
// half: (-5, 10) packs to 0x000AFFFB. The int32_t cast then sign-extends the result to LPARAM's
// width; MAKEWPARAM zero-extends instead.
#define MAKELPARAM(lo, hi)         ((LPARAM)(int32_t)(((uint32_t)(WORD)(lo)) | (((uint32_t)(WORD)(hi)) << 16)))
#define MAKEWPARAM(lo, hi)         ((WPARAM)(uint32_t)(((uint32_t)(WORD)(lo)) | (((uint32_t)(WORD)(hi)) << 16)))
// The short cast brings a negative coordinate back: the low word 0xFFFB reads as -5, where LOWORD
// alone gives 65531.
#define GET_X_LPARAM(lp)           ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp)           ((int)(short)HIWORD(lp))
#define GET_WHEEL_DELTA_WPARAM(wp) ((short)HIWORD(wp))
#define GET_KEYSTATE_WPARAM(wp)    (LOWORD(wp))

// Each channel is masked to 8 bits, not clamped, so 256 becomes 0; (128, 255, 64, 0) gives
// 0x80FF4000.
#define D3DCOLOR_ARGB(a, r, g, b) ((D3DCOLOR)((((a)&0xff) << 24) | (((r)&0xff) << 16) | (((g)&0xff) << 8) | ((b)&0xff)))

#ifndef UNREFERENCED_PARAMETER
#define UNREFERENCED_PARAMETER(p) (void)(p)
#endif

// Debug output goes to stderr here.
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

// The program's entry point; the platform's main() builds the wide command
// line (the arguments after the program name, blank-separated) and calls it.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
