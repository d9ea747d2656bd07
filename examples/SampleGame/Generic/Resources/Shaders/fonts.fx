// Laid-out text: glyph quads in the text's frame, each vertex in its word's
// colour; a texel is the page's coverage. The frozen technique draws the
// same in grey (Direct3D targets). Blending is the caller's.
float4x4 WorldViewProjection;
float4 DiffuseColor = float4(1, 1, 1, 1);
texture TextureMap;
sampler TextureSampler = sampler_state { Texture = <TextureMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

void VS(float2 inPosition : POSITION, float2 inTexCoord : TEXCOORD0, float4 inColor : COLOR0,
        out float4 outPosition : POSITION, out float2 outTexCoord : TEXCOORD0, out float4 outColor : COLOR0)
{
    outPosition = mul(float4(inPosition, 0.0, 1.0), WorldViewProjection);
    outTexCoord = inTexCoord;
    outColor = inColor;
}

float4 PS(float2 texCoord : TEXCOORD0, float4 color : COLOR0) : COLOR
{
    return color * tex2D(TextureSampler, texCoord) * DiffuseColor;
}

float4 PSFrozen(float2 texCoord : TEXCOORD0, float4 color : COLOR0) : COLOR
{
    const float4 c = color * tex2D(TextureSampler, texCoord) * DiffuseColor;
    return float4(dot(c.rgb, float3(0.299, 0.587, 0.114)).xxx, c.a);
}

technique DefaultTechnique
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}

technique DefaultTechniqueFrozen
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSFrozen(); }
}
