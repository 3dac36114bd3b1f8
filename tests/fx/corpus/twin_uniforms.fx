// Lamp-lit texture, shaders taking the matrices, lamp and sampler as
// uniform parameters, with the Direct3D 9 twin technique after it.
float4x4 WorldViewProjXf : WorldViewProjection < string UIWidget="None"; >;
float3 Lamp0Pos : Position < string Object = "PointLight0"; string UIName =  "Lamp 0 Position"; string Space = "World"; > = {-0.5f,2.0f,1.25f};
texture ColorTexture : DIFFUSE < string ResourceName = "default_color.dds"; string UIName =  "Diffuse Texture"; string ResourceType = "2D"; >;
sampler2D ColorSampler = sampler_state {
    Texture = <ColorTexture>;
#if DIRECT3D_VERSION >= 0xa00
    Filter = MIN_MAG_MIP_LINEAR;
#else
    MinFilter = Linear; MipFilter = Linear; MagFilter = Linear;
#endif
    AddressU = Wrap; AddressV = Wrap;
};
struct appdata { float3 Position : POSITION; float4 UV : TEXCOORD0; float4 Normal : NORMAL; };
struct vertexOutput { float4 HPosition : POSITION; float2 UV : TEXCOORD0; float3 LightVec : TEXCOORD1; };
vertexOutput std_VS(appdata IN, uniform float4x4 WvpXf, uniform float3 LampPos) {
    vertexOutput OUT = (vertexOutput)0;
    float4 Po = float4(IN.Position.xyz, 1);
    OUT.LightVec = LampPos - Po.xyz;
    OUT.UV = IN.UV.xy;
    OUT.HPosition = mul(Po, WvpXf);
    return OUT;
}
float4 std_PS(vertexOutput IN, uniform float3 LampColor, uniform sampler2D ColorSampler) : COLOR {
    float3 d = tex2D(ColorSampler, IN.UV).rgb * LampColor * saturate(normalize(IN.LightVec).y);
    return float4(d, 1);
}
technique10 Main10 < string Script = "Pass=p0;"; > {
    pass p0 < string Script = "Draw=geometry;"; > {
        SetVertexShader( CompileShader( vs_4_0, std_VS(WorldViewProjXf, Lamp0Pos) ) );
        SetGeometryShader( NULL );
        SetPixelShader( CompileShader( ps_4_0, std_PS(float3(1,1,1), ColorSampler) ) );
    }
}
technique Main < string Script = "Pass=p0;"; > {
    pass p0 < string Script = "Draw=geometry;"; > {
        VertexShader = compile vs_3_0 std_VS(WorldViewProjXf, Lamp0Pos);
        ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; AlphaBlendEnable = false; CullMode = None;
        PixelShader = compile ps_3_0 std_PS(float3(1,1,1), ColorSampler);
    }
}
