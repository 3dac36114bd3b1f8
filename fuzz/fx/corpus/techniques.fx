float4x4 World : WORLD <string ui = "w";> = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
cbuffer PerFrame { float4 Light; float Amount = 1.5; };
Texture2D Diffuse;
struct V { float4 p : SV_Position; float2 t : TEXCOORD0; };
V VS(float3 p : POSITION, float2 t : TEXTURE) { V v; v.p = mul(float4(p, 1), World); v.t = t; return v; }
[maxvertexcount(6)] void GS(triangleadj V v[6], inout TriangleStream<V> s) { s.Append(v[0]); }
float4 PS(uniform bool lit, V v) : SV_Target { return lit ? Light : 0; }
VertexShader SharedVS = CompileShader(vs_4_0, VS());
technique10 Lit <string a = "b";> {
    pass P0 {
        SetVertexShader(SharedVS);
        SetGeometryShader(CompileShader(gs_4_0, GS()));
        SetPixelShader(CompileShader(ps_4_0, PS(true)));
        SetDepthStencilState(NULL, 0);
        SetBlendState(NULL, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(NULL);
    }
    pass { SetVertexShader(CompileShader(vs_4_0, VS())); SetPixelShader(NULL); }
}
