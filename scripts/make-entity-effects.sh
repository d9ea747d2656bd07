#!/usr/bin/env bash
# Writes the OpenGL effects of the entity_standard and entity_extended
# families into the sample project's shader folder: for each family the main
# (light pre-pass final), _direct, _nd (normals and depth) and _shadow
# effects. Every effect declares the same parameters, and the techniques
# "DefaultTechnique" and "Solid" with their variants 0 to 31, each one pass
# over the effect's rigid program with the variant as a pass constant, and
# the same again as "DefaultTechniqueSkinning" and "SolidSkinning" (variants
# "DefaultTechniqueSkinning0" ...) over its GPU-skinning program. The
# formulas are those of docs/shading.md. Run it again after changing it:
#   bash scripts/make-entity-effects.sh [shader folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/examples/SampleGame/Generic/Resources/Shaders}

declarations() {
cat <<'EOF'
  <!-- The material's own parameters (the FBX mesh importer's material lists). -->
  <parameter name="DiffuseMap" type="texture"/>
  <parameter name="NormalMap" type="texture"/>
  <parameter name="OpacityMap" type="texture"/>
  <parameter name="SpecularMap" type="texture"/>
  <parameter name="EnvMap" type="texture"/>
  <parameter name="EnvMapMask" type="texture"/>
  <parameter name="SelfIllumMap" type="texture"/>
  <parameter name="DiffuseMapModulator" type="float4" default="1 1 1 1"/>
  <parameter name="SpecularMapModulator" type="float4" default="1 1 1 1"/>
  <parameter name="SelfIllumMapModulator" type="float4" default="1 1 1 1"/>
  <parameter name="SelfIllumColor" type="float4" default="0 0 0 1"/>
  <parameter name="Shininess" type="float" default="30"/>
  <parameter name="SpecularLevel" type="float" default="1"/>
  <parameter name="EnvMapFactor" type="float" default="1"/>
  <parameter name="TexCoordOffsetU" type="float"/>
  <parameter name="TexCoordOffsetV" type="float"/>
  <!-- Set by the light pre-pass renderer while it redraws hidden objects. -->
  <parameter name="RenderIfOccluded" type="float"/>
  <!-- The frame's automatic parameters. -->
  <parameter name="mWorld" type="float4x4" default="1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1"/>
  <parameter name="mWorldIT" type="float4x4" default="1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1"/>
  <parameter name="mView" type="float4x4" default="1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1"/>
  <parameter name="mWorldViewProjection" type="float4x4" default="1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1"/>
  <parameter name="vWorldCameraPosition" type="float3"/>
  <parameter name="mShadowTexture" type="float4x4"/>
  <parameter name="verticalFogStartEnd" type="float2" default="-100 101"/>
  <parameter name="verticalFogColor" type="float3"/>
  <parameter name="AmbientColor" type="float4"/>
  <parameter name="SelfIllumColor2" type="float4" default="0 0 0 1"/>
  <parameter name="WindParams" type="float4" default="0 0 100000 0"/>
  <parameter name="fElapsedTime" type="float"/>
  <parameter name="vCameraPosition" type="float4" default="0 0 0 1"/>
  <parameter name="SunDirection" type="float3" default="0 0 -1"/>
  <parameter name="vZNearFarAB" type="float4" default="1 40000 1.000025 -1.000025"/>
  <parameter name="ShadowMap" type="texture"/>
  <parameter name="LightBufferMap" type="texture"/>
  <parameter name="NormalShininessMap" type="texture"/>
  <parameter name="DepthMap" type="texture"/>
  <parameter name="ModulateColor" type="float4" default="1 1 1 1"/>
  <parameter name="SaturateColor" type="float4"/>
  <parameter name="bLightingSilhouette" type="bool"/>
  <parameter name="vLightingSilhouetteConstant" type="float4" default="1 0 0 0"/>
  <parameter name="vLightingSilhouetteColor" type="float4" default="1 1 1 1"/>
  <!-- Pass constants: the technique variant (bit 0 occluded form, bit 1
       self-illumination, bit 2 environment, bit 3 specular, bit 4 silhouette)
       and the untextured "Solid" form. -->
  <parameter name="g_iVariant" type="int"/>
  <parameter name="g_iSolid" type="int"/>

  <sampler name="DiffuseSampler" unit="0" texture="DiffuseMap" addressu="WRAP" addressv="WRAP" minfilter="LINEAR" magfilter="LINEAR" mipfilter="LINEAR"/>
  <sampler name="NormalSampler" unit="1" texture="NormalMap" addressu="WRAP" addressv="WRAP" minfilter="LINEAR" magfilter="LINEAR" mipfilter="LINEAR"/>
  <sampler name="OpacitySampler" unit="2" texture="OpacityMap" addressu="WRAP" addressv="WRAP" minfilter="LINEAR" magfilter="LINEAR" mipfilter="LINEAR"/>
  <sampler name="SpecularSampler" unit="3" texture="SpecularMap" addressu="WRAP" addressv="WRAP" minfilter="LINEAR" magfilter="LINEAR" mipfilter="LINEAR"/>
  <sampler name="EnvSampler" unit="4" texture="EnvMap" addressu="WRAP" addressv="CLAMP" minfilter="LINEAR" magfilter="LINEAR" mipfilter="LINEAR"/>
  <sampler name="EnvMaskSampler" unit="5" texture="EnvMapMask" addressu="WRAP" addressv="WRAP" minfilter="LINEAR" magfilter="LINEAR" mipfilter="LINEAR"/>
  <sampler name="SelfIllumSampler" unit="6" texture="SelfIllumMap" addressu="WRAP" addressv="WRAP" minfilter="LINEAR" magfilter="LINEAR" mipfilter="LINEAR"/>
  <sampler name="ShadowSampler" unit="7" texture="ShadowMap" addressu="CLAMP" addressv="CLAMP" minfilter="POINT" magfilter="POINT" mipfilter="NONE"/>
  <sampler name="LightBufferSampler" unit="8" texture="LightBufferMap" addressu="CLAMP" addressv="CLAMP" minfilter="POINT" magfilter="POINT" mipfilter="NONE"/>
  <sampler name="NormalShininessSampler" unit="9" texture="NormalShininessMap" addressu="CLAMP" addressv="CLAMP" minfilter="POINT" magfilter="POINT" mipfilter="NONE"/>
  <sampler name="DepthSampler" unit="10" texture="DepthMap" addressu="CLAMP" addressv="CLAMP" minfilter="POINT" magfilter="POINT" mipfilter="NONE"/>

  <!-- A GPU-skinned sub-mesh instance's bone texture, vertex texture 0:
       three texels a bone, the first three columns of its matrix. -->
  <sampler name="Bones" unit="257" minfilter="POINT" magfilter="POINT" mipfilter="NONE"/>

  <!-- The static sub-mesh vertex: 56 bytes. The GPU-skinned one adds the
       weights and bones, and its streams 1 and 2 the second and third
       influences' position, tangent, binormal and normal (usage indices 1
       and 2); stream 0 holds the first influence's in the static places. -->
  <attribute name="inPosition" usage="POSITION" type="float3"/>
  <attribute name="inTexCoord" usage="TEXCOORD" type="float2"/>
  <attribute name="inTangent" usage="TANGENT" type="float3"/>
  <attribute name="inBinormal" usage="BINORMAL" type="float3"/>
  <attribute name="inNormal" usage="NORMAL" type="float3"/>
  <attribute name="inWeights" usage="BLENDWEIGHT" type="float4"/>
  <attribute name="inBones" usage="BLENDINDICES" type="float4"/>
  <attribute name="inPosition1" usage="POSITION" index="1" type="float3"/>
  <attribute name="inTangent1" usage="TANGENT" index="1" type="float3"/>
  <attribute name="inBinormal1" usage="BINORMAL" index="1" type="float3"/>
  <attribute name="inNormal1" usage="NORMAL" index="1" type="float3"/>
  <attribute name="inPosition2" usage="POSITION" index="2" type="float3"/>
  <attribute name="inTangent2" usage="TANGENT" index="2" type="float3"/>
  <attribute name="inBinormal2" usage="BINORMAL" index="2" type="float3"/>
  <attribute name="inNormal2" usage="NORMAL" index="2" type="float3"/>
