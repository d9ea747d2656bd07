// The heat haze (Direct3D targets; the formula is in docs/shading.md): the
// scene under each heat-haze quad displaced by the scrolling distortion
// texture, the strength in the third texture coordinate.
float fTime;
texture DiffuseMap;
texture DistortMap;
float4 vScreenSize;  // the target size and its reciprocals (zw): the Direct3D form cannot ask a texture its size
sampler DiffuseSampler : register(s0) = sampler_state { Texture = <DiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler DistortSampler : register(s1) = sampler_state { Texture = <DistortMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = WRAP; AddressV = WRAP; };

struct SHazeOut
{
    float4 Position : POSITION;
    float4 TexCoord : TEXCOORD0;
    float4 Colour : COLOR0;
};

SHazeOut HeatHazeVS(float4 inPosition : POSITION, float4 inTexCoord : TEXCOORD0, float4 inColour : COLOR0)
{
    SHazeOut o;
    o.Position = inPosition;
    o.TexCoord = inTexCoord;
    o.Colour = inColour;
    return o;
}

float4 HeatHazePS(float4 t : TEXCOORD0, float4 colour : COLOR0, float2 screen : VPOS) : COLOR
{
    float2 d = (tex2D(DistortSampler, t.xy + float2(0, fTime * 0.25)).xy * 255 - 128) / 127;
    float4 scene = tex2D(DiffuseSampler, (screen + 0.5) * vScreenSize.zw + d * t.z);
    return float4(scene.rgb, colour.a);
}

technique DefaultTechnique
{
    pass P0
    {
        ZWriteEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 HeatHazeVS();
        PixelShader = compile ps_3_0 HeatHazePS();
    }
}
