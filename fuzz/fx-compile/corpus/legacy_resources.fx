// Image tint over a full-screen quad, sampled with the D3D9 helpers, in
// both APIs' techniques.
struct QuadVertexOut { float4 Position : POSITION; float2 UV : TEXCOORD0; };
QuadVertexOut ScreenQuadVS(float3 Position : POSITION, float2 UV : TEXCOORD0) { QuadVertexOut OUT; OUT.Position = float4(Position, 1); OUT.UV = UV; return OUT; }

float4 ClearColor < string UIWidget = "color"; string UIName = "Background"; > = {0, 0, 0, 1};
float Amount < string UIName = "Tint Amount"; string UIWidget = "slider"; float UIMin = 0.0; float UIMax = 1.0; > = 0.5f;
int Steps < string UIName = "Blur Taps"; > = 4;
bool Invert < string UIName = "Invert Colours"; > = false;

texture SceneMap : RENDERCOLORTARGET < float2 ViewPortRatio = {1.0, 1.0}; int MipLevels = 1; string Format = "X8R8G8B8"; >;
sampler SceneSampler = sampler_state {
    texture = <SceneMap>;
    AddressU = CLAMP;
    AddressV = CLAMP;
    MIPFILTER = NONE;
    MINFILTER = LINEAR;
    MAGFILTER = LINEAR;
};

textureCUBE EnvMap < string ResourceName = "default_reflection.dds"; string ResourceType = "Cube"; >;
samplerCUBE EnvSampler = sampler_state {
    Texture = (EnvMap);
    MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Clamp; AddressV = Clamp; AddressW = Clamp;
};

float4 TintPS(QuadVertexOut IN) : COLOR0
{
    float4 c = 0;
    for (int i = 0; i < Steps; i++) {
        c += tex2Dlod(SceneSampler, float4(IN.UV + float2(i, 0) / 512.0, 0, 0));
    }
    c /= max(Steps, 1);
    float4 env = texCUBE(EnvSampler, float3(IN.UV * 2 - 1, 1));
    float4 biased = tex2Dbias(SceneSampler, float4(IN.UV, 0, 1));
    float4 projected = tex2Dproj(SceneSampler, float4(IN.UV, 0, 1));
    float4 tinted = lerp(c, env, Amount) + 0.01 * (biased + projected);
    if (Invert) tinted.rgb = 1 - tinted.rgb;
    return tinted;
}

technique10 Tint10 {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, ScreenQuadVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, TintPS()));
    }
}

technique10 TintLegacyProfiles {
    pass P0 {
        SetVertexShader(CompileShader(vs_2_0, ScreenQuadVS()));
        SetGeometryShader(0);
        SetPixelShader(compile ps_3_0 TintPS());
    }
}

technique Tint {
    pass P0 {
        VertexShader = compile vs_2_0 ScreenQuadVS();
        PixelShader = compile ps_2_0 TintPS();
        ZEnable = false;
        Sampler[0] = (SceneSampler);
    }
}
