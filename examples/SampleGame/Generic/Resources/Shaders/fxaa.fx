// Anti-aliasing of the scene texture on stage 0 (Direct3D targets; see
// docs/shading.md): EnableFXAA is the PC quality path of FXAA 3.11 at preset
// 12 with luma from green, DisableFXAA the texel under each pixel.
float4 fxaaQualityRcpFrame;
float4 fxaaConsoleRcpFrameOpt;
float4 fxaaConsoleRcpFrameOpt2;
float4 fxaaConsole360RcpFrameOpt2;
float fxaaQualitySubpix = 0.5;
float fxaaQualityEdgeThreshold = 0.125;
float fxaaQualityEdgeThresholdMin = 0.0625;
float fxaaConsoleEdgeSharpness = 8;
float fxaaConsoleEdgeThreshold = 0.125;
float fxaaConsoleEdgeThresholdMin = 0.05;
float4 fxaaConsole360ConstDir = float4(1, -1, 0.25, -0.25);
sampler SceneSampler : register(s0);

struct SQuadOut
{
    float4 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
};

SQuadOut QuadVS(float4 inPosition : POSITION, float2 inTexCoord : TEXCOORD0)
{
    SQuadOut o;
    o.Position = inPosition;
    o.TexCoord = inTexCoord;
    return o;
}

float4 Top(float2 p) { return tex2Dlod(SceneSampler, float4(p, 0, 0)); }
float Luma(float2 p, float2 o) { return Top(p + o * fxaaQualityRcpFrame.xy).y; }

float4 CopyPS(float2 uv : TEXCOORD0) : COLOR { return Top(uv); }

float4 FXAAPS(float2 uv : TEXCOORD0) : COLOR
{
    float2 rcpFrame = fxaaQualityRcpFrame.xy;
    float2 posM = uv;
    float4 rgbyM = Top(posM);
    float lumaM = rgbyM.y;
    float lumaS = Luma(posM, float2(0, 1)), lumaE = Luma(posM, float2(1, 0));
    float lumaN = Luma(posM, float2(0, -1)), lumaW = Luma(posM, float2(-1, 0));
    float rangeMax = max(max(lumaN, lumaW), max(lumaE, max(lumaS, lumaM)));
    float rangeMin = min(min(lumaN, lumaW), min(lumaE, min(lumaS, lumaM)));
    float range = rangeMax - rangeMin;
    if (range < max(fxaaQualityEdgeThresholdMin, rangeMax * fxaaQualityEdgeThreshold))
        return rgbyM;
    float lumaNW = Luma(posM, float2(-1, -1)), lumaSE = Luma(posM, float2(1, 1));
    float lumaNE = Luma(posM, float2(1, -1)), lumaSW = Luma(posM, float2(-1, 1));
    float lumaNS = lumaN + lumaS, lumaWE = lumaW + lumaE;
    float subpixRcpRange = 1 / range;
    float subpixNSWE = lumaNS + lumaWE;
    float edgeHorz1 = -2 * lumaM + lumaNS, edgeVert1 = -2 * lumaM + lumaWE;
    float lumaNESE = lumaNE + lumaSE, lumaNWNE = lumaNW + lumaNE;
    float edgeHorz2 = -2 * lumaE + lumaNESE, edgeVert2 = -2 * lumaN + lumaNWNE;
    float lumaNWSW = lumaNW + lumaSW, lumaSWSE = lumaSW + lumaSE;
    float edgeHorz = abs(-2 * lumaW + lumaNWSW) + abs(edgeHorz1) * 2 + abs(edgeHorz2);
    float edgeVert = abs(-2 * lumaS + lumaSWSE) + abs(edgeVert1) * 2 + abs(edgeVert2);
    float lengthSign = rcpFrame.x;
    bool horzSpan = edgeHorz >= edgeVert;
    float subpixA = subpixNSWE * 2 + lumaNWSW + lumaNESE;
    if (!horzSpan) { lumaN = lumaW; lumaS = lumaE; }
    if (horzSpan) lengthSign = rcpFrame.y;
    float subpixB = subpixA * (1.0 / 12.0) - lumaM;
    float gradientN = lumaN - lumaM, gradientS = lumaS - lumaM;
    float lumaNN = lumaN + lumaM, lumaSS = lumaS + lumaM;
    bool pairN = abs(gradientN) >= abs(gradientS);
    float gradient = max(abs(gradientN), abs(gradientS));
    if (pairN) lengthSign = -lengthSign;
    float subpixC = saturate(abs(subpixB) * subpixRcpRange);
    float2 posB = posM;
    float2 offNP = horzSpan ? float2(rcpFrame.x, 0) : float2(0, rcpFrame.y);
    if (!horzSpan) posB.x += lengthSign * 0.5;
    if (horzSpan) posB.y += lengthSign * 0.5;
    const float steps[5] = {1.0, 1.5, 2.0, 4.0, 12.0};
    float2 posN = posB - offNP * steps[0], posP = posB + offNP * steps[0];
    float subpixD = -2 * subpixC + 3;
    float lumaEndN = Top(posN).y, lumaEndP = Top(posP).y;
    float subpixE = subpixC * subpixC;
    if (!pairN) lumaNN = lumaSS;
    float gradientScaled = gradient / 4;
    bool lumaMLTZero = lumaM - lumaNN * 0.5 < 0;
    float subpixF = subpixD * subpixE;
    lumaEndN -= lumaNN * 0.5;
    lumaEndP -= lumaNN * 0.5;
    bool doneN = abs(lumaEndN) >= gradientScaled, doneP = abs(lumaEndP) >= gradientScaled;
    if (!doneN) posN -= offNP * steps[1];
    if (!doneP) posP += offNP * steps[1];
    for (int step = 2; step < 5; ++step)
    {
        if (doneN && doneP) break;
        if (!doneN) lumaEndN = Top(posN).y - lumaNN * 0.5;
        if (!doneP) lumaEndP = Top(posP).y - lumaNN * 0.5;
        doneN = abs(lumaEndN) >= gradientScaled;
        doneP = abs(lumaEndP) >= gradientScaled;
        if (!doneN) posN -= offNP * steps[step];
        if (!doneP) posP += offNP * steps[step];
    }
    float dstN = horzSpan ? posM.x - posN.x : posM.y - posN.y;
    float dstP = horzSpan ? posP.x - posM.x : posP.y - posM.y;
    bool goodSpanN = (lumaEndN < 0) != lumaMLTZero, goodSpanP = (lumaEndP < 0) != lumaMLTZero;
    float dst = min(dstN, dstP);
    bool goodSpan = dstN < dstP ? goodSpanN : goodSpanP;
    float pixelOffset = dst * (-1 / (dstP + dstN)) + 0.5;
    float subpixH = subpixF * subpixF * fxaaQualitySubpix;
    float pixelOffsetSubpix = max(goodSpan ? pixelOffset : 0, subpixH);
    if (!horzSpan) posM.x += pixelOffsetSubpix * lengthSign;
    if (horzSpan) posM.y += pixelOffsetSubpix * lengthSign;
    return float4(Top(posM).xyz, lumaM);
}

technique EnableFXAA
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 FXAAPS();
    }
}

technique DisableFXAA
{
    pass P0
    {
        ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE; CullMode = NONE;
        VertexShader = compile vs_3_0 QuadVS();
        PixelShader = compile ps_3_0 CopyPS();
    }
}
