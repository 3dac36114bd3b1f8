// terrain.fx -- ground layers sampled with the quality the options menu sets
//
// The menu writes g_TextureQuality (0 low .. 2 high) and the fog colour; the
// samplers follow without the effect being made again.

cbuffer cbOptions
{
    float  g_TextureQuality = 2;
    float4 g_FogColour      = float4(0.55, 0.6, 0.7, 1.0);
    float  g_DetailBias     = -0.5;
};

float4x4 g_mWorldViewProj;
Texture2D g_txGround;
Texture2D g_txDetail;

SamplerState samGround
{
    Filter        = ANISOTROPIC;
    MaxAnisotropy = 1 + g_TextureQuality * 3.75;   // 1, 4 or 8
    AddressU      = WRAP;
    AddressV      = WRAP;
};

SamplerState samDetail
{
    Filter      = MIN_MAG_MIP_LINEAR;
    AddressU    = BORDER;
    AddressV    = BORDER;
    BorderColor = g_FogColour;
    MipLODBias  = g_DetailBias * (2 - g_TextureQuality);
    MaxLOD      = g_TextureQuality > 0 ? 16 : 2;
};

struct VS_IN  { float3 vPos : POSITION; float2 vUV : TEXCOORD0; };
struct VS_OUT { float4 vPos : SV_POSITION; float2 vUV : TEXCOORD0; };

VS_OUT TerrainVS( VS_IN i )
{
    VS_OUT o;
    o.vPos = mul( float4( i.vPos, 1 ), g_mWorldViewProj );
    o.vUV  = i.vUV;
    return o;
}

float4 TerrainPS( VS_OUT i ) : SV_TARGET
{
    float4 ground = g_txGround.Sample( samGround, i.vUV );
    float4 detail = g_txDetail.Sample( samDetail, i.vUV * 8 );
    return ground * detail * 2;
}

technique10 Terrain
{
    pass P0
    {
        SetVertexShader( CompileShader( vs_4_0, TerrainVS() ) );
        SetGeometryShader( NULL );
        SetPixelShader( CompileShader( ps_4_0, TerrainPS() ) );
    }
}
