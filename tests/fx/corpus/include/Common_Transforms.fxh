// Shared by the corpus effects: the usual matrices and the vertex structs.
#ifndef COMMON_TRANSFORMS_FXH
#define COMMON_TRANSFORMS_FXH

float4x4 WorldViewProj : WORLDVIEWPROJECTION < string UIWidget = "None"; >;
float4x4 World : WORLD < string UIWidget = "None"; >;
uniform float4x4 WorldIT : WORLDINVERSETRANSPOSE;

struct AppVertex {
    float3 Position : POSITION;
    float3 Normal : NORMAL;
    float2 UV : TEXCOORD0;
};

struct VertexOut {
    float4 HPos : POSITION;
    float2 UV : TEXCOORD0;
    float3 N : TEXCOORD1;
};

#endif
