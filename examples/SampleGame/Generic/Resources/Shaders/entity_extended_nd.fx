// extended entities into the G-buffer: normal and shininess, post-projection depth (docs/shading.md; Direct3D targets).
texture DiffuseMap;
texture NormalMap;
texture OpacityMap;
texture SpecularMap;
texture EnvMap;
texture EnvMapMask;
texture SelfIllumMap;
float4 DiffuseMapModulator = float4(1, 1, 1, 1);
float4 SpecularMapModulator = float4(1, 1, 1, 1);
float4 SelfIllumMapModulator = float4(1, 1, 1, 1);
float4 SelfIllumColor = float4(0, 0, 0, 1);
float Shininess = 30;
float SpecularLevel = 1;
float EnvMapFactor = 1;
float TexCoordOffsetU = 0;
float TexCoordOffsetV = 0;
float RenderIfOccluded = 0;

float4x4 mWorld;
float4x4 mWorldIT;
float4x4 mView;
float4x4 mWorldViewProjection;
float3 vWorldCameraPosition;
float4x4 mShadowTexture;
float2 verticalFogStartEnd = float2(-100, 101);
float3 verticalFogColor;
float4 AmbientColor;
float4 SelfIllumColor2 = float4(0, 0, 0, 1);
float4 WindParams = float4(0, 0, 100000, 0);
float fElapsedTime;
float4 vCameraPosition = float4(0, 0, 0, 1);
float3 SunDirection = float3(0, 0, -1);
float4 vZNearFarAB = float4(1, 40000, 1.000025, -1.000025);
texture ShadowMap;
texture LightBufferMap;
texture NormalShininessMap;
texture DepthMap;
float4 ModulateColor = float4(1, 1, 1, 1);
float4 SaturateColor;
bool bLightingSilhouette = false;
float4 vLightingSilhouetteConstant = float4(1, 0, 0, 0);
float4 vLightingSilhouetteColor = float4(1, 1, 1, 1);

sampler DiffuseSampler = sampler_state { Texture = <DiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; };
sampler NormalSampler = sampler_state { Texture = <NormalMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; };
sampler OpacitySampler = sampler_state { Texture = <OpacityMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; };
sampler SpecularSampler = sampler_state { Texture = <SpecularMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; };
sampler EnvSampler = sampler_state { Texture = <EnvMap>; AddressV = CLAMP; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; };
sampler EnvMaskSampler = sampler_state { Texture = <EnvMapMask>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; };
sampler SelfIllumSampler = sampler_state { Texture = <SelfIllumMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; };
sampler ShadowSampler = sampler_state { Texture = <ShadowMap>; AddressU = CLAMP; AddressV = CLAMP; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; };
sampler LightBufferSampler = sampler_state { Texture = <LightBufferMap>; AddressU = CLAMP; AddressV = CLAMP; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; };

struct VS_OUTPUT
{
    float4 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
    float3 WorldPosition : TEXCOORD1;
    float3 Normal : TEXCOORD2;
    float3 Tangent : TEXCOORD3;
    float3 Binormal : TEXCOORD4;
    float4 ShadowPosition : TEXCOORD5;
    float2 Depth : TEXCOORD6;
};

VS_OUTPUT Emit(float3 modelPosition, float2 inTexCoord, float3 tangent, float3 binormal, float3 normal)
{
    VS_OUTPUT o;
    float4 position = float4(modelPosition, 1.0);
    o.Position = mul(position, mWorldViewProjection);
    o.TexCoord = inTexCoord + float2(TexCoordOffsetU, TexCoordOffsetV);
    o.WorldPosition = mul(position, mWorld).xyz;
    o.Normal = mul(float4(normal, 0.0), mWorldIT).xyz;
    o.Tangent = mul(float4(tangent, 0.0), mWorld).xyz;
    o.Binormal = mul(float4(binormal, 0.0), mWorld).xyz;
    o.ShadowPosition = mul(position, mShadowTexture);
    o.Depth = o.Position.zw;
    return o;
}

VS_OUTPUT VS(float3 inPosition : POSITION, float2 inTexCoord : TEXCOORD0, float3 inTangent : TANGENT,
             float3 inBinormal : BINORMAL, float3 inNormal : NORMAL)
{
    return Emit(inPosition, inTexCoord, inTangent, inBinormal, inNormal);
}

