/*  Decals over an opaque scene, with the states the tool panel switches.
 *
 *  pass 1  Decal    - depth test as the panel says, blending on or off,
 *                     the channels the panel leaves open
 *  pass 2  Overlay  - no depth test, a biased copy for the wire view
 */

matrix   WVP        : WorldViewProjection;
float4   Tint       = float4(1.0f, 0.9f, 0.8f, 0.5f);
bool     DepthTest  = true;
bool     Blended    = true;
uint     Channels   = 15;
uint     StencilBit = 2;
int      WireBias   = 4;

float4 DecalVS(float3 pos : POSITION) : SV_Position
{
    return mul(float4(pos, 1.0f), WVP);
}

float4 DecalPS() : SV_Target
{
    return Tint;
}

DepthStencilState DecalDepth
{
    DepthEnable      = DepthTest;
    DepthWriteMask   = ZERO;
    DepthFunc        = LESS_EQUAL;
    StencilEnable    = StencilBit != 0;
    StencilReadMask  = 1 << StencilBit;
    StencilWriteMask = (1 << StencilBit) & 0xFF;
    FrontFaceStencilFunc = EQUAL;
};

DepthStencilState OverlayDepth
{
    DepthEnable = !DepthTest && false;
};

BlendState DecalBlend
{
    BlendEnable[0]           = Blended;
    SrcBlend                 = SRC_ALPHA;
    DestBlend                = INV_SRC_ALPHA;
    RenderTargetWriteMask[0] = Channels & 0xF;
};

RasterizerState WireOverlay
{
    FillMode             = WIREFRAME;
    CullMode             = NONE;
    DepthBias            = WireBias * -2;
    SlopeScaledDepthBias = WireBias > 0 ? 1.5 : 0.0;
};

technique10 Decals
{
    pass Decal
    {
        SetVertexShader(CompileShader(vs_4_0, DecalVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, DecalPS()));
        SetDepthStencilState(DecalDepth, 1 << StencilBit);
        SetBlendState(DecalBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
    pass Overlay
    {
        SetVertexShader(CompileShader(vs_4_0, DecalVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, DecalPS()));
        SetDepthStencilState(OverlayDepth, 0);
        SetRasterizerState(WireOverlay);
    }
}
