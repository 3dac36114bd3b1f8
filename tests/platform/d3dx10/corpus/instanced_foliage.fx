// Instanced grass and bushes.  Slot 0 carries the mesh, slot 1 one record
// per instance (a 3x4 world transform as three rows, a colour variation
// and a wind phase).  SV_InstanceID picks the per-instance LOD fade.

cbuffer PerView
{
    float4x4 ViewProjection;
    float3   CameraPosition;
    float    Time;
    float2   WindDirection;
    float    WindStrength;
    float    FadeStart;
    float    FadeEnd;
};

cbuffer InstanceFade
{
    float FadeTable[64];
};

Texture2D    FoliageTexture;
SamplerState FoliageSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Clamp;
};

struct MeshVertex
{
    float3 Position : POSITION;
    float3 Normal   : NORMAL;
    float2 UV       : TEXCOORD0;
};

struct InstanceData
{
    float4 Row0      : INSTANCE_ROW0;
    float4 Row1      : INSTANCE_ROW1;
    float4 Row2      : INSTANCE_ROW2;
    float4 Variation : INSTANCE_COLOR;
};

struct FoliagePixel
{
    float4 Position : SV_Position;
    float2 UV       : TEXCOORD0;
    float3 Normal   : TEXCOORD1;
    float4 Tint     : TEXCOORD2;
};

FoliagePixel FoliageVS(MeshVertex v, InstanceData inst, uint instanceId : SV_InstanceID)
{
    // The three rows of a 3x4 transform that acts on column vectors.
    float3x4 world = float3x4(inst.Row0, inst.Row1, inst.Row2);
    float3 worldPos = mul(world, float4(v.Position, 1));

    // Sway grows with height above the instance origin.
    float phase = inst.Variation.w * 6.2831853 + Time * 1.7;
    float sway = sin(phase) * WindStrength * saturate(v.Position.y);
    worldPos.xz += WindDirection * sway;

    float distanceFade = saturate((FadeEnd - distance(worldPos, CameraPosition)) / (FadeEnd - FadeStart));

    FoliagePixel o;
    o.Position = mul(float4(worldPos, 1), ViewProjection);
    o.UV = v.UV;
    o.Normal = normalize(mul((float3x3)world, v.Normal));
    o.Tint = float4(inst.Variation.rgb, distanceFade * FadeTable[instanceId % 64]);
    return o;
}

float4 FoliagePS(FoliagePixel p) : SV_Target
{
    float4 c = FoliageTexture.Sample(FoliageSampler, p.UV);
    clip(c.a * p.Tint.a - 0.5);
    float ndl = abs(dot(normalize(p.Normal), float3(0, 1, 0)));
    return float4(c.rgb * p.Tint.rgb * (0.4 + 0.6 * ndl), 1);
}

RasterizerState TwoSided { CullMode = None; MultisampleEnable = TRUE; };
BlendState AlphaToCoverage { AlphaToCoverageEnable = TRUE; BlendEnable[0] = FALSE; };

technique10 InstancedFoliage
{
    pass Main
    {
        SetVertexShader(CompileShader(vs_4_0, FoliageVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, FoliagePS()));
        SetRasterizerState(TwoSided);
        SetBlendState(AlphaToCoverage, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
