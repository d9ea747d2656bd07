// The sprite shader (Direct3D targets; see docs/shading.md): a textured quad
// tinted by DiffuseColor, its pick-buffer and frozen (grey) forms, and the
// same reading TileSet; DefaultTechnique3 draws ribbon trails (world
// positions, packed vertex colours). Blending is the caller's.
float4x4 WorldViewProjection;
float4 DiffuseColor = float4(1, 1, 1, 1);
float4 TextureMapSize;
float4 TileSetSize;
texture TextureMap;
texture TileSet;
sampler TextureSampler : register(s0) = sampler_state { Texture = <TextureMap>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler TileSampler : register(s1) = sampler_state { Texture = <TileSet>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

struct SSpriteOut
{
    float4 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
};

SSpriteOut SpriteVS(float2 inPosition : POSITION, float2 inTexCoord : TEXCOORD0)
{
    SSpriteOut o;
    o.Position = mul(float4(inPosition, 0, 1), WorldViewProjection);
    o.TexCoord = inTexCoord;
    return o;
}

struct SRibbonOut
{
    float4 Position : POSITION;
    float4 Color : COLOR0;
    float2 TexCoord : TEXCOORD0;
};

SRibbonOut RibbonTrailVS(float3 inPosition : POSITION, float4 inColor : COLOR0, float2 inTexCoord : TEXCOORD0)
{
    SRibbonOut o;
    o.Position = mul(float4(inPosition, 1), WorldViewProjection);
    o.Color = inColor;
    o.TexCoord = inTexCoord;
    return o;
}

float4 RibbonTrailPS(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(TextureSampler, uv) * color * DiffuseColor;
}

float4 DefaultPS(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(TextureSampler, uv) * DiffuseColor;
}

float4 PickBufferPS(float2 uv : TEXCOORD0) : COLOR
{
    clip(tex2D(TextureSampler, uv).a > 0 ? 1 : -1);
    return DiffuseColor;
}

float4 FrozenPS(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(TextureSampler, uv);
    float grey = dot(c.rgb, float3(0.299, 0.587, 0.114));
    return float4(grey, grey, grey, c.a) * DiffuseColor;
}

float4 DefaultPS_Tile(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(TileSampler, uv) * DiffuseColor;
}

float4 PickBufferPS_Tile(float2 uv : TEXCOORD0) : COLOR
{
    clip(tex2D(TileSampler, uv).a > 0 ? 1 : -1);
    return DiffuseColor;
}

float4 FrozenPS_Tile(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(TileSampler, uv);
    float grey = dot(c.rgb, float3(0.299, 0.587, 0.114));
    return float4(grey, grey, grey, c.a) * DiffuseColor;
}

technique DefaultTechnique
{
    pass P0
    {
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 DefaultPS();
    }
}

technique DefaultTechnique_Tile
{
    pass P0
    {
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 DefaultPS_Tile();
    }
}

technique DefaultTechniquePickBuffer
{
    pass P0
    {
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 PickBufferPS();
    }
}

technique DefaultTechniquePickBuffer_Tile
{
    pass P0
    {
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 PickBufferPS_Tile();
    }
}

technique DefaultTechniqueFrozen
{
    pass P0
    {
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 FrozenPS();
    }
}

technique DefaultTechniqueFrozen_Tile
{
    pass P0
    {
        VertexShader = compile vs_3_0 SpriteVS();
        PixelShader = compile ps_3_0 FrozenPS_Tile();
    }
}

technique DefaultTechnique3
{
    pass P0
    {
        VertexShader = compile vs_3_0 RibbonTrailVS();
        PixelShader = compile ps_3_0 RibbonTrailPS();
    }
}
