/*
 * Video output: converts decoded frames to RGB on the GPU.
 *  - I420 / YV12: three planes (Y full size, U and V at half size)
 *  - NV12: Y plane plus an interleaved UV plane
 * The frame is drawn as a textured quad; the player sets the colour matrix
 * from the stream's flags.
 */
#include "include/yuv_matrices.fxh"

Texture2D<float>  texY;
Texture2D<float>  texU;
Texture2D<float>  texV;
Texture2D<float2> texUV;

SamplerState bilinear {
  Filter = MIN_MAG_LINEAR_MIP_POINT;
  AddressU = CLAMP;
  AddressV = CLAMP;
};

cbuffer video_params {
  float4x4 transform;      // quad placement (letterbox, zoom)
  int      use_bt709;
  float    brightness;
  float    contrast;
  float    saturation;
  float4   crop;           // u0, v0, u1, v1
};

struct vs_in  { float2 pos : POSITION; float2 uv : TEXCOORD0; };
struct vs_out { float4 pos : SV_Position; float2 uv : TEXCOORD0; };

vs_out quad_vs(vs_in v) {
  vs_out o;
  o.pos = mul(float4(v.pos, 0.0, 1.0), transform);
  o.uv = lerp(crop.xy, crop.zw, v.uv);
  return o;
}

float3 to_rgb(float3 yuv) {
  yuv -= kYuvOffset;
  float3 rgb = use_bt709 ? mul(kBt709, yuv) : mul(kBt601, yuv);
  float luma = dot(rgb, float3(0.299, 0.587, 0.114));
  rgb = lerp(luma.xxx, rgb, saturation);
  return saturate((rgb - 0.5) * contrast + 0.5 + brightness);
}

float4 planar_ps(vs_out i) : SV_Target {
  float3 yuv;
  yuv.x = texY.Sample(bilinear, i.uv);
  yuv.y = texU.Sample(bilinear, i.uv);
  yuv.z = texV.Sample(bilinear, i.uv);
  return float4(to_rgb(yuv), 1.0);
}

float4 nv12_ps(vs_out i) : SV_Target {
  float3 yuv = float3(texY.Sample(bilinear, i.uv), texUV.Sample(bilinear, i.uv));
  return float4(to_rgb(yuv), 1.0);
}

technique10 i420 {
  pass p0 {
    SetVertexShader(CompileShader(vs_4_0, quad_vs()));
    SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, planar_ps()));
  }
}

technique10 nv12 {
  pass p0 {
    SetVertexShader(CompileShader(vs_4_0, quad_vs()));
    SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, nv12_ps()));
  }
}
