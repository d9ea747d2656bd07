// Particle bucket quads (positions in the bucket's particle frame), their
// packed vertex colour times the diffuse texel, or the texel between the two
// animated maps by AnimatedTextureBlendFactor.x; the Normal techniques light
// the colour by 0.2 + LightColor x max(0, n . l), n from the normal map in
// view space (Direct3D targets). Blending and depth are the bucket's.
float4x4 mWorldView;
float4x4 mWorldViewProj;
float4 LightVector = float4(0, -200, 100, 1);
float4 LightColor = float4(0.8, 0.8, 0.8, 1);
float4 AnimatedTextureBlendFactor = float4(0, 0, 0, 0);
texture DiffuseMap;
texture Animated1Map;
texture Animated2Map;
texture NormalMap;
sampler DiffuseSampler = sampler_state { Texture = <DiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler Animated1Sampler = sampler_state { Texture = <Animated1Map>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler Animated2Sampler = sampler_state { Texture = <Animated2Map>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler NormalSampler = sampler_state { Texture = <NormalMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

struct SOut
{
    float4 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
    float4 Color : COLOR0;
};

SOut VS(float3 inPosition : POSITION, float2 inTexCoord : TEXCOORD0, float4 inColor : COLOR0)
{
    SOut o;
    o.Position = mul(float4(inPosition, 1.0), mWorldViewProj);
    o.TexCoord = inTexCoord;
    o.Color = inColor;
    return o;
}

float4 Lit(float4 c, float2 texCoord)
{
    const float3 n = normalize(mul(float4(tex2D(NormalSampler, texCoord).xyz * 2.0 - 1.0, 0.0), mWorldView).xyz);
    const float3 l = normalize(LightVector.xyz);
    c.rgb *= 0.2 + LightColor.rgb * max(0.0, dot(n, l));
    return c;
}

float4 Animated(float2 texCoord)
{
    return lerp(tex2D(Animated1Sampler, texCoord), tex2D(Animated2Sampler, texCoord), AnimatedTextureBlendFactor.x);
}

float4 PSNoNormalNoAnim(SOut i) : COLOR { return tex2D(DiffuseSampler, i.TexCoord) * i.Color; }
float4 PSNormalNoAnim(SOut i) : COLOR { return Lit(tex2D(DiffuseSampler, i.TexCoord) * i.Color, i.TexCoord); }
float4 PSNoNormalAnim(SOut i) : COLOR { return Animated(i.TexCoord) * i.Color; }
float4 PSNormalAnim(SOut i) : COLOR { return Lit(Animated(i.TexCoord) * i.Color, i.TexCoord); }

technique NoNormalNoAnim { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSNoNormalNoAnim(); } }
technique NormalNoAnim { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSNormalNoAnim(); } }
technique NoNormalAnim { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSNoNormalAnim(); } }
technique NormalAnim { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSNormalAnim(); } }
