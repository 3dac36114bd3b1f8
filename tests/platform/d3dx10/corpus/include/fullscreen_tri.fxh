// One triangle that covers the viewport, made from SV_VertexID: no vertex
// buffer and no input layout needed.
#ifndef FULLSCREEN_TRI_FXH
#define FULLSCREEN_TRI_FXH

struct FullscreenVSOut {
    float4 pos : SV_Position;
    float2 uv  : TEXCOORD0;
};

FullscreenVSOut FullscreenTriangleVS(uint id : SV_VertexID)
{
    FullscreenVSOut o;
    o.uv  = float2((id << 1) & 2, id & 2);
    o.pos = float4(o.uv * float2(2, -2) + float2(-1, 1), 0, 1);
    return o;
}
#endif