EOF
}

# The vertex stage: the rigid program reads the vertex as it is, the skinned
# one blends the three influences by the bones first (as the CPU skinning
# does: positions by the whole matrix, directions by its rotation, made unit).
vertex_program() {
local skinned=$1
cat <<'EOF'
    <vertex><![CDATA[
invariant gl_Position;
out vec2 v_TexCoord;
out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec3 v_Tangent;
out vec3 v_Binormal;
out vec4 v_ShadowPosition;
out vec2 v_Depth;
void Emit(vec3 modelPosition, vec3 tangent, vec3 binormal, vec3 normal)
{
    vec4 position = vec4(modelPosition, 1.0);
    gl_Position = position * mWorldViewProjection;
    v_TexCoord = inTexCoord + vec2(TexCoordOffsetU, TexCoordOffsetV);
    v_WorldPosition = (position * mWorld).xyz;
    v_Normal = (vec4(normal, 0.0) * mWorldIT).xyz;
    v_Tangent = (vec4(tangent, 0.0) * mWorld).xyz;
    v_Binormal = (vec4(binormal, 0.0) * mWorld).xyz;
    v_ShadowPosition = position * mShadowTexture;
    v_Depth = gl_Position.zw;
}
EOF
if [ "$skinned" = 1 ]; then
cat <<'EOF'
// q times the bone's matrix (w 1 a position, 0 a direction): texel c of the
// bone is column c, addressed through the step the draw sets in register 127
// (1 / texels).
vec3 Bone(vec4 q, float bone)
{
    float width = float(textureSize(Bones, 0).x);
    vec3 r;
    for (int c = 0; c < 3; ++c)
    {
        int texel = int((bone * 3.0 + float(c) + 0.5) * ta_VSConstant[127].x * width);
        r[c] = dot(q, texelFetch(Bones, ivec2(texel, 0), 0));
    }
    return r;
}
vec3 Blend(vec3 a, vec3 b, vec3 c, float w)
{
    return inWeights.x * Bone(vec4(a, w), inBones.x) + inWeights.y * Bone(vec4(b, w), inBones.y) +
           inWeights.z * Bone(vec4(c, w), inBones.z);
}
vec3 Unit(vec3 v) { return dot(v, v) > 0.0 ? normalize(v) : v; }
void main()
{
    Emit(Blend(inPosition, inPosition1, inPosition2, 1.0),
         Unit(Blend(inTangent, inTangent1, inTangent2, 0.0)),
         Unit(Blend(inBinormal, inBinormal1, inBinormal2, 0.0)),
         Unit(Blend(inNormal, inNormal1, inNormal2, 0.0)));
}
EOF
else
cat <<'EOF'
void main()
{
    Emit(inPosition, inTangent, inBinormal, inNormal);
}
EOF
fi
cat <<'EOF'
]]></vertex>
EOF
}

