/*********************************************************************
  Particles kept in a vertex buffer. Each frame the Advance pass runs
  every particle through a geometry shader that ages and moves it and
  lets the emitter give birth to one new particle; the survivors are
  streamed out into the other buffer. The Draw pass then draws that
  buffer, each particle a small square.
*********************************************************************/

cbuffer cbFrame
{
    float Step = 1.0;      // time per frame
    float Lifetime = 2.5;  // a particle older than this dies
    float Size = 0.12;     // half the side of a drawn square
};

struct Particle
{
    float3 Position : POSITION;
    float3 Velocity : NORMAL;
    float Age : TIMER;
    uint Kind : TYPE;  // 0 the emitter, 1 a particle
};

struct DrawVertex
{
    float4 Position : SV_Position;
    float4 Colour : COLOR0;
};

DepthStencilState NoDepth
{
    DepthEnable = FALSE;
    DepthWriteMask = ZERO;
};

Particle VSPassThrough(Particle p)
{
    return p;
}

[maxvertexcount(2)]
void GSAdvance(point Particle input[1], inout PointStream<Particle> stream)
{
    Particle p = input[0];
    p.Age += Step;
    if (p.Kind == 0)
    {
        stream.Append(p);
        Particle born;
        born.Position = p.Position;
        born.Velocity = float3(0.25, 0.25, 0.0);
        born.Age = 0.0;
        born.Kind = 1;
        stream.Append(born);
    }
    else if (p.Age < Lifetime)
    {
        p.Position += p.Velocity * Step;
        stream.Append(p);
    }
}

GeometryShader gsAdvance = ConstructGSWithSO(CompileShader(gs_4_0, GSAdvance()),
                                             "POSITION.xyz; NORMAL.xyz; TIMER.x; TYPE.x");

Particle VSDraw(Particle p)
{
    return p;
}

[maxvertexcount(4)]
void GSSquare(point Particle input[1], inout TriangleStream<DrawVertex> stream)
{
    DrawVertex v;
    // The emitter white, particles red fading to green with age.
    float t = saturate(input[0].Age / Lifetime);
    v.Colour = input[0].Kind == 0 ? float4(1, 1, 1, 1) : float4(1 - t, t, 0, 1);
    float3 c = input[0].Position;
    v.Position = float4(c.x - Size, c.y - Size, 0.5, 1); stream.Append(v);
    v.Position = float4(c.x - Size, c.y + Size, 0.5, 1); stream.Append(v);
    v.Position = float4(c.x + Size, c.y - Size, 0.5, 1); stream.Append(v);
    v.Position = float4(c.x + Size, c.y + Size, 0.5, 1); stream.Append(v);
}

float4 PSDraw(DrawVertex v) : SV_Target
{
    return v.Colour;
}

technique10 Particles
{
    pass Advance
    {
        SetVertexShader(CompileShader(vs_4_0, VSPassThrough()));
        SetGeometryShader(gsAdvance);
        SetPixelShader(NULL);
        SetDepthStencilState(NoDepth, 0);
    }
    pass Draw
    {
        SetVertexShader(CompileShader(vs_4_0, VSDraw()));
        SetGeometryShader(CompileShader(gs_4_0, GSSquare()));
        SetPixelShader(CompileShader(ps_4_0, PSDraw()));
        SetDepthStencilState(NoDepth, 0);
    }
}

// The vertex stage streams out directly: positions moved by their velocity,
// with a gap where the velocity was.
Particle VSMove(Particle p)
{
    p.Position += p.Velocity * Step;
    return p;
}

technique10 MoveWithoutGeometryShader
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, VSMove()));
        SetGeometryShader(ConstructGSWithSO(CompileShader(vs_4_0, VSMove()), "POSITION.xyz; $SKIP.xyz; TIMER; TYPE"));
        SetPixelShader(NULL);
        SetDepthStencilState(NoDepth, 0);
    }
}
