// One effect for both APIs: the technique10 block draws here, the
// technique11 one (fx_5_0 only) is left out with a warning.
float4x4 gWorldViewProj;
float4 gTint = float4(1, 0.5, 0.25, 1);
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), gWorldViewProj); }
float4 PS() : SV_Target { return gTint; }

technique11 Tinted11 <string Usage = "fx_5_0";> {
    pass p0 {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetHullShader(NULL);
        SetDomainShader(NULL);
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
technique10 Tinted10 {
    pass p0 {
        SetVertexShader(CompileShader(vs_4_0, VS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PS()));
    }
}
