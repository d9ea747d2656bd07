// The radial blur (Direct3D targets; the formulas are in docs/shading.md):
// ten taps towards vClipSpaceCenter, or the binomial 5 x 5, reaching further
// with fStrength and with the distance beyond fRadius.
float4 vClipSpaceCenter = float4(0.5, 0.5, 0, 0);
float fStrength = 1;
float fRadius;
texture ColorMap;
float4 vScreenSize;  // the target size and its reciprocals (zw): the Direct3D form cannot ask a texture its size
sampler ColorSampler : register(s0) = sampler_state { Texture = <ColorMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

struct SQuadOut
{
    float4 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
};

SQuadOut QuadVS(float4 inPosition : POSITION, float4 inTexCoord : TEXCOORD0)
{
    SQuadOut o;
    o.Position = inPosition;
    o.TexCoord = inTexCoord.xy;
    return o;
}

float Reach(float2 d)
{
    float len = length(d);
    return len > 0 ? max(len - fRadius, 0) / len : 0;
}

float4 RadialPS(float2 uv : TEXCOORD0) : COLOR
{
    float2 d = uv - vClipSpaceCenter.xy;
    float2 step = d * (Reach(d) * fStrength * 0.02);
    float4 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += tex2D(ColorSampler, uv - step * i);
    return sum / 10;
}

float4 GaussianPS(float2 uv : TEXCOORD0) : COLOR
{
    const float weights[5] = {1, 4, 6, 4, 1};
    float2 spacing = vScreenSize.zw * (Reach(uv - vClipSpaceCenter.xy) * fStrength);
    float4 sum = 0;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            sum += weights[i] * weights[j] * tex2D(ColorSampler, uv + float2(i - 2, j - 2) * spacing);
    return sum / 256;
}

technique Radial
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 RadialPS();
    }
}

technique Gaussian
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 GaussianPS();
    }
}
