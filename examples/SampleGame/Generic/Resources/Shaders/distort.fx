// The shock wave (Direct3D targets; the formula is in docs/shading.md): the
// scene read at each pixel displaced by the ring normal map around Center.
float4x4 mWorldViewProjection;
float DistortFactor = 0.04;
float4 Center = float4(0.5, 0.5, 0, 1);
float DistortZoom = 1;
texture DiffuseMap;
texture DistortMap;
sampler DiffuseSampler : register(s0) = sampler_state { Texture = <DiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler DistortSampler : register(s1) = sampler_state { Texture = <DistortMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

struct SQuadOut
{
    float4 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
};

SQuadOut DistortVS(float4 inPosition : POSITION, float2 inTexCoord : TEXCOORD0)
{
    SQuadOut o;
    o.Position = mul(inPosition, mWorldViewProjection);
    o.TexCoord = inTexCoord;
    return o;
}

float4 DistortPS(float2 uv : TEXCOORD0) : COLOR
{
    float2 n = (tex2D(DistortSampler, (uv - Center.xy) * DistortZoom + 0.5).xy * 255 - 128) / 127;
    return tex2D(DiffuseSampler, uv + n * DistortFactor);
}

technique DefaultTechnique
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 DistortVS();
        PixelShader = compile ps_3_0 DistortPS();
    }
}
