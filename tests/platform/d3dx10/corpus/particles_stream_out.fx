// Fountain of sparks simulated on the GPU.
//   Advance: one point per spark in, the updated sparks out through stream
//            output into the other of two vertex buffers; nothing is drawn.
//   Render : the buffer just written, drawn with DrawAuto, each spark
//            widened into a quad by the geometry shader.
// One point of kind KIND_SOURCE stays in the buffer and spawns the sparks.

#define KIND_SOURCE 0
#define KIND_SPARK  1
#define SPAWN_PER_STEP 3

cbuffer Step
{
    float  dt;
    float  clock;
    float3 nozzle;
    float  spawnInterval = 0.05;
    float  lifespan = 2.5;
    float3 pull = { 0.0, -6.0, 0.0 };
};

cbuffer Camera
{
    float4x4 worldToView;
    float4x4 viewToClip;
    float    halfWidth = 0.08;
};

Texture1D    NoiseLUT;      // random unit-ish vectors in rgb
Texture2D    SparkImage;
SamplerState Repeat { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Wrap; };

struct Spark
{
    float3 Position : POSITION;
    float3 Velocity : VELOCITY;
    float  Timer    : TIMER;
    uint   Kind     : KIND;
};

Spark KeepVS(Spark s)
{
    return s;
}

[maxvertexcount(4)]     // SPAWN_PER_STEP sparks and the source
void AdvanceGS(point Spark sparks[1], inout PointStream<Spark> result)
{
    Spark s = sparks[0];
    s.Timer += dt;
    if (s.Kind == KIND_SOURCE)
    {
        if (s.Timer >= spawnInterval)
        {
            for (int k = 0; k < SPAWN_PER_STEP; ++k)
            {
                float3 jitter = NoiseLUT.SampleLevel(Repeat, frac(clock * 0.37 + k * 0.21), 0).rgb - 0.5;
                Spark born;
                born.Position = nozzle;
                born.Velocity = float3(0, 5, 0) + jitter * 2.0;
                born.Timer    = 0;
                born.Kind     = KIND_SPARK;
                result.Append(born);
            }
            s.Timer = 0;
        }
        result.Append(s);   // the source always survives
    }
    else if (s.Timer < lifespan)
    {
        s.Velocity += pull * dt;
        s.Position += s.Velocity * dt;
        result.Append(s);
    }
}

GeometryShader AdvanceWithSO = ConstructGSWithSO(CompileShader(gs_4_0, AdvanceGS()),
                                                 "POSITION.xyz; VELOCITY.xyz; TIMER.x; KIND.x");

struct SparkView
{
    float4 Centre : POSITION;
    float  Glow   : GLOW;
};

struct SparkPixel
{
    float4 Clip : SV_Position;
    float2 UV   : TEXCOORD0;
    float  Glow : GLOW;
};

SparkView ToViewVS(Spark s)
{
    SparkView v;
    v.Centre = mul(float4(s.Position, 1), worldToView);
    v.Glow   = s.Kind == KIND_SPARK ? saturate(1 - s.Timer / lifespan) : 0;
    return v;
}

[maxvertexcount(4)]
void WidenGS(point SparkView v[1], inout TriangleStream<SparkPixel> quad)
{
    if (v[0].Glow <= 0)
        return;
    for (uint c = 0; c < 4; ++c)
    {
        float2 corner = float2(c & 1, c >> 1);
        SparkPixel p;
        p.Clip = mul(v[0].Centre + float4((corner * 2 - 1) * halfWidth, 0, 0), viewToClip);
        p.UV   = corner;
        p.Glow = v[0].Glow;
        quad.Append(p);
    }
}

float4 SparkPS(SparkPixel p) : SV_Target
{
    return SparkImage.Sample(Repeat, p.UV) * float4(1.0, 0.7, 0.3, 1.0) * p.Glow;
}

DepthStencilState DepthOff      { DepthEnable = FALSE; DepthWriteMask = ZERO; };
DepthStencilState DepthTestOnly { DepthEnable = TRUE;  DepthWriteMask = ZERO; DepthFunc = LESS; };
BlendState        AddBlend      { BlendEnable[0] = TRUE; SrcBlend = ONE; DestBlend = ONE; BlendOp = ADD; };

technique10 Advance
{
    pass Simulate
    {
        SetVertexShader(CompileShader(vs_4_0, KeepVS()));
        SetGeometryShader(AdvanceWithSO);
        SetPixelShader(NULL);
        SetDepthStencilState(DepthOff, 0);
    }
}

technique10 Render
{
    pass Sprites
    {
        SetVertexShader(CompileShader(vs_4_0, ToViewVS()));
        SetGeometryShader(CompileShader(gs_4_0, WidenGS()));
        SetPixelShader(CompileShader(ps_4_0, SparkPS()));
        SetBlendState(AddBlend, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
        SetDepthStencilState(DepthTestOnly, 0);
    }
}
