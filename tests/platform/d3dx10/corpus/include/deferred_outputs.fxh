// G-buffer outputs shared by the deferred passes.
#ifndef DEFERRED_OUTPUTS_FXH
#define DEFERRED_OUTPUTS_FXH

struct PS_OUT
{
    float4 Albedo : SV_Target0;
    float4 Normal : SV_Target1;
};

// The depth-writing passes add a third target.
struct PS_OUTZ : PS_OUT
{
    float4 Depth : SV_Target2;
};

#endif