# The pixel stage's shared functions.
pixel_common() {
cat <<'EOF'
in vec2 v_TexCoord;
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec3 v_Tangent;
in vec3 v_Binormal;
in vec4 v_ShadowPosition;
in vec2 v_Depth;

bool Feature(int bit) { return (g_iVariant & bit) != 0; }

// The normal map's tangent-space normal in world space.
vec3 SurfaceNormal()
{
    vec3 n = normalize(v_Normal);
    if (g_iSolid != 0)
        return n;
    vec3 t = texture(NormalSampler, v_TexCoord).xyz * 2.0 - 1.0;
    vec3 mapped = v_Tangent * t.x + v_Binormal * t.y + n * t.z;
    return dot(mapped, mapped) > 0.0 ? normalize(mapped) : n;
}

vec4 Albedo()
{
    if (g_iSolid != 0)
        return DiffuseMapModulator;
    vec4 albedo = texture(DiffuseSampler, v_TexCoord) * DiffuseMapModulator;
    albedo.a *= texture(OpacitySampler, v_TexCoord).r;
    return albedo;
}

// 1 lit, 0 in shadow; an all-zero shadow matrix (no shadow map) is unshadowed.
float Shadow()
{
    if (v_ShadowPosition.w <= 0.0)
        return 1.0;
    vec3 p = v_ShadowPosition.xyz / v_ShadowPosition.w;
    vec2 uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        return 1.0;
    return p.z - 0.0015 <= texture(ShadowSampler, uv).r ? 1.0 : 0.0;
}
EOF
}

