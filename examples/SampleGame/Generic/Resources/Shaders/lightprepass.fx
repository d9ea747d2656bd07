// The light pass of the light pre-pass renderer (Direct3D targets; the
// formulas are in docs/shading.md): the sun and up to 47 point lights from
// the G-buffer into the light buffer. Pass k of a technique lights k point
// lights; "directional_1" adds the sun that "directional_0" leaves out.
float4x4 mInverseViewProj;
float4 vCameraPosition;
float4 DirectionalLightVector[1];
float4 DirectionalLightColor[1];
float4 PointLight_Position_AttNear[47];
float4 PointLight_Color_AttFar[47];
float fSSAOFactor = 0.9;
int LightCount;
int DirectionalCount = 1;
texture NormalShininessMap;
texture DepthMap;
texture SSAOMap;
sampler NormalShininessSampler : register(s0) = sampler_state { Texture = <NormalShininessMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler DepthSampler : register(s1) = sampler_state { Texture = <DepthMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler SSAOSampler : register(s2) = sampler_state { Texture = <SSAOMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

struct SQuadOut
{
    float4 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
};

SQuadOut LightVS(float2 inPosition : POSITION, float2 inTexCoord : TEXCOORD0)
{
    SQuadOut o;
    o.Position = float4(inPosition, 0, 1);
    o.TexCoord = inTexCoord;
    return o;
}

float4 Shade(float3 N, float3 V, float3 L, float3 C, float att, float shininess)
{
    float nl = max(dot(N, L), 0);
    float3 H = normalize(L + V);
    float specular = dot(C, float3(0.299, 0.587, 0.114)) * pow(max(dot(N, H), 0), shininess) * nl;
    return float4(C * nl, specular) * att;
}

float4 LightPS(float2 uv : TEXCOORD0, uniform int lights, uniform int directional) : COLOR
{
    float d = tex2D(DepthSampler, uv).r;
    if (d >= 1)
        return 0;
    float4 ns = tex2D(NormalShininessSampler, uv);
    float3 N = normalize(ns.xyz * 2 - 1);
    float shininess = max(255 * ns.w, 1);
    float4 world = mul(float4(uv.x * 2 - 1, 1 - uv.y * 2, d, 1), mInverseViewProj);
    float3 P = world.xyz / world.w;
    float3 V = normalize(vCameraPosition.xyz - P);
    float4 light = 0;
    if (directional > 0)
        light += Shade(N, V, -normalize(DirectionalLightVector[0].xyz), DirectionalLightColor[0].rgb, 1, shininess);
    for (int i = 0; i < lights; ++i)
    {
        float3 toLight = PointLight_Position_AttNear[i].xyz - P;
        float r = length(toLight);
        float att = saturate((PointLight_Color_AttFar[i].w - r) / max(PointLight_Color_AttFar[i].w - PointLight_Position_AttNear[i].w, 0.0001));
        light += Shade(N, V, toLight / max(r, 0.0001), PointLight_Color_AttFar[i].rgb, att, shininess);
    }
    float ao = tex2D(SSAOSampler, uv).r;
    return light * (1 - fSSAOFactor * (1 - ao));
}

technique directional_0
{
    pass P0 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(0, 0); }
    pass P1 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(1, 0); }
    pass P2 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(2, 0); }
    pass P3 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(3, 0); }
    pass P4 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(4, 0); }
    pass P5 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(5, 0); }
    pass P6 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(6, 0); }
    pass P7 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(7, 0); }
    pass P8 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(8, 0); }
    pass P9 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(9, 0); }
    pass P10 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(10, 0); }
    pass P11 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(11, 0); }
    pass P12 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(12, 0); }
    pass P13 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(13, 0); }
    pass P14 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(14, 0); }
    pass P15 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(15, 0); }
    pass P16 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(16, 0); }
    pass P17 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(17, 0); }
    pass P18 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(18, 0); }
    pass P19 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(19, 0); }
    pass P20 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(20, 0); }
    pass P21 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(21, 0); }
    pass P22 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(22, 0); }
    pass P23 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(23, 0); }
    pass P24 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(24, 0); }
    pass P25 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(25, 0); }
    pass P26 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(26, 0); }
    pass P27 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(27, 0); }
    pass P28 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(28, 0); }
    pass P29 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(29, 0); }
    pass P30 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(30, 0); }
    pass P31 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(31, 0); }
    pass P32 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(32, 0); }
    pass P33 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(33, 0); }
    pass P34 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(34, 0); }
    pass P35 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(35, 0); }
    pass P36 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(36, 0); }
    pass P37 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(37, 0); }
    pass P38 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(38, 0); }
    pass P39 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(39, 0); }
    pass P40 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(40, 0); }
    pass P41 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(41, 0); }
    pass P42 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(42, 0); }
    pass P43 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(43, 0); }
    pass P44 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(44, 0); }
    pass P45 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(45, 0); }
    pass P46 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(46, 0); }
    pass P47 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(47, 0); }
}
technique directional_1
{
    pass P0 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(0, 1); }
    pass P1 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(1, 1); }
    pass P2 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(2, 1); }
    pass P3 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(3, 1); }
    pass P4 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(4, 1); }
    pass P5 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(5, 1); }
    pass P6 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(6, 1); }
    pass P7 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(7, 1); }
    pass P8 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(8, 1); }
    pass P9 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(9, 1); }
    pass P10 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(10, 1); }
    pass P11 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(11, 1); }
    pass P12 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(12, 1); }
    pass P13 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(13, 1); }
    pass P14 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(14, 1); }
    pass P15 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(15, 1); }
    pass P16 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(16, 1); }
    pass P17 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(17, 1); }
    pass P18 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(18, 1); }
    pass P19 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(19, 1); }
    pass P20 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(20, 1); }
    pass P21 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(21, 1); }
    pass P22 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(22, 1); }
    pass P23 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(23, 1); }
    pass P24 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(24, 1); }
    pass P25 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(25, 1); }
    pass P26 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(26, 1); }
    pass P27 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(27, 1); }
    pass P28 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(28, 1); }
    pass P29 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(29, 1); }
    pass P30 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(30, 1); }
    pass P31 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(31, 1); }
    pass P32 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(32, 1); }
    pass P33 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(33, 1); }
    pass P34 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(34, 1); }
    pass P35 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(35, 1); }
    pass P36 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(36, 1); }
    pass P37 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(37, 1); }
    pass P38 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(38, 1); }
    pass P39 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(39, 1); }
    pass P40 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(40, 1); }
    pass P41 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(41, 1); }
    pass P42 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(42, 1); }
    pass P43 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(43, 1); }
    pass P44 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(44, 1); }
    pass P45 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(45, 1); }
    pass P46 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(46, 1); }
    pass P47 { ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE; VertexShader = compile vs_3_0 LightVS(); PixelShader = compile ps_3_0 LightPS(47, 1); }
}
