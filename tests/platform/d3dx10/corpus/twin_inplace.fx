// A lamp and a material declared with their structs in place, the way the
// Direct3D 9 era's lighting files write them; the vertex shader returns its
// position as a bare float4 : POSITION beside an output struct of its own.
uniform extern struct Light {
    float4 Position;
    float4 Colour;
    float  Range;
} gLight;
struct Material { float4 Diffuse; float4 Specular; } gMaterial, gBackMaterial;
float4x4 gWorldViewProj;

struct VOut { float4 Colour : COLOR0; float2 UV : TEXCOORD0; };
float4 LitVS(float3 p : POSITION, float3 n : NORMAL, out VOut o) : POSITION {
    float d = saturate(dot(normalize(n), normalize(gLight.Position.xyz)));
    o.Colour = gLight.Colour * gMaterial.Diffuse * d + gBackMaterial.Specular * (gLight.Range * 0);
    o.UV = p.xy;
    return mul(float4(p, 1), gWorldViewProj);
}
float4 LitPS(float4 c : COLOR0) : COLOR { return c; }

technique10 Lit10 {
    pass p0 {
        SetVertexShader(CompileShader(vs_4_0, LitVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, LitPS()));
    }
}
technique Lit {
    pass p0 { VertexShader = compile vs_2_0 LitVS(); PixelShader = compile ps_2_0 LitPS(); }
}
