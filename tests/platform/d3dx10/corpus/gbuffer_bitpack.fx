// G-buffer fill and read-back with packed integer targets.
//   RT0 (R32G32_UINT): octahedral normal in 2x16 bits | material id (8) + roughness (8) + flags (16)
//   RT1 (R8G8B8A8)   : albedo
// The lighting pass decodes the packed words with shifts and masks.

cbuffer cbGBuffer
{
    float4x4 mWorldViewProj;
    float4x4 mWorld;
    uint     uMaterialId;
    uint     uFlags;
    float    fRoughness;
    uint     uDebugChannel;
};

Texture2D        tAlbedo;
Texture2D<uint2> tPacked;
SamplerState     sWrap { Filter = MIN_MAG_MIP_LINEAR; AddressU = WRAP; AddressV = WRAP; };

struct GBufVSOut
{
    float4 pos : SV_Position;
    float3 nrm : NORMAL;
    float2 uv  : TEXCOORD0;
};

GBufVSOut GBufferVS(float3 pos : POSITION, float3 nrm : NORMAL, float2 uv : TEXCOORD0)
{
    GBufVSOut o;
    o.pos = mul(float4(pos, 1), mWorldViewProj);
    o.nrm = mul(nrm, (float3x3)mWorld);
    o.uv = uv;
    return o;
}

float2 OctWrap(float2 v)
{
    return (1.0 - abs(v.yx)) * (v.xy >= 0.0 ? 1.0 : -1.0);
}

uint PackUnorm16x2(float2 v)
{
    uint2 q = uint2(round(saturate(v) * 65535.0));
    return q.x | (q.y << 16);
}

float2 UnpackUnorm16x2(uint p)
{
    return float2(p & 0xFFFF, p >> 16) / 65535.0;
}

uint EncodeNormal(float3 n)
{
    n /= abs(n.x) + abs(n.y) + abs(n.z);
    n.xy = n.z >= 0.0 ? n.xy : OctWrap(n.xy);
    return PackUnorm16x2(n.xy * 0.5 + 0.5);
}

float3 DecodeNormal(uint p)
{
    float2 f = UnpackUnorm16x2(p) * 2.0 - 1.0;
    float3 n = float3(f, 1.0 - abs(f.x) - abs(f.y));
    float t = saturate(-n.z);
    n.xy += n.xy >= 0.0 ? -t : t;
    return normalize(n);
}

struct GBufOut
{
    uint2  packed : SV_Target0;
    float4 albedo : SV_Target1;
};

GBufOut GBufferPS(GBufVSOut i)
{
    GBufOut o;
    uint rough8 = (uint)(saturate(fRoughness) * 255.0 + 0.5);
    o.packed.x = EncodeNormal(normalize(i.nrm));
    o.packed.y = (uMaterialId & 0xFFu) | (rough8 << 8) | ((uFlags & 0xFFFFu) << 16);
    o.albedo = tAlbedo.Sample(sWrap, i.uv);
    return o;
}

// Debug view of one packed channel, drawn over the screen.
float4 DebugPS(float4 pos : SV_Position) : SV_Target
{
    uint2 p = tPacked.Load(int3(pos.xy, 0));
    if (uDebugChannel == 0)
        return float4(DecodeNormal(p.x) * 0.5 + 0.5, 1);
    uint material = p.y & 0xFF;
    uint rough    = (p.y >> 8) & 0xFF;
    uint flags    = p.y >> 16;
    uint hash     = material * 2654435761u;
    float3 idColour = float3((hash >> 24) & 0xFF, (hash >> 16) & 0xFF, (hash >> 8) & 0xFF) / 255.0;
    return uDebugChannel == 1 ? float4(idColour, 1)
         : uDebugChannel == 2 ? float4(rough.xxx / 255.0, 1)
         : float4((flags & 1) ? 1 : 0, (flags & 2) ? 1 : 0, (flags & 4) ? 1 : 0, 1);
}

float4 DebugVS(uint id : SV_VertexID) : SV_Position
{
    float2 uv = float2((id << 1) & 2, id & 2);
    return float4(uv * float2(2, -2) + float2(-1, 1), 0, 1);
}

technique10 FillGBuffer
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, GBufferVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, GBufferPS()));
    }
}

technique10 DebugGBuffer
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, DebugVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, DebugPS()));
    }
}
