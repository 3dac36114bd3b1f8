//=============================================================================
// step05_textured_box.fx
//
// Step 5 of the series: the spinning box from step 4 gets a texture.
// New in this step:
//   * a Texture2D and the SamplerState that reads it
//   * texture coordinates in the vertex
// The constants are grouped by how often the program changes them.
//=============================================================================

// Set once, when the camera is placed.
cbuffer cbCamera
{
    float4x4 mtxView;
};

// Set when the window changes size.
cbuffer cbLens
{
    float4x4 mtxProjection;
};

// Set for every box we draw.
cbuffer cbModel
{
    float4x4 mtxModel;
    float4   tint;          // multiplied into the texture colour
};

Texture2D    boxTexture;    // bound by the program before drawing
SamplerState boxSampler     // bilinear with mipmaps, repeating
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Wrap;
};

//-----------------------------------------------------------------------------
// What the input assembler hands the vertex shader
//-----------------------------------------------------------------------------
struct AppVertex
{
    float4 position : POSITION;     // w is 1 in the vertex buffer
    float2 uv       : TEXCOORD0;
};

// What the vertex shader hands the rasterizer
struct RasterVertex
{
    float4 position : SV_POSITION;
    float2 uv       : TEXCOORD0;
};

//-----------------------------------------------------------------------------
// Vertex shader: model -> world -> view -> clip, one step at a time
//-----------------------------------------------------------------------------
RasterVertex BoxVS(AppVertex v)
{
    RasterVertex r;
    float4 world = mul(v.position, mtxModel);
    float4 view  = mul(world, mtxView);
    r.position   = mul(view, mtxProjection);
    r.uv         = v.uv;      // passed through untouched
    return r;
}

//-----------------------------------------------------------------------------
// Pixel shader: look the colour up and tint it
//-----------------------------------------------------------------------------
float4 BoxPS(RasterVertex r) : SV_Target
{
    float4 texel = boxTexture.Sample(boxSampler, r.uv);
    return texel * tint;
}

//-----------------------------------------------------------------------------
// One technique, one pass: no geometry shader yet (that comes in step 9)
//-----------------------------------------------------------------------------
technique10 TexturedBox
{
    pass First
    {
        SetVertexShader(CompileShader(vs_4_0, BoxVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, BoxPS()));
    }
}
