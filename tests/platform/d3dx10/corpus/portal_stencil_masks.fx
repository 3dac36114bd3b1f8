// Portal rendering: the portal's shape is written into the stencil with
// the portal's depth level, and the world behind it is drawn only where
// the level matches.  Masks are written the way the old engine did:
// all ones.

matrix matWorldViewProj;
float4 clrPortalTint = float4(0.6, 0.8, 1.0, 1.0);
Texture2D texWorld;
SamplerState smpWorld { Filter = MIN_MAG_MIP_LINEAR; AddressU = WRAP; AddressV = WRAP; };

struct VIn  { float3 pos : POSITION; float2 tex : TEXCOORD0; };
struct VOut { float4 pos : SV_POSITION; float2 tex : TEXCOORD0; };

VOut vsMain(VIn i)
{
    VOut o;
    o.pos = mul(float4(i.pos, 1), matWorldViewProj);
    o.tex = i.tex;
    return o;
}

float4 psWorld(VOut i) : SV_TARGET { return texWorld.Sample(smpWorld, i.tex) * clrPortalTint; }
float4 psBlack(VOut i) : SV_TARGET { return float4(0, 0, 0, 0); }

DepthStencilState dsIncrementLevel
{
    DepthEnable               = TRUE;
    DepthWriteMask            = ZERO;
    StencilEnable             = TRUE;
    StencilReadMask           = 0xFFFFFFFF;
    StencilWriteMask          = 0xFFFFFFFF;
    FrontFaceStencilFunc      = EQUAL;
    FrontFaceStencilPass      = INCR_SAT;
    FrontFaceStencilFail      = KEEP;
    FrontFaceStencilDepthFail = KEEP;
    BackFaceStencilFunc       = NEVER;
};

DepthStencilState dsInsideLevel
{
    DepthEnable          = TRUE;
    DepthWriteMask       = ALL;
    StencilEnable        = TRUE;
    StencilReadMask      = 0xFFFFFFFF;
    StencilWriteMask     = 0;
    FrontFaceStencilFunc = EQUAL;
    BackFaceStencilFunc  = EQUAL;
};

BlendState bsNoColour { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0; };
BlendState bsOpaque   { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0xF; };

technique10 Portal
{
    pass MarkPortal
    {
        SetVertexShader(CompileShader(vs_4_0, vsMain()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, psBlack()));
        SetBlendState(bsNoColour, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(dsIncrementLevel, 0);
    }
    pass WorldBehind
    {
        SetVertexShader(CompileShader(vs_4_0, vsMain()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, psWorld()));
        SetBlendState(bsOpaque, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(dsInsideLevel, 1);
    }
}
