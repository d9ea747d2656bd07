// Unlit textured geometry tinted by a colour (Direct3D targets).
#include "common.fxh"

texture g_tDiffuse;
sampler DiffuseSampler = sampler_state { Texture = <g_tDiffuse>; MinFilter = LINEAR; MagFilter = LINEAR; };

void VS(float3 inPosition : POSITION, float2 inTexCoord : TEXCOORD0,
        out float4 outPosition : POSITION, out float2 outTexCoord : TEXCOORD0)
{
    outPosition = mul(float4(inPosition, 1.0), g_mWorldViewProj);
    outTexCoord = inTexCoord;
}

float4 PS(float2 texCoord : TEXCOORD0) : COLOR
{
    return tex2D(DiffuseSampler, texCoord) * g_vColour;
}

technique Opaque
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
