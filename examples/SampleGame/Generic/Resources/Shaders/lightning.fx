// The lightning effect (Direct3D targets; formulas in docs/shading.md): the
// bolts in white tested against the scene's depth, a 4 x 4 average, the
// tinted 5 x 5 blur and the final composition.
float4x4 WorldViewProj;
float4 aSamplingOffsets[16];
float4 aSamplingWeights[16];
float4 BlurColor = float4(1, 1, 1, 1);
sampler Stage0 : register(s0);
sampler Stage1 : register(s1);
sampler Stage2 : register(s2);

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

float4 BoltVS(float3 inPosition : POSITION) : POSITION
{
    return mul(float4(inPosition, 1), WorldViewProj);
}

float4 BoltPS() : COLOR
{
    return 1;
}

float4 DownScale4x4PS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 16; ++i)
        sum += tex2D(Stage0, uv + aSamplingOffsets[i].xy);
    return sum / 16;
}

float4 GaussBlur5x5PS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += aSamplingWeights[i] * tex2D(Stage0, uv + aSamplingOffsets[i].xy);
    return sum * BlurColor;
}

float4 FinalPS(float2 uv : TEXCOORD0) : COLOR
{
    return float4(tex2D(Stage0, uv).rgb + tex2D(Stage1, uv).rgb + tex2D(Stage2, uv).rgb, 1);
}

technique DefaultTechnique
{
    pass P0
    {
        ZEnable = TRUE; ZFunc = LESSEQUAL; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 BoltVS();
        PixelShader = compile ps_3_0 BoltPS();
    }
}

technique DownScale4x4
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 DownScale4x4PS();
    }
}

technique GaussBlur5x5
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 GaussBlur5x5PS();
    }
}

technique LightningFinal
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 FinalPS();
    }
}
