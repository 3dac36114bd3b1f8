// Surfel splatting: each point becomes a screen-aligned quad in the geometry
// stage; whether a surfel is selected and whether it faces the camera travel
// down the pipeline as bool varyings.

cbuffer PerView
{
    row_major float4x4 ViewProj;
    float3 CameraPos;
    float  SplatSize;
    uint   SelectedId;
};

struct SurfelIn   { float3 Pos : POSITION; float3 Nrm : NORMAL; uint Id : TEXCOORD0; };
struct SurfelVary { float4 Pos : SV_Position; float3 Nrm : NORMAL; bool Selected : TEXCOORD1; bool Facing : TEXCOORD2; };
struct SplatVary  { float4 Pos : SV_Position; float2 Corner : TEXCOORD0; bool Selected : TEXCOORD1; bool Facing : TEXCOORD2; };

SurfelVary SurfelVS(SurfelIn v)
{
    SurfelVary o;
    o.Pos      = mul(float4(v.Pos, 1), ViewProj);
    o.Nrm      = v.Nrm;
    o.Selected = v.Id == SelectedId;
    o.Facing   = dot(v.Nrm, CameraPos - v.Pos) > 0;
    return o;
}

[maxvertexcount(4)]
void SplatGS(point SurfelVary p[1], inout TriangleStream<SplatVary> stream)
{
    const float2 corners[4] = { float2(-1, -1), float2(-1, 1), float2(1, -1), float2(1, 1) };
    for (int i = 0; i < 4; ++i)
    {
        SplatVary o;
        o.Pos      = p[0].Pos + float4(corners[i] * SplatSize * p[0].Pos.w, 0, 0);
        o.Corner   = corners[i];
        o.Selected = p[0].Selected;
        o.Facing   = p[0].Facing;
        stream.Append(o);
    }
}

float4 SplatPS(SplatVary i) : SV_Target
{
    clip(1 - dot(i.Corner, i.Corner));
    float3 base = i.Facing ? float3(0.8, 0.8, 0.75) : float3(0.3, 0.3, 0.35);
    return float4(i.Selected ? float3(1, 0.5, 0) : base, 1);
}

technique10 Splat
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, SurfelVS()));
        SetGeometryShader(CompileShader(gs_4_0, SplatGS()));
        SetPixelShader(CompileShader(ps_4_0, SplatPS()));
    }
}
