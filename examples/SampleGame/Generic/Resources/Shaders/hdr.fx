// The HDR effect's steps (Direct3D targets; formulas in docs/shading.md). The
// samplers read what the effect binds to stages 0 to 2.
float4 aSamplingOffsets[16];
float4 aSamplingWeights[16];
float g_fMiddleGray = 0.3;
static const float3 kLuminance = float3(0.2125, 0.7154, 0.0721);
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

float4 DownScale4x4PS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 16; ++i)
        sum += tex2D(Stage0, uv + aSamplingOffsets[i].xy);
    return sum / 16;
}

float4 SampleAvgLumPS(float2 uv : TEXCOORD0) : COLOR
{
    float sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += log(max(dot(tex2D(Stage0, uv + aSamplingOffsets[i].xy).rgb, kLuminance), 0.0001));
    return float4(sum / 9, 0, 0, 1);
}

float4 ResampleAvgLumPS(float2 uv : TEXCOORD0) : COLOR
{
    float sum = 0;
    for (int i = 0; i < 16; ++i)
        sum += tex2D(Stage0, uv + aSamplingOffsets[i].xy).r;
    return float4(sum / 16, 0, 0, 1);
}

float4 ResampleAvgLumExpPS(float2 uv : TEXCOORD0) : COLOR
{
    float sum = 0;
    for (int i = 0; i < 16; ++i)
        sum += tex2D(Stage0, uv + aSamplingOffsets[i].xy).r;
    return float4(exp(sum / 16), 0, 0, 1);
}

float4 BrightPassPS(float2 uv : TEXCOORD0) : COLOR
{
    float average = tex2D(Stage1, float2(0.5, 0.5)).r;
    float3 c = tex2D(Stage0, uv).rgb * (g_fMiddleGray / (average + 0.001));
    c = max(c - 5, 0);
    return float4(c / (10 + c), 1);
}

float4 GaussBlur5x5PS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += aSamplingWeights[i] * tex2D(Stage0, uv + aSamplingOffsets[i].xy);
    return sum;
}

float4 DownScale2x2PS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += tex2D(Stage0, uv + aSamplingOffsets[i].xy);
    return sum / 4;
}

float4 BloomPS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 15; ++i)
        sum += aSamplingWeights[i] * tex2D(Stage0, uv + aSamplingOffsets[i].xy);
    return sum;
}

float4 FinalPS(float2 uv : TEXCOORD0) : COLOR
{
    float average = tex2D(Stage2, float2(0.5, 0.5)).r;
    float3 c = tex2D(Stage0, uv).rgb * (g_fMiddleGray / (average + 0.001));
    c = c / (1 + c);
    return float4(c + tex2D(Stage1, uv).rgb, 1);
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

technique SampleAvgLum
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 SampleAvgLumPS();
    }
}

technique ResampleAvgLum
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 ResampleAvgLumPS();
    }
}

technique ResampleAvgLumExp
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 ResampleAvgLumExpPS();
    }
}

technique BrightPassFilter
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 BrightPassPS();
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

technique DownScale2x2
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 DownScale2x2PS();
    }
}

technique Bloom
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 BloomPS();
    }
}

technique FinalScenePass
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 FinalPS();
    }
}
