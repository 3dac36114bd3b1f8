/*  Selection highlight for the level editor.
 *
 *  pass 1  Mark     - draw the object, write 1 into the stencil, no colour
 *  pass 2  Fill     - translucent tint where the stencil is 1
 *  pass 3  Outline  - the object pushed out along its normals, drawn where
 *                     the stencil is NOT 1, so only a rim remains
 */

matrix   WVP   : WorldViewProjection  < string UIName = "WVP"; >;
float4   HighlightColour              < string UIWidget = "Color"; string UIName = "Highlight"; > = { 1.0f, 0.55f, 0.1f, 1.0f };
float    OutlineWidth                 < float UIMin = 0.0; float UIMax = 0.2; float UIStep = 0.005; > = 0.03f;
float    FillAlpha                    < string UIName = "Fill Opacity"; > = 0.25f;

float4 ExtrudeVS(float3 pos : POSITION, float3 nrm : NORMAL, uniform bool outline) : SV_Position
{
    float amount = outline ? OutlineWidth : 0.0f;
    return mul(float4(pos + nrm * amount, 1.0f), WVP);
}

float4 ColourPS(uniform bool fill) : SV_Target
{
    return float4(HighlightColour.rgb, HighlightColour.a * (fill ? FillAlpha : 1.0f));
}

BlendState NoColourWrites
{
    BlendEnable[0] = FALSE;
    RenderTargetWriteMask[0] = 0;
};

BlendState Translucent
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
};

BlendState Tinted
{
    BlendEnable[0] = TRUE;
    SrcBlend = BLEND_FACTOR;
    DestBlend = INV_BLEND_FACTOR;
};

DepthStencilState StencilMark
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
    StencilEnable = TRUE;
    StencilReadMask = 0xFF;
    StencilWriteMask = 0xFF;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilPass = REPLACE;
    FrontFaceStencilFail = KEEP;
    FrontFaceStencilDepthFail = KEEP;
    BackFaceStencilFunc = ALWAYS;
    BackFaceStencilPass = REPLACE;
    BackFaceStencilFail = KEEP;
    BackFaceStencilDepthFail = KEEP;
};

DepthStencilState StencilEqual
{
    DepthEnable = FALSE;
    StencilEnable = TRUE;
    StencilWriteMask = 0x00;
    FrontFaceStencilFunc = EQUAL;
    BackFaceStencilFunc = EQUAL;
};

DepthStencilState StencilNotEqual
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    StencilEnable = TRUE;
    StencilWriteMask = 0x00;
    FrontFaceStencilFunc = NOT_EQUAL;
    BackFaceStencilFunc = NOT_EQUAL;
};

RasterizerState CullNone { CullMode = NONE; };
RasterizerState CullFront { CullMode = FRONT; };

technique10 SelectionHighlight < string Category = "Editor"; int Order = 100; >
{
    pass Mark < string Comment = "stencil only"; >
    {
        SetVertexShader(CompileShader(vs_4_0, ExtrudeVS(false)));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ColourPS(false)));
        SetBlendState(NoColourWrites, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
        SetDepthStencilState(StencilMark, 1);
        SetRasterizerState(CullNone);
    }
    pass Fill
    {
        SetVertexShader(CompileShader(vs_4_0, ExtrudeVS(false)));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ColourPS(true)));
        SetBlendState(Translucent, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
        SetDepthStencilState(StencilEqual, 1);
        SetRasterizerState(CullNone);
    }
    pass Outline
    {
        SetVertexShader(CompileShader(vs_4_0, ExtrudeVS(true)));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ColourPS(false)));
        SetBlendState(Tinted, float4(0.8f, 0.8f, 0.8f, 1.0f), 0xFFFFFFFF);
        SetDepthStencilState(StencilNotEqual, 1);
        SetRasterizerState(CullFront);
    }
}
