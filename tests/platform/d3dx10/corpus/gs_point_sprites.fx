// Billboards from points: each input point is a particle (position, size,
// colour); the geometry shader turns it into a camera-facing quad.

float4x4 matView;
float4x4 matProj;
float    fSizeScale = 1.0;

Texture2D    texSprite;
SamplerState smpSprite
{
    Filter   = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

struct PARTICLE
{
    float3 pos   : POSITION;
    float  size  : PSIZE;
    float4 color : COLOR;
};

struct GS_IN
{
    float4 viewPos : POSITION;
    float  size    : PSIZE;
    float4 color   : COLOR;
};

struct PS_IN
{
    float4 pos   : SV_POSITION;
    float2 uv    : TEXCOORD0;
    float4 color : COLOR;
};

GS_IN VS_Particle(PARTICLE p)
{
    GS_IN o;
    o.viewPos = mul(float4(p.pos, 1.0), matView);
    o.size    = p.size * fSizeScale;
    o.color   = p.color;
    return o;
}

static const float2 g_corners[4] =
{
    float2(-1.0,  1.0),
    float2( 1.0,  1.0),
    float2(-1.0, -1.0),
    float2( 1.0, -1.0),
};

[maxvertexcount(4)]
void GS_Expand(point GS_IN input[1], inout TriangleStream<PS_IN> stream)
{
    PS_IN v;
    v.color = input[0].color;
    for (int i = 0; i < 4; i++)
    {
        float4 corner = input[0].viewPos + float4(g_corners[i] * input[0].size, 0.0, 0.0);
        v.pos = mul(corner, matProj);
        v.uv  = g_corners[i] * float2(0.5, -0.5) + 0.5;
        stream.Append(v);
    }
    stream.RestartStrip();
}

float4 PS_Particle(PS_IN i) : SV_TARGET
{
    return texSprite.Sample(smpSprite, i.uv) * i.color;
}

BlendState Additive
{
    BlendEnable[0] = TRUE;
    SrcBlend       = ONE;
    DestBlend      = ONE;
    BlendOp        = ADD;
    SrcBlendAlpha  = ZERO;
    DestBlendAlpha = ONE;
};

DepthStencilState DepthReadOnly
{
    DepthEnable    = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc      = LESS_EQUAL;
};

technique10 PointSprites
{
    pass Additive
    {
        SetVertexShader(CompileShader(vs_4_0, VS_Particle()));
        SetGeometryShader(CompileShader(gs_4_0, GS_Expand()));
        SetPixelShader(CompileShader(ps_4_0, PS_Particle()));
        SetBlendState(Additive, float4(0.0, 0.0, 0.0, 0.0), 0xFFFFFFFF);
        SetDepthStencilState(DepthReadOnly, 0);
    }
}
