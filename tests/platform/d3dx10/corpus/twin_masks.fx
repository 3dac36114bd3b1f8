// Stencil and write masks written wider than their fields, as the
// platform's compiler takes them (narrowed to 8 bits), and a depth bias
// written as an unsigned 32-bit number.
float4x4 gWorldViewProj;
DepthStencilState MarkStencil {
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    StencilEnable = TRUE;
    StencilReadMask = 0xFFFFFFFF;
    StencilWriteMask = 0xFFFFFF0F;
    FrontFaceStencilFunc = Always;
    FrontFaceStencilPass = Incr;
    BackFaceStencilFunc = Always;
    BackFaceStencilPass = Decr;
};
BlendState NoColour { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0xFFFFFFF0; };
RasterizerState Biased { CullMode = None; DepthBias = 0xFFFFFFFF; };

float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), gWorldViewProj); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }

technique10 Mark10 {
    pass p0 {
        SetVertexShader(CompileShader(vs_4_0, VS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PS()));
        SetDepthStencilState(MarkStencil, 0xFFFFFFFF);
        SetBlendState(NoColour, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(Biased);
    }
}
