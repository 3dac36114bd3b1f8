// Engine-wide lighting helpers: one directional light, up to four point
// lights, Blinn-Phong. Included by the material effects.
#ifndef ENGINE_LIGHTING_FXH
#define ENGINE_LIGHTING_FXH

#define MAX_POINT_LIGHTS 4

struct DirLight
{
    float3 vDirection;   // towards the light, world space
    float  fIntensity;
    float4 vColor;
};

struct PointLight
{
    float3 vPosition;
    float  fRadius;
    float4 vColor;
};

cbuffer cbLights
{
    DirLight   g_Sun;
    PointLight g_PointLights[MAX_POINT_LIGHTS];
    int        g_iNumPointLights;
    float3     g_vAmbient;
};

float Attenuate(float fDist, float fRadius)
{
    float t = saturate(1.0 - fDist / fRadius);
    return t * t;
}

float3 BlinnPhong(float3 N, float3 L, float3 V, float3 lightColor, float specPower)
{
    float3 H = normalize(L + V);
    float diffuse = saturate(dot(N, L));
    float specular = diffuse > 0 ? pow(saturate(dot(N, H)), specPower) : 0;
    return lightColor * (diffuse + specular);
}

float3 AccumulateLights(float3 P, float3 N, float3 V, float specPower)
{
    float3 result = g_vAmbient;
    result += BlinnPhong(N, g_Sun.vDirection, V, g_Sun.vColor.rgb * g_Sun.fIntensity, specPower);
    [loop]
    for (int i = 0; i < g_iNumPointLights; ++i)
    {
        float3 toLight = g_PointLights[i].vPosition - P;
        float  dist    = length(toLight);
        float  att     = Attenuate(dist, g_PointLights[i].fRadius);
        result += att * BlinnPhong(N, toLight / max(dist, 1e-4), V, g_PointLights[i].vColor.rgb, specPower);
    }
    return result;
}

#endif // ENGINE_LIGHTING_FXH