# The shared end of the final and direct formulas: from albedo, normal and
# light (rgb diffuse, a specular) to the picture.
pixel_finish() {
local family=$1
cat <<'EOF'
vec4 Finish(vec4 albedo, vec3 n, vec4 light, float shadow)
{
    vec3 rgb;
    if (Feature(1) || RenderIfOccluded > 0.5)
        rgb = albedo.rgb;
    else
    {
        rgb = albedo.rgb * (shadow * light.rgb + AmbientColor.rgb);
        if (Feature(8))
        {
            vec3 map = g_iSolid != 0 ? vec3(1.0) : texture(SpecularSampler, v_TexCoord).rgb;
            rgb += shadow * light.a * SpecularLevel * map * SpecularMapModulator.rgb;
        }
        if (Feature(2))
        {
            vec3 map = g_iSolid != 0 ? vec3(1.0) : texture(SelfIllumSampler, v_TexCoord).rgb;
            rgb += map * SelfIllumMapModulator.rgb;
        }
        rgb += SelfIllumColor.rgb + SelfIllumColor2.rgb;
EOF
if [ "$family" = extended ]; then
cat <<'EOF'
        if (Feature(4) && g_iSolid == 0)
        {
            vec3 eye = normalize(v_WorldPosition - vWorldCameraPosition);
            vec3 r = reflect(eye, n);
            vec2 uv = vec2(atan(r.y, r.x) * 0.15915494 + 0.5, 0.5 - asin(clamp(r.z, -1.0, 1.0)) * 0.31830989);
            rgb += texture(EnvSampler, uv).rgb * texture(EnvMaskSampler, v_TexCoord).r * EnvMapFactor;
        }
EOF
fi
cat <<'EOF'
        float fog = clamp((verticalFogStartEnd.y - v_WorldPosition.z) /
                          max(verticalFogStartEnd.y - verticalFogStartEnd.x, 0.0001), 0.0, 1.0);
        rgb += verticalFogColor * fog;
    }
    rgb = rgb * ModulateColor.rgb + SaturateColor.rgb;
    if (Feature(16) || bLightingSilhouette)
    {
        float rim = clamp(1.0 - dot(n, normalize(vCameraPosition.xyz - v_WorldPosition)), 0.0, 1.0);
        rgb += vLightingSilhouetteColor.rgb * vLightingSilhouetteConstant.x * rim * rim;
    }
    return vec4(rgb, albedo.a * ModulateColor.a);
}
EOF
}

pixel_program() {
local kind=$1 family=$2
echo '    <pixel><![CDATA['
pixel_common
case $kind in
main)
  pixel_finish "$family"
  cat <<'EOF'
