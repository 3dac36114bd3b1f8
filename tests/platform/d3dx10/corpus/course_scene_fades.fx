//--------------------------------------------------------------------------------------
// Scene shading for the week 9 lab: a fade to the fog colour through the blend
// factor, and a stencil layer chosen per object. The pass arguments are worked
// out from the variables every time the pass is applied.
//--------------------------------------------------------------------------------------

matrix g_mWorldViewProj;
float4 g_FogColour = float4( 0.6f, 0.65f, 0.7f, 1.0f );
float  g_Fade      = 0.0f;       // 0: the object, 1: all fog
uint   g_Layer     = 1;
bool   g_Selected  = false;

struct VS_IN  { float3 Pos : POSITION; float3 Norm : NORMAL; };
struct VS_OUT { float4 Pos : SV_POSITION; float3 Norm : TEXCOORD0; };

VS_OUT SceneVS( VS_IN input )
{
    VS_OUT output;
    output.Pos  = mul( float4( input.Pos, 1.0f ), g_mWorldViewProj );
    output.Norm = input.Norm;
    return output;
}

float4 ScenePS( VS_OUT input ) : SV_Target
{
    float ndotl = saturate( dot( normalize( input.Norm ), float3( 0, 1, 0 ) ) );
    return float4( ndotl.xxx, 1.0f );
}

BlendState FadeBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = BLEND_FACTOR;
    DestBlend = INV_BLEND_FACTOR;
    BlendOp = ADD;
};

DepthStencilState MarkLayer
{
    DepthEnable = TRUE;
    StencilEnable = TRUE;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilPass = REPLACE;
};

technique10 FadedScene
{
    pass P0
    {
        SetVertexShader( CompileShader( vs_4_0, SceneVS() ) );
        SetGeometryShader( NULL );
        SetPixelShader( CompileShader( ps_4_0, ScenePS() ) );
        SetBlendState( FadeBlend, float4( g_FogColour.r, g_FogColour.g, g_FogColour.b, 1 ) * (1 - g_Fade), 0xFFFFFFFF );
        SetDepthStencilState( MarkLayer, g_Selected ? 0x80 | g_Layer : g_Layer );
    }
}

technique10 Tinted
{
    pass P0
    {
        SetVertexShader( CompileShader( vs_4_0, SceneVS() ) );
        SetGeometryShader( NULL );
        SetPixelShader( CompileShader( ps_4_0, ScenePS() ) );
        SetBlendState( FadeBlend, lerp( g_FogColour, float4( 1, 1, 1, 1 ), saturate( g_Fade ) ), 0xFFFFFFFF );
        SetDepthStencilState( MarkLayer, 2 * g_Layer + 1 );
    }
}
