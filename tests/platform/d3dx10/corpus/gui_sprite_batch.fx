//=============================================================================
// UI sprite batch.  Screen-space quads in pixels, a texture atlas, vertex
// colour and a font mode that reads coverage from the alpha channel.
//=============================================================================

float2    ScreenSize = float2(1024.0f, 768.0f);
Texture2D Atlas;

SamplerState AtlasSampler
{
	Filter   = MIN_MAG_MIP_POINT;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

struct SPRITE_VERTEX
{
	float2 Position : POSITION;     // pixels, origin top left
	float2 TexCoord : TEXCOORD0;
	float4 Color    : COLOR0;
};

struct SPRITE_PIXEL
{
	float4 Position : SV_POSITION;
	float2 TexCoord : TEXCOORD0;
	float4 Color    : COLOR0;
};

SPRITE_PIXEL SpriteVS(SPRITE_VERTEX In)
{
	SPRITE_PIXEL Out;
	float2 ndc = In.Position / ScreenSize * 2.0f - 1.0f;
	Out.Position = float4(ndc.x, -ndc.y, 0.0f, 1.0f);
	Out.TexCoord = In.TexCoord;
	Out.Color    = In.Color;
	return Out;
}

float4 SpritePS(SPRITE_PIXEL In) : SV_TARGET
{
	return Atlas.Sample(AtlasSampler, In.TexCoord) * In.Color;
}

float4 TextPS(SPRITE_PIXEL In) : SV_TARGET
{
	float coverage = Atlas.Sample(AtlasSampler, In.TexCoord).a;
	clip(coverage - 0.01f);
	return float4(In.Color.rgb, In.Color.a * coverage);
}

float4 SolidPS(SPRITE_PIXEL In) : SV_TARGET
{
	return In.Color;
}

BlendState AlphaBlending
{
	AlphaToCoverageEnable    = FALSE;
	BlendEnable[0]           = TRUE;
	SrcBlend                 = SRC_ALPHA;
	DestBlend                = INV_SRC_ALPHA;
	BlendOp                  = ADD;
	SrcBlendAlpha            = ONE;
	DestBlendAlpha           = INV_SRC_ALPHA;
	BlendOpAlpha             = ADD;
	RenderTargetWriteMask[0] = 0x0F;
};

DepthStencilState NoDepthTest
{
	DepthEnable    = FALSE;
	DepthWriteMask = ZERO;
};

RasterizerState ScissorRect
{
	CullMode      = NONE;
	ScissorEnable = TRUE;
};

technique10 Sprite
{
	pass P0
	{
		SetVertexShader(CompileShader(vs_4_0, SpriteVS()));
		SetGeometryShader(NULL);
		SetPixelShader(CompileShader(ps_4_0, SpritePS()));
		SetBlendState(AlphaBlending, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
		SetDepthStencilState(NoDepthTest, 0);
		SetRasterizerState(ScissorRect);
	}
}

technique10 Text
{
	pass P0
	{
		SetVertexShader(CompileShader(vs_4_0, SpriteVS()));
		SetGeometryShader(NULL);
		SetPixelShader(CompileShader(ps_4_0, TextPS()));
		SetBlendState(AlphaBlending, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
		SetDepthStencilState(NoDepthTest, 0);
		SetRasterizerState(ScissorRect);
	}
}

technique10 Solid
{
	pass P0
	{
		SetVertexShader(CompileShader(vs_4_0, SpriteVS()));
		SetGeometryShader(NULL);
		SetPixelShader(CompileShader(ps_4_0, SolidPS()));
		SetBlendState(AlphaBlending, float4(0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFF);
		SetDepthStencilState(NoDepthTest, 0);
		SetRasterizerState(ScissorRect);
	}
}