void main()
{
    vec3 n = SurfaceNormal();
    // The light buffer of this pixel: rgb diffuse light, a specular.
    vec4 light = texelFetch(LightBufferSampler, ivec2(gl_FragCoord.xy), 0);
    ta_Target0 = Finish(Albedo(), n, light, Shadow());
}
EOF
  ;;
direct)
  pixel_finish "$family"
  cat <<'EOF'
void main()
{
    vec3 n = SurfaceNormal();
    // The sun alone, white: SunDirection points from the sun into the scene.
    vec3 l = dot(SunDirection, SunDirection) > 0.0 ? -normalize(SunDirection) : vec3(0.0);
    vec3 v = normalize(vCameraPosition.xyz - v_WorldPosition);
    float nDotL = max(dot(n, l), 0.0);
    vec3 h = l + v;
    float specular = dot(h, h) > 0.0 ? pow(max(dot(n, normalize(h)), 0.0), max(Shininess, 1.0)) * nDotL : 0.0;
    ta_Target0 = Finish(Albedo(), n, vec4(vec3(nDotL), specular), Shadow());
}
EOF
  ;;
nd)
  cat <<'EOF'
void main()
{
    // Target 0: the normal as 0.5 n + 0.5 and the shininess / 255; target 1:
    // the post-projection depth z / w (1 at the far plane).
    ta_Target0 = vec4(SurfaceNormal() * 0.5 + 0.5, clamp(Shininess / 255.0, 0.0, 1.0));
    ta_Target1 = vec4(v_Depth.x / v_Depth.y, 0.0, 0.0, 1.0);
}
EOF
  ;;
shadow)
  cat <<'EOF'
void main()
{
    // The shadow camera's post-projection depth in the red channel.
    float depth = v_Depth.x / v_Depth.y;
    ta_Target0 = vec4(depth, depth, depth, 1.0);
}
EOF
  ;;
esac
echo ']]></pixel>'
}

techniques() {
local program=$1 base name solid skinning form i
for base in DefaultTechnique Solid; do
  solid=0; [ "$base" = Solid ] && solid=1
  for skinning in "" Skinning; do
    name=$base$skinning; form=$program; [ -n "$skinning" ] && form=${program}Skinned
    printf '  <technique name="%s"><pass program="%s"><constant name="g_iVariant" value="0"/><constant name="g_iSolid" value="%d"/></pass></technique>\n' "$name" "$form" "$solid"
    for i in $(seq 0 31); do
      printf '  <technique name="%s%d"><pass program="%s"><constant name="g_iVariant" value="%d"/><constant name="g_iSolid" value="%d"/></pass></technique>\n' "$name" "$i" "$form" "$i" "$solid"
    done
  done
done
}

describe() {
local kind=$1 family=$2
local what
case $family in
standard) what="diffuse, normal, opacity, specular and self-illumination maps" ;;
extended) what="the standard maps and an environment map under a mask" ;;
esac
case $kind in
main) echo "<!-- $family entities, light pre-pass final pass: $what, lit by the light buffer (docs/shading.md). -->" ;;
direct) echo "<!-- $family entities lit directly by the sun, without a light buffer: $what (docs/shading.md). -->" ;;
nd) echo "<!-- $family entities into the G-buffer: normal and shininess, post-projection depth (docs/shading.md). -->" ;;
shadow) echo "<!-- $family entities into the shadow map: the shadow camera's post-projection depth (docs/shading.md). -->" ;;
esac
}