// GPU skinning: the bone texture (vertex texture 0, three texels a bone, the
// first three columns of its matrix) stepped through by register c127.
float4 BoneStep : register(c127);
sampler Bones : register(s0) = sampler_state { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; };

float3 Bone(float4 q, float bone)
{
    float3 r;
    for (int c = 0; c < 3; ++c)
        r[c] = dot(q, tex2Dlod(Bones, float4((bone * 3.0 + c + 0.5) * BoneStep.x, 0.5, 0, 0)));
    return r;
}

float3 Blend(float4 w, float4 b, float3 p0, float3 p1, float3 p2, float h)
{
    return w.x * Bone(float4(p0, h), b.x) + w.y * Bone(float4(p1, h), b.y) + w.z * Bone(float4(p2, h), b.z);
}

VS_OUTPUT VS_Skinned(float3 inPosition : POSITION0, float2 inTexCoord : TEXCOORD0, float3 inTangent : TANGENT0,
                     float3 inBinormal : BINORMAL0, float3 inNormal : NORMAL0, float4 inWeights : BLENDWEIGHT,
                     float4 inBones : BLENDINDICES, float3 inPosition1 : POSITION1, float3 inTangent1 : TANGENT1,
                     float3 inBinormal1 : BINORMAL1, float3 inNormal1 : NORMAL1, float3 inPosition2 : POSITION2,
                     float3 inTangent2 : TANGENT2, float3 inBinormal2 : BINORMAL2, float3 inNormal2 : NORMAL2)
{
    return Emit(Blend(inWeights, inBones, inPosition, inPosition1, inPosition2, 1.0), inTexCoord,
                normalize(Blend(inWeights, inBones, inTangent, inTangent1, inTangent2, 0.0)),
                normalize(Blend(inWeights, inBones, inBinormal, inBinormal1, inBinormal2, 0.0)),
                normalize(Blend(inWeights, inBones, inNormal, inNormal1, inNormal2, 0.0)));
}

float3 SurfaceNormal(VS_OUTPUT i, bool solid)
{
    float3 n = normalize(i.Normal);
    if (solid)
        return n;
    float3 t = tex2D(NormalSampler, i.TexCoord).xyz * 2.0 - 1.0;
    float3 mapped = i.Tangent * t.x + i.Binormal * t.y + n * t.z;
    return dot(mapped, mapped) > 0.0 ? normalize(mapped) : n;
}

float4 Albedo(VS_OUTPUT i, bool solid)
{
    if (solid)
        return DiffuseMapModulator;
    float4 albedo = tex2D(DiffuseSampler, i.TexCoord) * DiffuseMapModulator;
    albedo.a *= tex2D(OpacitySampler, i.TexCoord).r;
    return albedo;
}

float Shadow(VS_OUTPUT i)
{
    if (i.ShadowPosition.w <= 0.0)
        return 1.0;
    float3 p = i.ShadowPosition.xyz / i.ShadowPosition.w;
    float2 uv = float2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        return 1.0;
    return p.z - 0.0015 <= tex2D(ShadowSampler, uv).r ? 1.0 : 0.0;
}

float4 Finish(VS_OUTPUT i, int variant, bool solid, float4 albedo, float3 n, float4 light, float shadow)
{
    float3 rgb;
    if (fmod(variant, 2) >= 1 || RenderIfOccluded > 0.5)
        rgb = albedo.rgb;
    else
    {
        rgb = albedo.rgb * (shadow * light.rgb + AmbientColor.rgb);
        if (fmod(variant, 16) >= 8)
            rgb += shadow * light.a * SpecularLevel * (solid ? 1.0 : tex2D(SpecularSampler, i.TexCoord).rgb) *
                   SpecularMapModulator.rgb;
        if (fmod(variant, 4) >= 2)
            rgb += (solid ? 1.0 : tex2D(SelfIllumSampler, i.TexCoord).rgb) * SelfIllumMapModulator.rgb;
        rgb += SelfIllumColor.rgb + SelfIllumColor2.rgb;
        if (fmod(variant, 8) >= 4 && !solid)
        {
            float3 r = reflect(normalize(i.WorldPosition - vWorldCameraPosition), n);
            float2 uv = float2(atan2(r.y, r.x) * 0.15915494 + 0.5, 0.5 - asin(clamp(r.z, -1.0, 1.0)) * 0.31830989);
            rgb += tex2D(EnvSampler, uv).rgb * tex2D(EnvMaskSampler, i.TexCoord).r * EnvMapFactor;
        }
        float fog = saturate((verticalFogStartEnd.y - i.WorldPosition.z) /
                             max(verticalFogStartEnd.y - verticalFogStartEnd.x, 0.0001));
        rgb += verticalFogColor * fog;
    }
    rgb = rgb * ModulateColor.rgb + SaturateColor.rgb;
    if (variant >= 16 || bLightingSilhouette)
    {
        float rim = saturate(1.0 - dot(n, normalize(vCameraPosition.xyz - i.WorldPosition)));
        rgb += vLightingSilhouetteColor.rgb * vLightingSilhouetteConstant.x * rim * rim;
    }
    return float4(rgb, albedo.a * ModulateColor.a);
}

