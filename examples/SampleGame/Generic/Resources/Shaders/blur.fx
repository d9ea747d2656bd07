// The separable blur of the full-screen blur effect (Direct3D targets; the
// formulas are in docs/shading.md): nine taps across or down, whole texels
// -4 to 4 from the pixel's own, clamped, point sampled.
float aSamplingOffsets[9];
float aSamplingWeights[9];
float fScreenOffset;
float fTotalWeights = 1;
texture TexMap1;
sampler TexMap1Sampler : register(s0) = sampler_state { Texture = <TexMap1>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

struct SQuadOut
{
    float4 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
};

SQuadOut QuadVS(float4 inPosition : POSITION, float2 inTexCoord : TEXCOORD0)
{
    SQuadOut o;
    o.Position = inPosition;
    o.TexCoord = inTexCoord;
    return o;
}

float4 BlurHorizontalPS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int k = 0; k < 9; ++k)
        sum += aSamplingWeights[k] * tex2D(TexMap1Sampler, uv + float2(aSamplingOffsets[k] - fScreenOffset, 0));
    return sum * fTotalWeights;
}

float4 BlurVerticalPS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int k = 0; k < 9; ++k)
        sum += aSamplingWeights[k] * tex2D(TexMap1Sampler, uv + float2(0, aSamplingOffsets[k] - fScreenOffset));
    return sum * fTotalWeights;
}

technique BlurHorizontal
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 BlurHorizontalPS();
    }
}

technique BlurVertical
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 BlurVerticalPS();
    }
}
