// Editor gizmo shading. The technique lives in a shared header, included
// on the last line, which (as saved by the editor) has no line end.
float4 g_GizmoColour = float4(1, 0.8, 0, 1);
float4x4 g_GizmoWVP;

float4 ToolVS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), g_GizmoWVP); }
float4 ToolPS() : SV_Target { return g_GizmoColour; }

#include "include/tool_quad_technique.fxh"