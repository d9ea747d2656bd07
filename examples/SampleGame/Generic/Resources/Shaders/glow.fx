// The glow effect's steps (Direct3D targets; formulas in docs/shading.md).
float4 aSamplingOffsets[16];
float4 aSamplingWeights[16];
float fGlowThreshold = 0.5;
texture texPoint0Map;
texture texPoint1Map;
texture texLin0Map;
texture texLin1Map;
sampler Point0Sampler : register(s0) = sampler_state { Texture = <texPoint0Map>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler Point1Sampler : register(s1) = sampler_state { Texture = <texPoint1Map>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler Lin0Sampler : register(s2) = sampler_state { Texture = <texLin0Map>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler Lin1Sampler : register(s3) = sampler_state { Texture = <texLin1Map>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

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
        sum += tex2D(Point0Sampler, uv + aSamplingOffsets[i].xy);
    return sum / 16;
}

float4 BrightPassPS(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Point0Sampler, uv);
    return float4(max(c.rgb - fGlowThreshold, 0), 1);
}

float4 GaussBlur5x5PS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += aSamplingWeights[i] * tex2D(Point0Sampler, uv + aSamplingOffsets[i].xy);
    return sum;
}

float4 DownScale2x2PS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += tex2D(Point0Sampler, uv + aSamplingOffsets[i].xy);
    return sum / 4;
}

float4 GlowPS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 15; ++i)
        sum += aSamplingWeights[i] * tex2D(Point0Sampler, uv + aSamplingOffsets[i].xy);
    return sum;
}

float4 FinalPS(float2 uv : TEXCOORD0) : COLOR
{
    float4 scene = tex2D(Point0Sampler, uv);
    return float4(scene.rgb + tex2D(Lin1Sampler, uv).rgb, scene.a);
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

technique Glow
{
    pass P0
    {
        AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 GlowPS();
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
