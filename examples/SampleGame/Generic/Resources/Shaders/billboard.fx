// The billboards' world-space quads: the texture's texels with their alpha
// multiplied by FadeValue (Direct3D targets). Blending and depth are the
// caller's.
float4x4 WorldViewProj;
float FadeValue = 1.0;
texture DiffuseMap;
sampler DiffuseSampler = sampler_state { Texture = <DiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

void VS(float3 inPosition : POSITION, float2 inTexCoord : TEXCOORD0,
        out float4 outPosition : POSITION, out float2 outTexCoord : TEXCOORD0)
{
    outPosition = mul(float4(inPosition, 1.0), WorldViewProj);
    outTexCoord = inTexCoord;
}

float4 PS(float2 texCoord : TEXCOORD0) : COLOR
{
    const float4 texel = tex2D(DiffuseSampler, texCoord);
    return float4(texel.rgb, texel.a * FadeValue);
}

technique DefaultTechnique
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
