#pragma once
// The values and records of the Direct3D-shaped device layer (D3D9.h, D3D8.h). The
// engine's Direct3D renderers call the device through these names. Where the renderers
// depend on a value (blend factors, stage operations, compare functions, filters,
// address modes, vertex formats, fill modes, SDK versions) it is the one they expect;
// every other value is this layer's own and means nothing outside it.

#include <cstdint>

#include "platform/WindowMessage.h"

namespace Platform {

using HRESULT = std::int32_t;
using D3DCOLOR = std::uint32_t;  // 0xAARRGGBB

// ---- Results -----------------------------------------------------------------------------

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_INVALIDCALL = -1;
constexpr HRESULT D3DERR_NOTAVAILABLE = -2;
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = -3;
constexpr HRESULT D3DERR_DEVICELOST = -4;
constexpr HRESULT D3DERR_DEVICENOTRESET = -5;
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = -6;

inline bool D3DSucceeded(HRESULT result) { return result >= 0; }
inline bool D3DFailed(HRESULT result) { return result < 0; }

// ---- Creation ------------------------------------------------------------------------------

constexpr std::uint32_t D3D9_SDK_VERSION = 32;
constexpr std::uint32_t D3D8_SDK_VERSION = 220;
constexpr std::uint32_t D3DADAPTER_DEFAULT = 0;

enum D3DDEVTYPE : std::uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };

constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x01;
constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x02;
constexpr std::uint32_t D3DCREATE_MULTITHREADED = 0x04;

enum D3DFORMAT : std::uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 1,
    D3DFMT_X8R8G8B8 = 2,
    D3DFMT_D24S8 = 3,
    D3DFMT_D16 = 4,
    D3DFMT_DXT5 = 5,
};

enum D3DSWAPEFFECT : std::uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };

enum D3DMULTISAMPLE_TYPE : std::uint32_t { D3DMULTISAMPLE_NONE = 0 };

// Presentation intervals: DEFAULT and ONE wait for the vertical retrace, IMMEDIATE
// does not.
constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr std::uint32_t D3DPRESENT_INTERVAL_ONE = 1;
constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80;

// ---- Resources -------------------------------------------------------------------------------

enum D3DPOOL : std::uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };

constexpr std::uint32_t D3DUSAGE_RENDERTARGET = 0x01;
constexpr std::uint32_t D3DUSAGE_DEPTHSTENCIL = 0x02;

constexpr std::uint32_t D3DLOCK_READONLY = 0x10;
constexpr std::uint32_t D3DLOCK_DISCARD = 0x20;

enum D3DRESOURCETYPE : std::uint32_t { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 2 };

// Texture capability bits: POW2 alone asks for powers of two; with NONPOW2CONDITIONAL
// other sizes are allowed under conditions; neither: any size.
constexpr std::uint32_t D3DPTEXTURECAPS_POW2 = 0x02;
constexpr std::uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;

// ---- Device states ---------------------------------------------------------------------------

enum D3DRENDERSTATETYPE : std::uint32_t {
    D3DRS_FILLMODE = 1,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_CULLMODE,
    D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_ALPHATESTENABLE,
    D3DRS_LIGHTING,
    D3DRS_BLENDFACTOR,  // the constant colour of D3DBLEND_BLENDFACTOR (version 9 only)
    D3DRS_COUNT_        // one past the last: the size of the state tables
};

enum D3DFILLMODE : std::uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };

// Culling by the winding of a triangle on the screen (y growing downwards).
enum D3DCULL : std::uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

enum D3DBLEND : std::uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};

enum D3DCMPFUNC : std::uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

// Texture-stage states. The filter and address states are stage states on version
// 8; version 9 has them as sampler states (D3DSAMPLERSTATETYPE).
enum D3DTEXTURESTAGESTATETYPE : std::uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1,
    D3DTSS_COLORARG2,
    D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,
    D3DTSS_ALPHAARG2,
    D3DTSS_TEXCOORDINDEX,
    D3DTSS_ADDRESSU,
    D3DTSS_ADDRESSV,
    D3DTSS_MAGFILTER,
    D3DTSS_MINFILTER,
    D3DTSS_COUNT_
};

enum D3DSAMPLERSTATETYPE : std::uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV,
    D3DSAMP_MAGFILTER,
    D3DSAMP_MINFILTER,
    D3DSAMP_COUNT_
};

// Stage operations. DISABLE switches the stage and every later one off.
enum D3DTEXTUREOP : std::uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_ADD = 7,
    D3DTOP_SUBTRACT = 10,
};

// Stage arguments: the vertex colour, the result of the stage before (the vertex
// colour on stage 0), the stage's texture (opaque white when none is bound).
constexpr std::uint32_t D3DTA_DIFFUSE = 0;
constexpr std::uint32_t D3DTA_CURRENT = 1;
constexpr std::uint32_t D3DTA_TEXTURE = 2;

