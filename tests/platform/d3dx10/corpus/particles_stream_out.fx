// GPU particle system: the simulation runs in a geometry shader whose
// output is streamed back into a vertex buffer (ping-pong), then the same
// buffer is drawn as point sprites with DrawAuto.

cbuffer cbSim
{
    float  gDeltaTime;
    float  gGlobalTime;
    float3 gEmitterPos;
    float3 gGravity = float3(0, -9.8, 0);
    float  gLifeTime = 3.0;
};

cbuffer cbDraw
{
    float4x4 gView;
    float4x4 gProj;
    float    gSize = 0.25;
};

Texture2D    gSpriteTex;
Texture1D    gRandomTex;
SamplerState gLinear { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Wrap; };

#define PT_EMITTER 0
#define PT_SPARK   1

struct Particle
{
    float3 Pos  : POSITION;
    float3 Vel  : VELOCITY;
    float  Age  : AGE;
    uint   Type : TYPE;
};

Particle PassThroughVS(Particle p) { return p; }

float3 RandomDir(float offset)
{
    return normalize(gRandomTex.SampleLevel(gLinear, gGlobalTime + offset, 0).xyz * 2 - 1);
}

[maxvertexcount(2)]
void SimulateGS(point Particle gin[1], inout PointStream<Particle> ptStream)
{
    Particle p = gin[0];
    p.Age += gDeltaTime;
    if (p.Type == PT_EMITTER)
    {
        if (p.Age > 0.02)
        {
            Particle spark;
            spark.Pos  = gEmitterPos;
            spark.Vel  = RandomDir(0) * 4.0;
            spark.Age  = 0;
            spark.Type = PT_SPARK;
            ptStream.Append(spark);
            p.Age = 0;
        }
        ptStream.Append(p);
    }
    else if (p.Age < gLifeTime)
    {
        p.Vel += gGravity * gDeltaTime;
        p.Pos += p.Vel * gDeltaTime;
        ptStream.Append(p);
    }
}

GeometryShader gsStreamOut = ConstructGSWithSO(CompileShader(gs_4_0, SimulateGS()),
                                               "POSITION.xyz; VELOCITY.xyz; AGE.x; TYPE.x");

struct SpriteIn  { float4 ViewPos : POSITION; float Fade : FADE; };
struct SpriteOut { float4 Pos : SV_Position; float2 UV : TEXCOORD0; float Fade : FADE; };

SpriteIn DrawVS(Particle p)
{
    SpriteIn o;
    o.ViewPos = mul(float4(p.Pos, 1), gView);
    o.Fade = p.Type == PT_SPARK ? 1 - p.Age / gLifeTime : 0;
    return o;
}

[maxvertexcount(4)]
void DrawGS(point SpriteIn gin[1], inout TriangleStream<SpriteOut> stream)
{
    if (gin[0].Fade <= 0) return;
    [unroll]
    for (int i = 0; i < 4; ++i)
    {
        float2 c = float2(i & 1, i >> 1);
        SpriteOut v;
        v.Pos  = mul(gin[0].ViewPos + float4((c * 2 - 1) * gSize, 0, 0), gProj);
        v.UV   = c;
        v.Fade = gin[0].Fade;
        stream.Append(v);
    }
}

float4 DrawPS(SpriteOut i) : SV_Target
{
    return gSpriteTex.Sample(gLinear, i.UV) * i.Fade;
}

DepthStencilState DisableDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
DepthStencilState NoDepthWrites { DepthEnable = TRUE; DepthWriteMask = ZERO; };
BlendState AdditiveBlending { BlendEnable[0] = TRUE; SrcBlend = ONE; DestBlend = ONE; };

technique10 StreamOutTech
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, PassThroughVS()));
        SetGeometryShader(gsStreamOut);
        SetPixelShader(NULL);
        SetDepthStencilState(DisableDepth, 0);
    }
}

technique10 DrawTech
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, DrawVS()));
        SetGeometryShader(CompileShader(gs_4_0, DrawGS()));
        SetPixelShader(CompileShader(ps_4_0, DrawPS()));
        SetBlendState(AdditiveBlending, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
        SetDepthStencilState(NoDepthWrites, 0);
    }
}
