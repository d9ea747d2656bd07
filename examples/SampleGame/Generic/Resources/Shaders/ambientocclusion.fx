// Screen-space ambient occlusion at half size (Direct3D targets; the
// formulas are in docs/shading.md): the view depth of the nearest of each
// 2 x 2 block, 16 kernel samples, and the binomial 1 4 6 4 1 across and down.
float4 vZNearFarAB = float4(1, 40000, 1.000025, -1.000025);
float fRadius = 0.001;
float fFalloff = 0.5;
texture DepthMap;
texture DownscaledDepthMap;
texture RandomNormalMap;
texture SSAOMap;
texture BlurHMap;
sampler DepthSampler : register(s0) = sampler_state { Texture = <DepthMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler DownscaledDepthSampler : register(s1) = sampler_state { Texture = <DownscaledDepthMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler KernelSampler : register(s2) = sampler_state { Texture = <RandomNormalMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; };
sampler SSAOSampler : register(s3) = sampler_state { Texture = <SSAOMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler BlurHSampler : register(s4) = sampler_state { Texture = <BlurHMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
float4 vHalfSize;  // the half size and its reciprocals (zw): the Direct3D form cannot ask a texture its size

struct SQuadOut
{
    float4 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
};

SQuadOut QuadVS(float4 inPosition : POSITION)
{
    SQuadOut o;
    o.Position = inPosition;
    o.TexCoord = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
    return o;
}

float4 DownscaleDepthPS(float2 uv : TEXCOORD0) : COLOR
{
    float2 texel = vHalfSize.zw * 0.5;
    float d = 1;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            d = min(d, tex2D(DepthSampler, uv + (float2(i, j) - 0.5) * texel).r);
    return float4(vZNearFarAB.w / (d - vZNearFarAB.z), 0, 0, 1);
}

float4 OcclusionPS(float2 uv : TEXCOORD0) : COLOR
{
    float z = tex2D(DownscaledDepthSampler, uv).r;
    float occlusion = 0;
    for (int i = 0; i < 16; ++i)
    {
        float3 k = tex2D(KernelSampler, (float2(i % 4, i / 4) + 0.5) / 4).rgb * 2 - 1;
        float r = (z - tex2D(DownscaledDepthSampler, uv + k.xy * fRadius * (i + 1) / 16).r) / z;
        occlusion += saturate(r / fFalloff);
    }
    return float4((1 - occlusion / 16).xxx, 1);
}

float4 BlurPS(float2 uv : TEXCOORD0, uniform sampler source, uniform float2 step) : COLOR
{
    const float weights[5] = {1, 4, 6, 4, 1};
    float4 sum = 0;
    for (int k = 0; k < 5; ++k)
        sum += weights[k] * tex2D(source, uv + (k - 2) * step);
    return sum / 16;
}

float4 BlurHPS(float2 uv : TEXCOORD0) : COLOR { return BlurPS(uv, SSAOSampler, float2(vHalfSize.z, 0)); }
float4 BlurVPS(float2 uv : TEXCOORD0) : COLOR { return BlurPS(uv, BlurHSampler, float2(0, vHalfSize.w)); }

technique DownscaleDepth
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 DownscaleDepthPS();
    }
}

technique ScreenSpaceAmbientOcclusion
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 OcclusionPS();
    }
}

technique BlurH
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 BlurHPS();
    }
}

technique BlurV
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 BlurVPS();
    }
}
