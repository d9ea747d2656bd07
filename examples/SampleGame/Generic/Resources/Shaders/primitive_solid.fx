// The solid effect of the debug primitives: the vertex colour times
// DiffuseColor, blended by its alpha (Direct3D targets).
float4x4 mWorldViewProjection;
float4 DiffuseColor = float4(1, 1, 1, 1);

void VS(float3 inPosition : POSITION, float4 inColour : COLOR0,
        out float4 outPosition : POSITION, out float4 outColour : COLOR0)
{
    outPosition = mul(float4(inPosition, 1.0), mWorldViewProjection);
    outColour = inColour * DiffuseColor;
}

float4 PS(float4 colour : COLOR0) : COLOR
{
    return colour;
}

technique DefaultTechnique
{
    pass P0
    {
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
        FillMode = Solid;
        VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS();
    }
}