enum D3DTEXTUREADDRESS : std::uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_CLAMP = 3 };

enum D3DTEXTUREFILTERTYPE : std::uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };

enum D3DTRANSFORMSTATETYPE : std::uint32_t { D3DTS_VIEW = 1, D3DTS_PROJECTION = 2, D3DTS_WORLD = 3 };

enum D3DPRIMITIVETYPE : std::uint32_t { D3DPT_LINELIST = 2, D3DPT_TRIANGLELIST = 4 };

// Flexible vertex format bits: position (three floats), a D3DCOLOR, one pair of
// texture coordinates, in that order.
constexpr std::uint32_t D3DFVF_XYZ = 0x002;
constexpr std::uint32_t D3DFVF_DIFFUSE = 0x040;
constexpr std::uint32_t D3DFVF_TEX1 = 0x100;

constexpr std::uint32_t D3DCLEAR_TARGET = 0x1;
constexpr std::uint32_t D3DCLEAR_ZBUFFER = 0x2;
constexpr std::uint32_t D3DCLEAR_STENCIL = 0x4;

// ---- Records -------------------------------------------------------------------------------

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct POINT {
    int x = 0;
    int y = 0;
};

struct D3DRECT {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

struct D3DLOCKED_RECT {
    int pitch = 0;          // bytes from one row (of blocks, for DXT5) to the next
    void* bits = nullptr;   // the first byte of the locked rectangle
};

struct D3DSURFACE_DESC {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE type = D3DRTYPE_SURFACE;
    std::uint32_t usage = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Row-major, row vectors: a point p becomes p x m.
struct D3DMATRIX {
    float m[4][4] = {};
};

struct D3DCOLORVALUE {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// The records both versions have alike are one record each, made per version so that
// each version keeps its own type.
template <int Version>
struct D3DMaterial {
    D3DCOLORVALUE diffuse;
    D3DCOLORVALUE ambient;
    D3DCOLORVALUE specular;
    D3DCOLORVALUE emissive;
    float power = 0.0f;
};
using D3DMATERIAL9 = D3DMaterial<9>;
using D3DMATERIAL8 = D3DMaterial<8>;

// The area of the render target drawn into, and its depth range.
template <int Version>
struct D3DViewport {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};
using D3DVIEWPORT9 = D3DViewport<9>;
using D3DVIEWPORT8 = D3DViewport<8>;

struct D3DPRESENT_PARAMETERS {
    std::uint32_t backBufferWidth = 0;
    std::uint32_t backBufferHeight = 0;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    std::uint32_t backBufferCount = 0;
    D3DMULTISAMPLE_TYPE multiSampleType = D3DMULTISAMPLE_NONE;
    std::uint32_t multiSampleQuality = 0;
    D3DSWAPEFFECT swapEffect = D3DSWAPEFFECT_DISCARD;
    WindowHandle deviceWindow = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    D3DFORMAT autoDepthStencilFormat = D3DFMT_UNKNOWN;
    std::uint32_t flags = 0;
    std::uint32_t refreshRate = 0;
    std::uint32_t presentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
};

// Version 8: no multisample quality; the interval field applies to full screen only
// (a window always presents as soon as it can).
struct D3DPRESENT_PARAMETERS8 {
    std::uint32_t backBufferWidth = 0;
    std::uint32_t backBufferHeight = 0;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    std::uint32_t backBufferCount = 0;
    D3DMULTISAMPLE_TYPE multiSampleType = D3DMULTISAMPLE_NONE;
    D3DSWAPEFFECT swapEffect = D3DSWAPEFFECT_DISCARD;
    WindowHandle deviceWindow = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    D3DFORMAT autoDepthStencilFormat = D3DFMT_UNKNOWN;
    std::uint32_t flags = 0;
    std::uint32_t refreshRate = 0;
    std::uint32_t fullScreenPresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
};

template <int Version>
struct D3DCaps {
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    std::uint32_t adapterOrdinal = 0;
    std::uint32_t textureCaps = 0;
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
    std::uint32_t maxTextureBlendStages = 0;
    std::uint32_t maxSimultaneousTextures = 0;
};
using D3DCAPS9 = D3DCaps<9>;
using D3DCAPS8 = D3DCaps<8>;

template <int Version>
struct D3DAdapterIdentifier {
    char driver[64] = {};
    char description[128] = {};
};
using D3DADAPTER_IDENTIFIER9 = D3DAdapterIdentifier<9>;
using D3DADAPTER_IDENTIFIER8 = D3DAdapterIdentifier<8>;

}  // namespace Platform
