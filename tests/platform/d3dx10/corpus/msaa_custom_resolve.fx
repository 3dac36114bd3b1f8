// Custom MSAA resolve: reads every sample of a 4x colour target and its
// depth with Load, tone maps each sample before averaging (no bright-edge
// aliasing) and writes the nearest sample's depth.

Texture2DMS<float4, 4> gColorMS;
Texture2DMS<float, 4>  gDepthMS;

cbuffer ResolveCB
{
    float gExposure;
    uint  gSampleMask;     // which samples to take, one bit each
};

struct QuadOut
{
    float4 pos : SV_Position;
};

QuadOut ResolveVS(uint vid : SV_VertexID)
{
    QuadOut o;
    float2 uv = float2(vid & 1, vid >> 1);
    o.pos = float4(uv * 2 - 1, 0, 1);
    return o;
}

float3 Tonemap(float3 c)   { return c / (1 + c); }
float3 Untonemap(float3 c) { return c / max(1 - c, 1e-4); }

struct ResolveOut
{
    float4 color : SV_Target;
    float  depth : SV_Depth;
};

ResolveOut ResolvePS(QuadOut i)
{
    int2 coord = int2(i.pos.xy);
    uint w, h, samples;
    gColorMS.GetDimensions(w, h, samples);

    float3 sum = 0;
    float  nearest = 1;
    uint   taken = 0;
    [unroll]
    for (uint s = 0; s < 4; ++s)
    {
        if ((gSampleMask >> s) & 1u)
        {
            sum += Tonemap(gColorMS.Load(coord, s).rgb * gExposure);
            nearest = min(nearest, gDepthMS.Load(coord, s));
            ++taken;
        }
    }
    ResolveOut o;
    o.color = float4(Untonemap(sum / max(taken, 1u)), 1);
    o.depth = nearest;
    return o;
}

// Shows the sample count as a colour, for debugging the target format.
float4 SampleCountPS(QuadOut i) : SV_Target
{
    uint w, h, samples;
    gColorMS.GetDimensions(w, h, samples);
    return float4(samples / 8.0, (w & 255) / 255.0, (h & 255) / 255.0, 1);
}

DepthStencilState DepthAlways { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = ALWAYS; };

technique10 Resolve
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, ResolveVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ResolvePS()));
        SetDepthStencilState(DepthAlways, 0);
    }
}

technique10 DebugSampleCount
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, ResolveVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, SampleCountPS()));
    }
}