struct PS_GBUFFER
{
    float4 NormalShininess : COLOR0;
    float4 Depth : COLOR1;
};

PS_GBUFFER PS(VS_OUTPUT i, uniform int variant, uniform bool solid)
{
    PS_GBUFFER o;
    o.NormalShininess = float4(SurfaceNormal(i, solid) * 0.5 + 0.5, saturate(Shininess / 255.0));
    o.Depth = float4(i.Depth.x / i.Depth.y, 0, 0, 1);
    return o;
}

technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(0, false); } }
technique DefaultTechnique0 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(0, false); } }
technique DefaultTechnique1 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(1, false); } }
technique DefaultTechnique2 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(2, false); } }
technique DefaultTechnique3 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(3, false); } }
technique DefaultTechnique4 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(4, false); } }
technique DefaultTechnique5 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(5, false); } }
technique DefaultTechnique6 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(6, false); } }
technique DefaultTechnique7 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(7, false); } }
technique DefaultTechnique8 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(8, false); } }
technique DefaultTechnique9 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(9, false); } }
technique DefaultTechnique10 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(10, false); } }
technique DefaultTechnique11 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(11, false); } }
technique DefaultTechnique12 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(12, false); } }
technique DefaultTechnique13 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(13, false); } }
technique DefaultTechnique14 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(14, false); } }
technique DefaultTechnique15 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(15, false); } }
technique DefaultTechnique16 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(16, false); } }
technique DefaultTechnique17 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(17, false); } }
technique DefaultTechnique18 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(18, false); } }
technique DefaultTechnique19 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(19, false); } }
technique DefaultTechnique20 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(20, false); } }
technique DefaultTechnique21 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(21, false); } }
technique DefaultTechnique22 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(22, false); } }
technique DefaultTechnique23 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(23, false); } }
technique DefaultTechnique24 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(24, false); } }
technique DefaultTechnique25 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(25, false); } }
technique DefaultTechnique26 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(26, false); } }
technique DefaultTechnique27 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(27, false); } }
technique DefaultTechnique28 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(28, false); } }
technique DefaultTechnique29 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(29, false); } }
technique DefaultTechnique30 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(30, false); } }
technique DefaultTechnique31 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(31, false); } }
technique DefaultTechniqueSkinning { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(0, false); } }
technique DefaultTechniqueSkinning0 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(0, false); } }
technique DefaultTechniqueSkinning1 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(1, false); } }
technique DefaultTechniqueSkinning2 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(2, false); } }
technique DefaultTechniqueSkinning3 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(3, false); } }
technique DefaultTechniqueSkinning4 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(4, false); } }
technique DefaultTechniqueSkinning5 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(5, false); } }
technique DefaultTechniqueSkinning6 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(6, false); } }
technique DefaultTechniqueSkinning7 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(7, false); } }
technique DefaultTechniqueSkinning8 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(8, false); } }
technique DefaultTechniqueSkinning9 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(9, false); } }
technique DefaultTechniqueSkinning10 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(10, false); } }
technique DefaultTechniqueSkinning11 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(11, false); } }
technique DefaultTechniqueSkinning12 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(12, false); } }
technique DefaultTechniqueSkinning13 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(13, false); } }
technique DefaultTechniqueSkinning14 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(14, false); } }
technique DefaultTechniqueSkinning15 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(15, false); } }
technique DefaultTechniqueSkinning16 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(16, false); } }
technique DefaultTechniqueSkinning17 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(17, false); } }
technique DefaultTechniqueSkinning18 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(18, false); } }
technique DefaultTechniqueSkinning19 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(19, false); } }
technique DefaultTechniqueSkinning20 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(20, false); } }
technique DefaultTechniqueSkinning21 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(21, false); } }
technique DefaultTechniqueSkinning22 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(22, false); } }
technique DefaultTechniqueSkinning23 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(23, false); } }
technique DefaultTechniqueSkinning24 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(24, false); } }
technique DefaultTechniqueSkinning25 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(25, false); } }
technique DefaultTechniqueSkinning26 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(26, false); } }
technique DefaultTechniqueSkinning27 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(27, false); } }
technique DefaultTechniqueSkinning28 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(28, false); } }
technique DefaultTechniqueSkinning29 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(29, false); } }
technique DefaultTechniqueSkinning30 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(30, false); } }
technique DefaultTechniqueSkinning31 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(31, false); } }
technique Solid { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(0, true); } }
technique Solid0 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(0, true); } }
technique Solid1 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(1, true); } }
technique Solid2 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(2, true); } }
technique Solid3 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(3, true); } }
technique Solid4 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(4, true); } }
technique Solid5 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(5, true); } }
technique Solid6 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(6, true); } }
technique Solid7 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(7, true); } }
technique Solid8 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(8, true); } }
technique Solid9 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(9, true); } }
technique Solid10 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(10, true); } }
technique Solid11 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(11, true); } }
technique Solid12 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(12, true); } }
technique Solid13 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(13, true); } }
technique Solid14 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(14, true); } }
technique Solid15 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(15, true); } }
technique Solid16 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(16, true); } }
technique Solid17 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(17, true); } }
technique Solid18 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(18, true); } }
technique Solid19 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(19, true); } }
technique Solid20 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(20, true); } }
technique Solid21 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(21, true); } }
technique Solid22 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(22, true); } }
technique Solid23 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(23, true); } }
technique Solid24 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(24, true); } }
technique Solid25 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(25, true); } }
technique Solid26 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(26, true); } }
technique Solid27 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(27, true); } }
technique Solid28 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(28, true); } }
technique Solid29 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(29, true); } }
technique Solid30 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(30, true); } }
technique Solid31 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(31, true); } }
technique SolidSkinning { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(0, true); } }
technique SolidSkinning0 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(0, true); } }
technique SolidSkinning1 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(1, true); } }
technique SolidSkinning2 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(2, true); } }
technique SolidSkinning3 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(3, true); } }
technique SolidSkinning4 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(4, true); } }
technique SolidSkinning5 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(5, true); } }
technique SolidSkinning6 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(6, true); } }
technique SolidSkinning7 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(7, true); } }
technique SolidSkinning8 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(8, true); } }
technique SolidSkinning9 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(9, true); } }
technique SolidSkinning10 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(10, true); } }
technique SolidSkinning11 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(11, true); } }
technique SolidSkinning12 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(12, true); } }
technique SolidSkinning13 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(13, true); } }
technique SolidSkinning14 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(14, true); } }
technique SolidSkinning15 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(15, true); } }
technique SolidSkinning16 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(16, true); } }
technique SolidSkinning17 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(17, true); } }
technique SolidSkinning18 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(18, true); } }
technique SolidSkinning19 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(19, true); } }
technique SolidSkinning20 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(20, true); } }
technique SolidSkinning21 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(21, true); } }
technique SolidSkinning22 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(22, true); } }
technique SolidSkinning23 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(23, true); } }
technique SolidSkinning24 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(24, true); } }
technique SolidSkinning25 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(25, true); } }
technique SolidSkinning26 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(26, true); } }
technique SolidSkinning27 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(27, true); } }
technique SolidSkinning28 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(28, true); } }
technique SolidSkinning29 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(29, true); } }
technique SolidSkinning30 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(30, true); } }
technique SolidSkinning31 { pass P0 { VertexShader = compile vs_3_0 VS_Skinned(); PixelShader = compile ps_3_0 PS(31, true); } }
