// Depth-only pass and a lit pass with out parameters, shared cbuffer
// and a D3D9 technique kept out of the Direct3D 10 build by #ifdef.
#include "include\Common_Transforms.fxh"

shared cbuffer PerFrame {
    float4 AmbientColor = float4(0.1, 0.1, 0.1, 1);
    float DepthBias;
};

Texture2D ShadowMap < string UIName = "Shadow Map"; >;
SamplerState ShadowSampler { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };

string Description = "Stencil-free shadow test";

void DepthVS(in float3 Position : POSITION, out float4 HPos : POSITION, out float Depth : TEXCOORD0)
{
    HPos = mul(float4(Position, 1), WorldViewProj);
    Depth = HPos.z / HPos.w;
}

struct PixelOut {
    float4 Color : COLOR0;
    float Depth : DEPTH;
};

PixelOut DepthPS(float Depth : TEXCOORD0)
{
    PixelOut OUT;
    OUT.Color = float4(Depth.xxx, 1);
    OUT.Depth = Depth + DepthBias;
    return OUT;
}

float4 LitPS(VertexOut IN) : COLOR
{
    float lit = ShadowMap.Sample(ShadowSampler, IN.UV).r;
    return AmbientColor + lit * saturate(IN.N.y);
}

VertexOut DiffuseLikeVS(AppVertex IN)
{
    VertexOut OUT;
    OUT.HPos = mul(float4(IN.Position, 1), WorldViewProj);
    OUT.UV = IN.UV;
    OUT.N = mul(IN.Normal, (float3x3)World);
    return OUT;
}

RasterizerState Solid { FillMode = SOLID; CullMode = BACK; FrontCounterClockwise = FALSE; };

technique10 DepthOnly {
    pass Depth {
        SetVertexShader(CompileShader(vs_4_0, DepthVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, DepthPS()));
        SetRasterizerState(Solid);
    }
}

VertexShader LitVSCompiled = CompileShader(vs_4_0, DiffuseLikeVS());

technique10 Lit {
    pass Lit {
        SetVertexShader(LitVSCompiled);
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, LitPS()));
    }
}

#ifdef D3D9_TECHNIQUES
technique Lit9 { pass p0 { VertexShader = compile vs_2_0 DepthVS(); } }
#endif
