//
// Textured with environment reflection. Sampling goes through helper
// functions that take the sampler, as in the Direct3D 9 version; the
// out-parameter shaders are the screen-space variant.
//
#pragma warning(disable: 3571)
#define SAMPLE_BASE(s, uv) tex2D(s, uv)

string ParamID = "0x003";

float4x4 WvpXf : WorldViewProjection < string UIWidget = "None"; >;
float4 SurfaceTint : COLOR < string UIName = "Surface Tint"; string UIWidget = "Color"; > = {1.0f, 1.0f, 1.0f, 1.0f};
bool UseEnvironment < string UIName = "Reflections"; > = true;
int BlendMode : register(c8) < string UIName = "Blend Mode"; int UIMin = 0; int UIMax = 3; > = 1;

texture EnvTexture < string ResourceName = "default_reflection.dds"; string ResourceType = "Cube"; >;
sampler EnvSampler = sampler_state {
    Texture = <EnvTexture>;
    MinFilter = Anisotropic; MagFilter = Linear; MipFilter = Linear;
    MaxAnisotropy = 8;
};

texture BaseTexture < string ResourceName = "default_color.dds"; >;
sampler2D BaseSampler = sampler_state {
    Texture = <BaseTexture>;
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Mirror;
    AddressV = MirrorOnce;
    BorderColor = 0xff00ff00;
    SRGBTexture = false;
    MaxMipLevel = 0;
    MipMapLodBias = -0.5;
};

SamplerState PointSampler = sampler_state { Filter = MIN_MAG_MIP_POINT; };
Texture2D DetailTexture < string ResourceName = "detail.dds"; >;

struct appdata { float4 Position : POSITION; float3 Normal : NORMAL; float2 UV : TEXCOORD0; };
struct vertexOutput { float4 HPosition : POSITION; float2 UV : TEXCOORD0; float3 WorldNormal : TEXCOORD1; };
struct pixelInput { float4 HPosition : POSITION; float2 UV : TEXCOORD0; float3 WorldNormal : TEXCOORD1; };

float4 HalfSample(sampler2D Samp, float2 UV) { return tex2D(Samp, UV) * 0.5; }
float4 Reflect(samplerCUBE Samp, float3 N) { return texCUBE(Samp, N); }

vertexOutput TexturedVS(appdata IN)
{
    vertexOutput OUT;
    OUT.HPosition = mul(IN.Position, WvpXf);
    OUT.UV = IN.UV;
    OUT.WorldNormal = IN.Normal;
    return OUT;
}

void ScreenVS(float4 Position : POSITION, float2 UV : TEXCOORD0, out float4 oPosition : POSITION0, out float2 oUV : TEXCOORD0)
{
    oPosition = Position;
    oUV = UV;
}

float4 TexturedPS(pixelInput IN, uniform bool Environment) : COLOR
{
    float4 c = SAMPLE_BASE(BaseSampler, IN.UV) * SurfaceTint;
    if (Environment && UseEnvironment) c += texCUBE(EnvSampler, IN.WorldNormal) + Reflect(EnvSampler, IN.WorldNormal);
    c += DetailTexture.Sample(PointSampler, IN.UV);
    c += HalfSample(BaseSampler, IN.UV);
    return c;
}

void ScreenPS(float2 UV : TEXCOORD0, float4 ScreenPos : VPOS, out float4 oColor : COLOR0)
{
    oColor = tex2D(BaseSampler, UV + ScreenPos.xy * 0.0);
}

technique10 Textured10
{
    pass p0
    {
        SetVertexShader( CompileShader( vs_4_0, TexturedVS() ) );
        SetGeometryShader( NULL );
        SetPixelShader( CompileShader( ps_4_0, TexturedPS(true) ) );
    }
}

technique10 Screen10
{
    pass p0
    {
        SetVertexShader( CompileShader( vs_4_0, ScreenVS() ) );
        SetGeometryShader( NULL );
        SetPixelShader( CompileShader( ps_4_0, ScreenPS() ) );
    }
}

technique Textured
{
    pass p0
    {
        VertexShader = compile vs_2_0 TexturedVS();
        PixelShader = compile ps_2_0 TexturedPS(false);
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
