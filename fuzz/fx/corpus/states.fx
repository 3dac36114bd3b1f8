DepthStencilState D { DepthEnable = TRUE; DepthWriteMask = ZERO; StencilEnable = TRUE;
    FrontFaceStencilPass = INCR; BackFaceStencilPass = DECR; BackFaceStencilFunc = ALWAYS; };
BlendState B { BlendEnable[0] = TRUE; SrcBlend = ONE; DestBlend = ONE; RenderTargetWriteMask[0] = 0x0F; };
RasterizerState R { CullMode = NONE; FillMode = WIREFRAME; DepthBias = 2; DepthClipEnable = FALSE; };
SamplerState S { Filter = MIN_MAG_MIP_LINEAR; AddressU = WRAP; BorderColor = float4(0, 0, 0, 1); };
