// Parameters every effect of the sample shares (Direct3D targets).
float4x4 g_mWorldViewProj;
float4 g_vColour = float4(1, 1, 1, 1);
