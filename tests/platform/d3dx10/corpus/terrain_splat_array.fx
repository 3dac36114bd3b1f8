// ---------------------------------------------------------------------------
// Heightfield terrain.  Up to 8 ground layers live in one Texture2DArray; a
// pair of RGBA splat maps holds the eight layer weights.  The vertex shader
// displaces a flat grid from the height map.
// ---------------------------------------------------------------------------

Texture2D      tHeight;
Texture2D      tSplat0;
Texture2D      tSplat1;
Texture2DArray tLayers;

SamplerState sHeight { Filter = MIN_MAG_LINEAR_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
SamplerState sTiled  { Filter = ANISOTROPIC; MaxAnisotropy = 4; AddressU = Wrap; AddressV = Wrap; };

cbuffer Terrain
{
	float4x4 mViewProj;
	float3   vEye;
	float    fHeightScale;
	float2   vWorldSize;       // metres covered by the height map
	float    fLayerTiling;
	float    fFogDensity;
	float4   vFogColour;
	float3   vSunDir;
};

struct GridVertex
{
	float2 xz : POSITION;
};

struct TerrainPixel
{
	float4 hpos  : SV_POSITION;
	float2 uv    : TEXCOORD0;
	float3 wpos  : TEXCOORD1;
};

float SampleHeight(float2 uv)
{
	return tHeight.SampleLevel(sHeight, uv, 0).r * fHeightScale;
}

TerrainPixel vsTerrain(GridVertex v)
{
	TerrainPixel o;
	o.uv   = v.xz / vWorldSize;
	o.wpos = float3(v.xz.x, SampleHeight(o.uv), v.xz.y);
	o.hpos = mul(float4(o.wpos, 1), mViewProj);
	return o;
}

float3 GroundNormal(float2 uv)
{
	float2 d = 1.0 / vWorldSize;
	float hl = SampleHeight(uv - float2(d.x, 0));
	float hr = SampleHeight(uv + float2(d.x, 0));
	float hd = SampleHeight(uv - float2(0, d.y));
	float hu = SampleHeight(uv + float2(0, d.y));
	return normalize(float3(hl - hr, 2.0, hd - hu));
}

float4 psTerrain(TerrainPixel p) : SV_TARGET
{
	float4 w0 = tSplat0.Sample(sHeight, p.uv);
	float4 w1 = tSplat1.Sample(sHeight, p.uv);
	float weights[8] = { w0.x, w0.y, w0.z, w0.w, w1.x, w1.y, w1.z, w1.w };

	float2 tiled = p.uv * fLayerTiling;
	float3 albedo = 0;
	float  total = 0;
	[unroll]
	for (int layer = 0; layer < 8; ++layer)
	{
		albedo += tLayers.Sample(sTiled, float3(tiled, layer)).rgb * weights[layer];
		total  += weights[layer];
	}
	albedo /= max(total, 0.001);

	float ndl = saturate(dot(GroundNormal(p.uv), vSunDir));
	float3 lit = albedo * (0.25 + 0.75 * ndl);

	float dist = distance(vEye, p.wpos);
	float fog = 1 - exp(-dist * fFogDensity);
	return float4(lerp(lit, vFogColour.rgb, fog), 1);
}

// Wireframe overlay for the editor.
float4 psWire(TerrainPixel p) : SV_TARGET { return float4(0.1, 1.0, 0.1, 1.0); }

RasterizerState rsSolid { FillMode = Solid;     CullMode = Back; };
RasterizerState rsWire  { FillMode = Wireframe; CullMode = None; DepthBias = -8; SlopeScaledDepthBias = -1.0; };

technique10 Terrain
{
	pass Ground
	{
		SetVertexShader(CompileShader(vs_4_0, vsTerrain()));
		SetGeometryShader(NULL);
		SetPixelShader(CompileShader(ps_4_0, psTerrain()));
		SetRasterizerState(rsSolid);
	}
}

technique10 TerrainEditor
{
	pass Ground
	{
		SetVertexShader(CompileShader(vs_4_0, vsTerrain()));
		SetGeometryShader(NULL);
		SetPixelShader(CompileShader(ps_4_0, psTerrain()));
		SetRasterizerState(rsSolid);
	}
	pass Wire
	{
		SetVertexShader(CompileShader(vs_4_0, vsTerrain()));
		SetGeometryShader(NULL);
		SetPixelShader(CompileShader(ps_4_0, psWire()));
		SetRasterizerState(rsWire);
	}
}
