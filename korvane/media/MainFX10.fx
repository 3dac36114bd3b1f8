//-----------------------------------------------------------------------------
// MainFX10.fx: the three passes of the shadowed scene.
//
//   RenderWithAmbientLighting  the textured scene, ambient light only; fills depth
//   RenderSceneWithShadow      the model's shadow volume, counted in the stencil
//                              (depth-fail: correct with the eye inside a volume)
//   RenderLitEnvironment       adds the point light wherever the stencil is zero
//
// Matrices are row-vector matrices: a point is transformed as mul(p, M).
//-----------------------------------------------------------------------------

float4x4 ProjectionMatrix;      // world x view x projection of the object drawn
float4x4 ViewMatrix;            // view x projection of the viewer
float4x4 WorldMatrix;           // world matrix of the object drawn
Texture2D DiffuseTexture;
float4 LightPosition;           // world space, w = 1
float4 LightColour;             // intensities above 1, attenuated by distance
float4 AmbientLighting;
float ShadowExtrusionAmount;    // how far a silhouette is pushed away from the light
float ShadowExtrusionBias;      // how far the volume starts behind the lit surface

SamplerState DiffuseSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct VSInput
{
    float3 Position : POSITION;
    float3 Normal   : NORMAL;
    float2 TexCoord : TEXTURE;
};

struct VSSceneOutput
{
    float4 Position      : SV_Position;
    float3 WorldPosition : WORLDPOS;
    float3 Normal        : NORMAL;
    float2 TexCoord      : TEXTURE;
};

struct VSShadowOutput
{
    float3 WorldPosition : WORLDPOS;
};

struct GSShadowOutput
{
    float4 Position : SV_Position;
};

//-----------------------------------------------------------------------------
// Pipeline states. The program sets none, so every pass names all three.
//-----------------------------------------------------------------------------

// D3D's rasterizer: clockwise is front, back faces culled. The room is
// wound to face its inside, the model to face its outside.
RasterizerState SceneRasterizer
{
    FillMode = Solid;
    CullMode = Back;
    FrontCounterClockwise = FALSE;
    DepthClipEnable = TRUE;
};

// Both sides of the volume are counted, and its far cap is clamped to the far
// plane instead of being clipped away, which would break the count.
RasterizerState ShadowVolumeRasterizer
{
    FillMode = Solid;
    CullMode = None;
    FrontCounterClockwise = FALSE;
    DepthClipEnable = FALSE;
};

DepthStencilState DepthWrite
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS;
    StencilEnable = FALSE;
};

// Depth-fail counting: a volume face behind the visible surface counts one
// in (back face) or one out (front face). A point ends non-zero if it lies
// inside a volume, wherever the eye is.
DepthStencilState ShadowVolumeCount
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS;
    StencilEnable = TRUE;
    StencilReadMask = 0xFF;
    StencilWriteMask = 0xFF;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilPass = KEEP;
    FrontFaceStencilFail = KEEP;
    FrontFaceStencilDepthFail = DECR;
    BackFaceStencilFunc = ALWAYS;
    BackFaceStencilPass = KEEP;
    BackFaceStencilFail = KEEP;
    BackFaceStencilDepthFail = INCR;
};

// Only where no volume is counted, and only on the surfaces the ambient pass
// left in the depth buffer.
DepthStencilState LitWhereUnshadowed
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
    StencilEnable = TRUE;
    StencilReadMask = 0xFF;
    StencilWriteMask = 0x00;
    FrontFaceStencilFunc = EQUAL;
    FrontFaceStencilPass = KEEP;
    FrontFaceStencilFail = KEEP;
    FrontFaceStencilDepthFail = KEEP;
    BackFaceStencilFunc = EQUAL;
    BackFaceStencilPass = KEEP;
    BackFaceStencilFail = KEEP;
    BackFaceStencilDepthFail = KEEP;
};

BlendState NoBlending
{
    BlendEnable[0] = FALSE;
    RenderTargetWriteMask[0] = 0x0F;
};

BlendState NoColourWrites
{
    BlendEnable[0] = FALSE;
    RenderTargetWriteMask[0] = 0x00;
};

BlendState AddLight
{
    BlendEnable[0] = TRUE;
    SrcBlend = ONE;
    DestBlend = ONE;
    BlendOp = ADD;
    SrcBlendAlpha = ONE;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
    RenderTargetWriteMask[0] = 0x0F;
};

//-----------------------------------------------------------------------------
// Ambient and lit passes
//-----------------------------------------------------------------------------

// One vertex shader for both passes, so the lit pass meets the ambient
// pass's depth exactly.
VSSceneOutput VSScene(VSInput input)
{
    VSSceneOutput output;
    float4 position = float4(input.Position, 1.0f);
    output.Position = mul(position, ProjectionMatrix);
    output.WorldPosition = mul(position, WorldMatrix).xyz;
    output.Normal = mul(input.Normal, (float3x3)WorldMatrix);
    output.TexCoord = input.TexCoord;
    return output;
}

float4 PSAmbient(VSSceneOutput input) : SV_Target
{
    return AmbientLighting * DiffuseTexture.Sample(DiffuseSampler, input.TexCoord);
}

