// Shared quad technique for the tool passes; the file ends without a line end.
technique10 ToolQuad
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, ToolVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ToolPS()));
    }
}