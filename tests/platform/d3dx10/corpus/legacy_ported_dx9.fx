// Water surface, ported from the old renderer.  The Direct3D 9 code paths
// were kept where they still compile: texture/sampler_state pairs, tex2D,
// COLOR and POSITION semantics, "compile" instead of CompileShader.

float4x4 WorldViewProjection;
float4x4 WorldMatrix;
float    time_sec;
float3   eye_position;
float4   water_colour = { 0.05, 0.2, 0.25, 0.85 };
float    wave_height  = 0.35;

texture normal_map_a;
texture normal_map_b;
texture reflection_map;

sampler2D normal_sampler_a = sampler_state
{
    Texture   = <normal_map_a>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU  = WRAP;
    AddressV  = WRAP;
};

sampler2D normal_sampler_b = sampler_state
{
    Texture   = <normal_map_b>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU  = WRAP;
    AddressV  = WRAP;
};

sampler reflection_sampler = sampler_state
{
    Texture  = (reflection_map);
    Filter   = MIN_MAG_MIP_LINEAR;
    AddressU = CLAMP;
    AddressV = CLAMP;
};

struct a2v
{
    float4 position : POSITION;
    float2 texcoord : TEXCOORD0;
};

struct v2f
{
    float4 position  : POSITION;
    float2 uv_a      : TEXCOORD0;
    float2 uv_b      : TEXCOORD1;
    float4 screen    : TEXCOORD2;
    float3 to_eye    : TEXCOORD3;
};

v2f water_vs(a2v IN)
{
    v2f OUT;
    float4 p = IN.position;
    p.y += sin(p.x * 0.2 + time_sec) * cos(p.z * 0.3 + time_sec * 0.7) * wave_height;
    OUT.position = mul(p, WorldViewProjection);
    OUT.uv_a = IN.texcoord * 4.0 + float2(time_sec * 0.02, 0.0);
    OUT.uv_b = IN.texcoord * 7.0 - float2(0.0, time_sec * 0.03);
    OUT.screen = OUT.position;
    OUT.to_eye = eye_position - mul(p, WorldMatrix).xyz;
    return OUT;
}

float4 water_ps(v2f IN) : COLOR
{
    half3 n = (half3)(tex2D(normal_sampler_a, IN.uv_a).xyz + tex2D(normal_sampler_b, IN.uv_b).xyz - 1.0);
    n = normalize(n.xzy);
    float2 screen_uv = IN.screen.xy / IN.screen.w * float2(0.5, -0.5) + 0.5;
    float4 reflection = tex2D(reflection_sampler, screen_uv + n.xz * 0.03);
    float fresnel = pow(1.0 - saturate(dot(normalize(IN.to_eye), n)), 4.0);
    float4 OUT = lerp(water_colour, reflection, fresnel);
    OUT.a = water_colour.a;
    return OUT;
}

float4 flat_ps(v2f IN) : COLOR0
{
    return water_colour;
}

BlendState water_blend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
};

technique10 water
{
    pass p0
    {
        SetVertexShader(compile vs_4_0 water_vs());
        SetGeometryShader(NULL);
        SetPixelShader(compile ps_4_0 water_ps());
        SetBlendState(water_blend, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
    }
}

technique10 water_low
{
    pass p0
    {
        SetVertexShader(compile vs_4_0 water_vs());
        SetGeometryShader(NULL);
        SetPixelShader(compile ps_4_0 flat_ps());
        SetBlendState(water_blend, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
    }
}

// the old path, still here for the Direct3D 9 build
technique water_dx9
{
    pass p0
    {
        VertexShader = compile vs_2_0 water_vs();
        PixelShader  = compile ps_2_0 water_ps();
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
    }
}
