// One flat colour, no vertex colour, depth-tested: the editor's pick pass
// draws each 3D entity in its pick colour with it (Direct3D targets). The
// skinned technique takes the bones from the bone texture.
float4x4 mWorldViewProjection;
float4 DiffuseColor = float4(1, 1, 1, 1);
texture Bones;
sampler BoneSampler = sampler_state { Texture = <Bones>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; };

float4 VS(float3 inPosition : POSITION) : POSITION
{
    return mul(float4(inPosition, 1.0), mWorldViewProjection);
}

float4 VSSkinning(float3 inPosition : POSITION, float4 inIndices : BLENDINDICES) : POSITION
{
    const float texel = inIndices.x * 3.0;
    float4x4 bone = float4x4(tex2Dlod(BoneSampler, float4((texel + 0.5) / 768.0, 0.5, 0, 0)),
                             tex2Dlod(BoneSampler, float4((texel + 1.5) / 768.0, 0.5, 0, 0)),
                             tex2Dlod(BoneSampler, float4((texel + 2.5) / 768.0, 0.5, 0, 0)),
                             float4(0, 0, 0, 1));
    return mul(float4(mul(bone, float4(inPosition, 1.0)).xyz, 1.0), mWorldViewProjection);
}

float4 PS() : COLOR
{
    return DiffuseColor;
}

technique DefaultTechniqueNoVertexColor
{
    pass P0 { ZEnable = true; ZWriteEnable = true; VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}

technique DefaultTechniqueNoVertexColorSkinning
{
    pass P0 { ZEnable = true; ZWriteEnable = true; VertexShader = compile vs_3_0 VSSkinning(); PixelShader = compile ps_3_0 PS(); }
}
