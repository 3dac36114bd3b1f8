// HLSL the platform's compiler takes: a kernel written as a flat list of
// numbers, a static matrix made by a function of matrices, a global the
// pixel shader writes, and tex2Dlod reading its level from .w.
const float4 Kernel[3] = { -0.56, 0.43, -0.69, 0,
                           0.25, 0.5, 0.75, 1,
                           1, 1, 1, 1 };
float4x4 Scale(float4x4 m, float s) { return m * s; }
static const float4x4 Halved = Scale(float4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 0.5);
float4x4 gWorldViewProj;
float4 gColour = float4(0.2, 0.4, 0.6, 0.8);
texture MaskTexture;
sampler2D MaskSampler = sampler_state { Texture = <MaskTexture>; MipFilter = Linear; };

struct VOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
VOut VS(float3 p : POSITION) {
    VOut o;
    o.Pos = mul(mul(float4(p, 1), Halved), gWorldViewProj) + Kernel[0] * 0;
    o.UV = p.xy;
    return o;
}
float4 PS(VOut i) : COLOR {
    gColour.a = 1;
    gColour.rgb *= Kernel[1].xyz;
    return gColour * tex2Dlod(MaskSampler, float4(i.UV, 0, 2));
}

technique10 Filtered10 {
    pass p0 {
        SetVertexShader(CompileShader(vs_4_0, VS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PS()));
    }
}
technique Filtered {
    pass p0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); ZEnable = true; }
}
