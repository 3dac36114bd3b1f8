// Spot-lit props from the first renderer.  Surface and lamp are declared as
// structs in the same statement as their globals; the program fills them
// by name, member by member.

uniform extern float4x4 uMVP;
uniform extern float4x4 uModel;
uniform extern float4x4 uModelNormal;   // inverse transpose of uModel
uniform extern float3   uViewer;

uniform extern struct Surface
{
    float4 ambient;
    float4 diffuse;
    float4 specular;     // a: exponent
} uSurface;

uniform extern struct Spot
{
    float4 position;     // w: reach in metres
    float4 axis;         // w: cone sharpness
    float4 colour;
} uSpot;

uniform extern Texture2D uAlbedo;

SamplerState uAlbedoSampler
{
    Filter = ANISOTROPIC;
    MaxAnisotropy = 8;
    AddressU = WRAP;
    AddressV = WRAP;
};

struct Interp
{
    float4 clip   : SV_POSITION;
    float3 world  : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float2 uv     : TEXCOORD2;
};

Interp PropVS(float3 p : POSITION0, float3 n : NORMAL0, float2 uv : TEXCOORD0)
{
    Interp o;
    o.clip   = mul(float4(p, 1.0f), uMVP);
    o.world  = mul(float4(p, 1.0f), uModel).xyz;
    o.normal = mul(float4(n, 0.0f), uModelNormal).xyz;
    o.uv     = uv;
    return o;
}

float SpotFactor(float3 world, float3 toLamp)
{
    float cone  = pow(saturate(dot(-toLamp, normalize(uSpot.axis.xyz))), uSpot.axis.w);
    float reach = saturate(1.0f - distance(uSpot.position.xyz, world) / uSpot.position.w);
    return cone * reach;
}

float4 PropPS(Interp i) : SV_TARGET
{
    float3 n      = normalize(i.normal);
    float3 toLamp = normalize(uSpot.position.xyz - i.world);
    float3 toEye  = normalize(uViewer - i.world);
    float3 halfway = normalize(toLamp + toEye);

    float  lambert = saturate(dot(n, toLamp));
    float  gloss   = lambert > 0.0f ? pow(saturate(dot(n, halfway)), uSurface.specular.a) : 0.0f;
    float4 texel   = uAlbedo.Sample(uAlbedoSampler, i.uv);

    float3 lit = uSurface.ambient.rgb * texel.rgb
               + SpotFactor(i.world, toLamp) * uSpot.colour.rgb *
                     (lambert * uSurface.diffuse.rgb * texel.rgb + gloss * uSurface.specular.rgb);
    return float4(lit, uSurface.diffuse.a * texel.a);
}

technique10 SpotLitProp
{
    pass Single
    {
        SetVertexShader(CompileShader(vs_4_0, PropVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PropPS()));
    }
}
