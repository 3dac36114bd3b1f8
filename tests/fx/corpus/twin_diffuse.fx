/*********************************************************************
  Diffuse texture with one point light. Direct3D 9 and Direct3D 10
  techniques side by side.
*********************************************************************/
#include <include\\Common_Transforms.fxh>
#include "INCLUDE\noise_2d.fxh"
#include <include/Noise_2D.fxh>

float Script : STANDARDSGLOBAL <
    string UIWidget = "none";
    string ScriptClass = "object";
    string ScriptOrder = "standard";
    string ScriptOutput = "color";
    string Script = "Technique=Main10;";
> = 0.8;

float3 LightPos : POSITION <
    string Object = "PointLight0";
    string UIName = "Lamp 0 Position";
    string Space = "World";
> = {-10.0f, 10.0f, -10.0f};

float4 LightColor : SPECULAR <
    string UIName = "Lamp Colour";
    string UIWidget = "Color";
> = {1.0f, 0.95f, 0.9f, 1.0f};

float Shininess <
    string UIWidget = "slider";
    float UIMin = 1.0;
    float UIMax = 128.0;
    float UIStep = 1.0;
    string UIName = "Specular Power";
> = 30.0;

texture ColorTexture : DIFFUSE <
    string ResourceName = "default_color.dds";
    string UIName = "Diffuse Texture";
    string ResourceType = "2D";
>;

sampler2D ColorSampler = sampler_state {
    Texture = <ColorTexture>;
    MinFilter = Linear;
    MipFilter = Linear;
    MagFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

VertexOut DiffuseVS(AppVertex IN)
{
    VertexOut OUT = (VertexOut)0;
    OUT.HPos = mul(float4(IN.Position, 1), WorldViewProj);
    OUT.UV = IN.UV;
    OUT.N = mul(IN.Normal, (float3x3)WorldIT);
    return OUT;
}

float4 DiffusePS(VertexOut IN, uniform float Boost) : COLOR
{
    float3 n = normalize(IN.N);
    float3 l = normalize(LightPos);
    float4 texel = tex2D(ColorSampler, IN.UV);
    float grain = 0.95 + 0.05 * Hash2(IN.UV * 64);
    return float4(texel.rgb * LightColor.rgb * saturate(dot(n, l)) * Boost * grain, texel.a);
}

#if DIRECT3D_VERSION >= 0xa00
RasterizerState DisableCulling { CullMode = NONE; };
DepthStencilState DepthEnabling { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = LESS_EQUAL; };
BlendState DisableBlend { BlendEnable[0] = FALSE; };

technique10 Main10 < string Script = "Pass=p0;"; > {
    pass p0 < string Script = "Draw=geometry;"; > {
        SetVertexShader(CompileShader(vs_4_0, DiffuseVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, DiffusePS(1.0)));
        SetRasterizerState(DisableCulling);
        SetDepthStencilState(DepthEnabling, 0);
        SetBlendState(DisableBlend, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
    }
}
#endif

technique Main < string Script = "Pass=p0;"; > {
    pass p0 < string Script = "Draw=geometry;"; > {
        VertexShader = compile vs_3_0 DiffuseVS();
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        CullMode = None;
        PixelShader = compile ps_3_0 DiffusePS(1.0);
    }
}