# The Direct3D source beside each effect: the same parameters, formulas and
# techniques in HLSL, the variant and the "Solid" form as literal arguments
# of the pixel shader.
hlsl_source() {
local kind=$1 family=$2
[ "$kind" = main ] && printf 'float SCREENW;\nfloat SCREENH;\n'
cat <<'EOF'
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
EOF
if [ "$family" = extended ]; then
cat <<'EOF'
        if (fmod(variant, 8) >= 4 && !solid)
        {
            float3 r = reflect(normalize(i.WorldPosition - vWorldCameraPosition), n);
            float2 uv = float2(atan2(r.y, r.x) * 0.15915494 + 0.5, 0.5 - asin(clamp(r.z, -1.0, 1.0)) * 0.31830989);
            rgb += tex2D(EnvSampler, uv).rgb * tex2D(EnvMaskSampler, i.TexCoord).r * EnvMapFactor;
        }
EOF
fi
cat <<'EOF'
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

EOF
case $kind in
main) cat <<'EOF'
float4 PS(VS_OUTPUT i, float2 screen : VPOS, uniform int variant, uniform bool solid) : COLOR0
{
    float3 n = SurfaceNormal(i, solid);
    float4 light = tex2D(LightBufferSampler, (screen + 0.5) / float2(SCREENW, SCREENH));
    return Finish(i, variant, solid, Albedo(i, solid), n, light, Shadow(i));
}
EOF
;;
direct) cat <<'EOF'
float4 PS(VS_OUTPUT i, uniform int variant, uniform bool solid) : COLOR0
{
    float3 n = SurfaceNormal(i, solid);
    float3 l = dot(SunDirection, SunDirection) > 0.0 ? -normalize(SunDirection) : float3(0, 0, 0);
    float3 v = normalize(vCameraPosition.xyz - i.WorldPosition);
    float nDotL = max(dot(n, l), 0.0);
    float3 h = l + v;
    float specular = dot(h, h) > 0.0 ? pow(max(dot(n, normalize(h)), 0.0), max(Shininess, 1.0)) * nDotL : 0.0;
    return Finish(i, variant, solid, Albedo(i, solid), n, float4(nDotL, nDotL, nDotL, specular), Shadow(i));
}
EOF
;;
nd) cat <<'EOF'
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
EOF
;;
shadow) cat <<'EOF'
float4 PS(VS_OUTPUT i, uniform int variant, uniform bool solid) : COLOR0
{
    float depth = i.Depth.x / i.Depth.y;
    return float4(depth, depth, depth, 1.0);
}
EOF
;;
esac
local base name solid skinning vs i
echo
for base in DefaultTechnique Solid; do
  solid=false; [ "$base" = Solid ] && solid=true
  for skinning in "" Skinning; do
    name=$base$skinning; vs=VS; [ -n "$skinning" ] && vs=VS_Skinned
    printf 'technique %s { pass P0 { VertexShader = compile vs_3_0 %s(); PixelShader = compile ps_3_0 PS(0, %s); } }\n' "$name" "$vs" "$solid"
    for i in $(seq 0 31); do
      printf 'technique %s%d { pass P0 { VertexShader = compile vs_3_0 %s(); PixelShader = compile ps_3_0 PS(%d, %s); } }\n' "$name" "$i" "$vs" "$i" "$solid"
    done
  done
done
}

for family in standard extended; do
  for kind in main direct nd shadow; do
    suffix=""; [ "$kind" != main ] && suffix="_$kind"
    file="$out/entity_${family}${suffix}.glfx"
    program="Entity"
    {
      echo '<?xml version="1.0" encoding="UTF-8"?>'
      describe "$kind" "$family"
      echo '<effect>'
      declarations
      echo
      for skinned in 0 1; do
        name=$program; [ "$skinned" = 1 ] && name=${program}Skinned
        echo "  <program name=\"$name\">"
        vertex_program "$skinned"
        pixel_program "$kind" "$family"
        echo '  </program>'
      done
      echo
      techniques "$program"
      echo '</effect>'
    } > "$file.tmp"
    mv "$file.tmp" "$file"
    {
      describe "$kind" "$family" | sed -e 's|^<!-- |// |' -e 's| -->$||' -e 's|(docs/shading.md)|(docs/shading.md; Direct3D targets)|'
      hlsl_source "$kind" "$family"
    } > "${file%.glfx}.fx.tmp"
    mv "${file%.glfx}.fx.tmp" "${file%.glfx}.fx"
  done
done