float4 PSLit(VSSceneOutput input) : SV_Target
{
    float3 toLight = LightPosition.xyz - input.WorldPosition;
    float lightDistance = length(toLight);
    float3 normal = normalize(input.Normal);
    float diffuse = saturate(dot(normal, toLight / lightDistance));
    // The light's colour is an intensity at unit distance; fall off with the
    // square of the distance, softened near the light.
    float attenuation = 1.0f / (1.0f + 0.2f * lightDistance * lightDistance);
    float3 texel = DiffuseTexture.Sample(DiffuseSampler, input.TexCoord).rgb;
    return float4(LightColour.rgb * (diffuse * attenuation) * texel, 0.0f);
}

//-----------------------------------------------------------------------------
// Shadow volume
//-----------------------------------------------------------------------------

VSShadowOutput VSShadow(VSInput input)
{
    VSShadowOutput output;
    output.WorldPosition = mul(float4(input.Position, 1.0f), WorldMatrix).xyz;
    return output;
}

bool PrecedesLexically(float3 a, float3 b)
{
    return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z)));
}

// Whether triangle (a, b, c), clockwise seen from its front, faces the light.
// It is first turned to start at its lexically smallest corner, so a triangle
// reached as a neighbour gets the same answer, bit for bit, as when it is
// drawn itself: an edge is then a silhouette from exactly one side, and the
// volume has neither cracks nor doubled walls. A degenerate triangle faces
// nothing, and neither does a triangle's own mirror image, which is what an
// open edge's adjacency (the triangle's own opposite corner) describes; both
// make the edge a silhouette.
bool FacesLight(float3 a, float3 b, float3 c)
{
    if (PrecedesLexically(b, a) && PrecedesLexically(b, c))
    {
        float3 t = a; a = b; b = c; c = t;
    }
    else if (PrecedesLexically(c, a) && PrecedesLexically(c, b))
    {
        float3 t = c; c = b; b = a; a = t;
    }
    return dot(cross(b - a, c - a), LightPosition.xyz - a) > 0.0f;
}

// Start of the volume: just behind the lit surface, so the surface itself
// does not fight with the front cap.
float3 NearPoint(float3 p)
{
    return p + normalize(p - LightPosition.xyz) * ShadowExtrusionBias;
}

float3 FarPoint(float3 p)
{
    return p + normalize(p - LightPosition.xyz) * ShadowExtrusionAmount;
}

GSShadowOutput VolumeVertex(float3 p)
{
    GSShadowOutput output;
    output.Position = mul(float4(p, 1.0f), ViewMatrix);
    return output;
}

// Every light-facing triangle gives its share of a closed volume, its faces
// pointing out of the volume: the triangle itself as the front cap, its
// image pushed away from the light, reversed, as the back cap, and a wall
// over each edge whose neighbour faces away from the light.
[maxvertexcount(18)]
void GSShadow(triangleadj VSShadowOutput input[6], inout TriangleStream<GSShadowOutput> stream)
{
    float3 corner[3] = { input[0].WorldPosition, input[2].WorldPosition, input[4].WorldPosition };
    float3 across[3] = { input[1].WorldPosition, input[3].WorldPosition, input[5].WorldPosition };

    if (!FacesLight(corner[0], corner[1], corner[2]))
        return;

    float3 nearPoint[3];
    float3 farPoint[3];
    for (int i = 0; i < 3; ++i)
    {
        nearPoint[i] = NearPoint(corner[i]);
        farPoint[i] = FarPoint(corner[i]);
    }

    for (int edge = 0; edge < 3; ++edge)
    {
        int a = edge;
        int b = (edge + 1) % 3;
        // The neighbour over edge a-b runs a, across, b in its own winding.
        if (!FacesLight(corner[a], across[edge], corner[b]))
        {
            // The wall runs the edge as b to a, opposite to the front cap.
            stream.Append(VolumeVertex(nearPoint[b]));
            stream.Append(VolumeVertex(nearPoint[a]));
            stream.Append(VolumeVertex(farPoint[b]));
            stream.Append(VolumeVertex(farPoint[a]));
            stream.RestartStrip();
        }
    }

    stream.Append(VolumeVertex(nearPoint[0]));
    stream.Append(VolumeVertex(nearPoint[1]));
    stream.Append(VolumeVertex(nearPoint[2]));
    stream.RestartStrip();

    stream.Append(VolumeVertex(farPoint[0]));
    stream.Append(VolumeVertex(farPoint[2]));
    stream.Append(VolumeVertex(farPoint[1]));
    stream.RestartStrip();
}

//-----------------------------------------------------------------------------
// Techniques
//-----------------------------------------------------------------------------

technique10 RenderWithAmbientLighting
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, VSScene()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PSAmbient()));
        SetRasterizerState(SceneRasterizer);
        SetDepthStencilState(DepthWrite, 0);
        SetBlendState(NoBlending, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
    }
}

technique10 RenderSceneWithShadow
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, VSShadow()));
        SetGeometryShader(CompileShader(gs_4_0, GSShadow()));
        SetPixelShader(NULL);
        SetRasterizerState(ShadowVolumeRasterizer);
        SetDepthStencilState(ShadowVolumeCount, 0);
        SetBlendState(NoColourWrites, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
    }
}

technique10 RenderLitEnvironment
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, VSScene()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PSLit()));
        SetRasterizerState(SceneRasterizer);
        SetDepthStencilState(LitWhereUnshadowed, 0);
        SetBlendState(AddLight, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
    }
}
