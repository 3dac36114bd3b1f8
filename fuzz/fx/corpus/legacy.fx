#line 12 "x.fx"
technique T { pass P { VertexShader = compile vs_2_0 VS(); } }
/* open