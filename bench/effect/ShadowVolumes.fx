// A shadow-volume effect of the kind Korvane loads: ambient pass, shadow
// volumes extruded by a geometry shader from triangles with adjacency and
// counted in the stencil, and a lit pass where the stencil is zero.

float4x4 ProjectionMatrix;  // world x view x projection
float4x4 ViewMatrix;        // view x projection
float4x4 WorldMatrix;
float4 LightPosition;
float4 LightColour;
float4 AmbientLighting;
float ShadowExtrusionAmount;
float ShadowExtrusionBias;
Texture2D DiffuseTexture;

SamplerState DiffuseSampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = WRAP; AddressV = WRAP; };

struct VSInput {
    float3 Position : POSITION;
    float3 Normal : NORMAL;
    float2 Texture : TEXTURE;
};

struct PSInput {
    float4 Position : SV_Position;
    float2 Texture : TEXCOORD0;
    float3 WorldPosition : TEXCOORD1;
    float3 Normal : TEXCOORD2;
};

struct ShadowVertex {
    float4 WorldPosition : TEXCOORD0;
    float3 Normal : TEXCOORD1;
};

struct ShadowOutput {
    float4 Position : SV_Position;
};

PSInput SceneVS(VSInput input) {
    PSInput output;
    output.Position = mul(float4(input.Position, 1), ProjectionMatrix);
    output.Texture = input.Texture;
    output.WorldPosition = mul(float4(input.Position, 1), WorldMatrix).xyz;
    output.Normal = normalize(mul(input.Normal, (float3x3)WorldMatrix));
    return output;
}

float4 AmbientPS(PSInput input) : SV_Target {
    return DiffuseTexture.Sample(DiffuseSampler, input.Texture) * AmbientLighting;
}

float4 LitPS(PSInput input) : SV_Target {
    float3 toLight = LightPosition.xyz - input.WorldPosition;
    float distanceSquared = dot(toLight, toLight);
    float diffuse = saturate(dot(normalize(input.Normal), toLight * rsqrt(distanceSquared)));
    float4 albedo = DiffuseTexture.Sample(DiffuseSampler, input.Texture);
    return albedo * LightColour * diffuse / (1 + 0.05 * distanceSquared);
}

ShadowVertex ShadowVS(VSInput input) {
    ShadowVertex output;
    output.WorldPosition = mul(float4(input.Position, 1), WorldMatrix);
    output.Normal = mul(input.Normal, (float3x3)WorldMatrix);
    return output;
}

bool FacesLight(float3 a, float3 b, float3 c) {
    float3 n = cross(b - a, c - a);
    return dot(n, LightPosition.xyz - a) > 0;
}

void ExtrudeEdge(float3 a, float3 b, inout TriangleStream<ShadowOutput> stream) {
    float3 awayA = normalize(a - LightPosition.xyz);
    float3 awayB = normalize(b - LightPosition.xyz);
    ShadowOutput o;
    o.Position = mul(float4(a + awayA * ShadowExtrusionBias, 1), ViewMatrix);
    stream.Append(o);
    o.Position = mul(float4(a + awayA * ShadowExtrusionAmount, 1), ViewMatrix);
    stream.Append(o);
    o.Position = mul(float4(b + awayB * ShadowExtrusionBias, 1), ViewMatrix);
    stream.Append(o);
    o.Position = mul(float4(b + awayB * ShadowExtrusionAmount, 1), ViewMatrix);
    stream.Append(o);
    stream.RestartStrip();
}

// Silhouette edges (light-facing triangle, neighbour facing away) become
// quads; the triangle itself caps the volume at both ends.
[maxvertexcount(18)]
void ShadowGS(triangleadj ShadowVertex v[6], inout TriangleStream<ShadowOutput> stream) {
    float3 p0 = v[0].WorldPosition.xyz, p2 = v[2].WorldPosition.xyz, p4 = v[4].WorldPosition.xyz;
    if (!FacesLight(p0, p2, p4)) return;
    if (!FacesLight(p0, v[1].WorldPosition.xyz, p2)) ExtrudeEdge(p0, p2, stream);
    if (!FacesLight(p2, v[3].WorldPosition.xyz, p4)) ExtrudeEdge(p2, p4, stream);
    if (!FacesLight(p4, v[5].WorldPosition.xyz, p0)) ExtrudeEdge(p4, p0, stream);
    ShadowOutput o;
    o.Position = mul(float4(p0 + normalize(p0 - LightPosition.xyz) * ShadowExtrusionBias, 1), ViewMatrix);
    stream.Append(o);
    o.Position = mul(float4(p2 + normalize(p2 - LightPosition.xyz) * ShadowExtrusionBias, 1), ViewMatrix);
    stream.Append(o);
    o.Position = mul(float4(p4 + normalize(p4 - LightPosition.xyz) * ShadowExtrusionBias, 1), ViewMatrix);
    stream.Append(o);
    stream.RestartStrip();
    o.Position = mul(float4(p0 + normalize(p0 - LightPosition.xyz) * ShadowExtrusionAmount, 1), ViewMatrix);
    stream.Append(o);
    o.Position = mul(float4(p4 + normalize(p4 - LightPosition.xyz) * ShadowExtrusionAmount, 1), ViewMatrix);
    stream.Append(o);
    o.Position = mul(float4(p2 + normalize(p2 - LightPosition.xyz) * ShadowExtrusionAmount, 1), ViewMatrix);
    stream.Append(o);
    stream.RestartStrip();
}

float4 ShadowPS() : SV_Target { return float4(0, 0, 0, 0); }

DepthStencilState DepthLess { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = LESS; };
DepthStencilState CountVolumes {
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS;
    StencilEnable = TRUE;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilDepthFail = KEEP;
    FrontFaceStencilPass = INCR;
    BackFaceStencilFunc = ALWAYS;
    BackFaceStencilDepthFail = KEEP;
    BackFaceStencilPass = DECR;
};
DepthStencilState OutsideShadow {
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
    StencilEnable = TRUE;
    FrontFaceStencilFunc = EQUAL;
    BackFaceStencilFunc = EQUAL;
};
BlendState NoBlending { BlendEnable[0] = FALSE; };
BlendState NoColourWrites { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0; };
BlendState AddLight { BlendEnable[0] = TRUE; SrcBlend = ONE; DestBlend = ONE; BlendOp = ADD; };
RasterizerState CullBack { CullMode = BACK; };
RasterizerState CullNone { CullMode = NONE; };

technique10 RenderWithAmbientLighting {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, SceneVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, AmbientPS()));
        SetDepthStencilState(DepthLess, 0);
        SetBlendState(NoBlending, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(CullBack);
    }
}

technique10 RenderSceneWithShadow {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, ShadowVS()));
        SetGeometryShader(CompileShader(gs_4_0, ShadowGS()));
        SetPixelShader(CompileShader(ps_4_0, ShadowPS()));
        SetDepthStencilState(CountVolumes, 0);
        SetBlendState(NoColourWrites, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(CullNone);
    }
}

technique10 RenderLitEnvironment {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, SceneVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, LitPS()));
        SetDepthStencilState(OutsideShadow, 0);
        SetBlendState(AddLight, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(CullBack);
    }
}
