// The light pre-pass renderer on the recording back-end: the frame's named
// events over the display options, keys and switches as one table; the
// technique variants each pass begins; the G-buffer and the effects made by
// Initialize, and again after Release at another size; occlusion effects the
// shader manager lacks; and the layer's draw of all its entities through one
// camera, with everything it changes put back.
#include <algorithm>
#include <map>

#include "render/TaLightPrePassTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "support/TaLogCatcher.h"

using namespace ta_lpp_test;

namespace ta_lpp_recording_test
{

// The target is small and even in both directions, so the half-size occlusion targets come out
// whole at 16 x 8. InitializeReleaseAndSizes uses 24 x 12 as its other size, and needs it to
// differ from this width.
constexpr int kWidth = 32;
constexpr int kHeight = 16;

// An entity effect of the tests: the parameters the passes set, the plain
// technique and its 32 variants.
std::string EntityEffect()
{
    // 33 names: the plain one, then the variants 0 to 31. The expected numbers in the tests follow
    // from switches adding up: specular adds 8 (6 becomes 14), the occluded redraw adds 1 (14
    // becomes 15) and a silhouette adds 16 (14 becomes 30).
    std::vector<std::string> techniques = {"DefaultTechnique"};
    for (int i = 0; i < 32; ++i)
        techniques.push_back("DefaultTechnique" + std::to_string(i));
    // RenderIfOccluded, ModulateColor and SaturateColor are the handles that the renderer's
    // occlusion effects must find. The light parameters are declared for every effect alike, so a
    // test can tell which of them the renderer really sets.
    return EffectText("<parameter name='RenderIfOccluded' type='float'/>\n"
                      "<parameter name='ModulateColor' type='float4'/>\n"
                      "<parameter name='SaturateColor' type='float4'/>\n"
                      "<parameter name='AmbientColor' type='float4'/>\n"
                      "<parameter name='SunDirection' type='float3'/>\n"
                      "<parameter name='DirectionalLightVector' type='float4'/>\n"
                      "<parameter name='DirectionalLightColor' type='float4'/>\n",
                      techniques);
}

// Pairs of effect name and source text, 31 in all with the entity effects: seven bases times four
// suffixes, plus the three effects of the passes. With false only those three remain, so entity
// materials find no shader.
std::vector<std::pair<std::string, std::string>> Effects(bool withEntityEffects = true)
{
    std::vector<std::pair<std::string, std::string>> effects;
    // The suffix selects the pass that uses the effect: "_nd" the G-buffer, "_shadow" the shadow
    // map, "_direct" the final pass when light pre-pass is off. The name without a suffix serves
    // the final pass when it is on.
    if (withEntityEffects)
        for (const char* base : {"entity_standard", "entity_extended", "entity_ocean", "entity_transparent_ghost",
                                 "entity_transparent", "entity_maskadd", "other"})
            for (const char* suffix : {"", "_nd", "_shadow", "_direct"})
                effects.emplace_back(std::string(base) + suffix, EntityEffect());
    // These are the sample's real shader texts, so technique names the tests look for, such as
    // ScreenSpaceAmbientOcclusion and EnableFXAA, must stay in step with them.
    for (const char* name : {"lightprepass", "ambientocclusion", "fxaa"})
        effects.emplace_back(name, ta_test_support::ReadFileText(SampleShaders() / (std::string(name) + ".glfx")));
    return effects;
}

// The events named "R:…" and "FXAA" in order, nested in braces.
std::string Events(const std::string& log)
{
    std::string out;
    // A stack with one flag per open event, telling whether it was printed. An EndEvent carries no
    // name, so this is how a closing brace is written only for a printed event. A skipped event
    // does not hide the printed ones inside it.
    std::vector<bool> kept;
    for (const std::string& line : ta_render_test::Select(log, {"BeginEvent ", "EndEvent"}))
    {
        if (line.rfind("EndEvent", 0) == 0)
        {
            // An end without a begin is ignored, here and at the pop below, rather than reading an
            // empty stack.
            if (!kept.empty() && kept.back())
                out += "}";
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        // "BeginEvent " is 11 characters, so the search starts in the field after it, and the name
        // is what follows that field's closing space. The name may itself hold spaces.
        const std::string name = line.substr(line.find(' ', 11) + 1);
        kept.push_back(name.rfind("R:", 0) == 0 || name == "FXAA");
        // Siblings are parted by one space; the first event of the text and the first one inside a
        // brace get none, which gives forms such as "A{B{} C{}}".
        if (kept.back())
            out += (out.empty() || out.back() == '{' ? "" : " ") + name + "{";
    }
    return out;
}

// The log between the n-th (from 0) begin of the event and its end.
std::string Section(const std::string& log, const std::string& name, int n = 0)
{
    const std::vector<std::string> lines = ta_render_test::Select(log, {""});
    std::string out;
    // It starts at -1 because it is raised before the comparison, so the first matching begin
    // counts as number 0.
    int seen = -1;
    // 0 while looking for the event, 1 directly inside it, more inside nested events. Events
    // passed over while looking leave it at 0, so their contents are searched as well.
    int depth = 0;
    for (const std::string& line : lines)
    {
        const bool begin = line.rfind("BeginEvent", 0) == 0;
        if (depth == 0)
        {
            // Matched at the end of the line, with the leading space, so that a longer name that
            // merely ends in the wanted one does not count. The counter stands last in the
            // condition and thus moves only on a real match.
            const std::string tail = " " + name;
            if (begin && line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
                ++seen == n)
                depth = 1;
            continue;
        }
        // Nested begins and ends stay in the result; only the event's own begin and end are left
        // out. For begin, begin, end, end the depth runs 1, 2, 1, 0 and the loop stops.
        depth += begin ? 1 : line.rfind("EndEvent", 0) == 0 ? -1 : 0;
        if (depth == 0)
            break;
        out += line + "\n";
    }
    // An event that does not occur gives an empty text, in which Count finds nothing.
    return out;
}

// Counts plain substrings, overlapping ones too, since the search resumes one character on. A name
// that begins a longer one is counted with it: "Begin DefaultTechnique1" would also count "Begin
// DefaultTechnique14", so search texts must be long enough to be distinct.
size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A test calls Start, fills the layer through Scene or Entity, sets up a renderer on m_pTarget and
// then reads the log of one frame. Tests that loop over options call TearDown at the end of each
// round so that the next Start begins anew.
class LightPrePassRecording : public LppFixture
{
protected:
    void Start(const CTaDisplayOptions& options, bool withEntityEffects = true)
    {
        StartLpp(TA_RENDER_BACKEND_RECORDING, Effects(withEntityEffects), false, kWidth, kHeight, options);
        // A fatal assertion inside StartLpp only leaves StartLpp. It has to be asked for here
        // before the managers are used, and again by each test after Start.
        if (HasFatalFailure())
            return;
        m_camera.SetViewport(float(kWidth), float(kHeight));
        m_camera.Update();
        m_pTarget = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        m_pTarget->CreateTexture(CTaRenderTexture::e_target_color0, kWidth, kHeight, e_surface_pixel_format_argb8);
    }
    void TearDown() override
    {
        if (m_pTarget)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pTarget);
        LppFixture::TearDown();
    }

    // One entity of each kind the frame draws differently: a standard (batched)
    // one, an extended render-if-occluded one, one of type 13, a ghost
    // (silhouette) and a transparent one; an ocean one on request.
    void Scene(bool ocean)
    {
        // The ghost below shares this effect on purpose: the final pass must begin
        // entity_standard.fx only once, for this entity, while the ghost's begins belong to the
        // second R:Transparent event.
        Entity({Triangle(Materials("entity_standard.fx"))});
        Entity({Triangle(Materials("entity_extended.fx"))})->SetRenderIfOccluded(true);
        Entity({Triangle(Materials("other.fx"))});
        Entity({Triangle(Materials("entity_standard.fx"))})->SetGhost(true);
        Entity({Triangle(Materials("entity_transparent.fx"))});
        // The ocean entity alone brings the R:Refractive event and one further surface copy.
        if (ocean)
            Entity({Triangle(Materials("entity_ocean.fx"))});
    }

    CTaCamera m_camera{CTaIdentifier("global"), CTaIdentifier("lpp_eye"), false};
    CTaRenderTexture* m_pTarget = nullptr;
};

// The frame's events and what switches, keys and options change in them.
TEST_F(LightPrePassRecording, FrameEventsOverTheOptions)
{
    // Written in the form Events produces. FXAA{} stands in every expectation because the event is
    // there even without anti-aliasing; only the technique begun inside it changes. Of the two
    // R:Transparent events the second holds the silhouettes.
    const std::string on =
        "R:NormalDepth{R:RenderOccludedElementsInStencilBuffer{}} R:SSAO{} R:LightPass{} "
        "R:Final{R:RenderOccludedElementsInRenderTarget{}} FXAA{} R:Transparent{} R:Transparent{}";
    // Without light pre-pass R:NormalDepth and R:LightPass go, and the occluded elements' stencil
    // pass goes with the former, being nested in it. R:SSAO stays and still computes.
    const std::string off =
        "R:SSAO{} R:Final{R:RenderOccludedElementsInRenderTarget{}} FXAA{} R:Transparent{} R:Transparent{}";
    const std::string ocean = "R:NormalDepth{R:RenderOccludedElementsInStencilBuffer{}} R:SSAO{} R:LightPass{} "
                              "R:Final{R:RenderOccludedElementsInRenderTarget{}} FXAA{} R:Refractive{} "
                              "R:Transparent{} R:Transparent{}";
    // One row is one frame: display option, scene, held keys and renderer switches go in, the last
    // three fields are expected. Occlusion is computed when SSAO is enabled and F9 is up;
    // anti-aliasing needs both F8 held and FXAA enabled, so "plain" has none.
    struct SCase
    {
        const char* name;
        bool lightPrePass, ocean, f8, f9, fxaa, ssao;
        std::string events;
        bool occlusionComputed, antiAliased;
    } const table[] = {
        {"plain", true, false, false, false, true, true, on, true, false},
        {"F9 held", true, false, false, true, true, true, on, false, false},
        {"SSAO disabled", true, false, false, false, true, false, on, false, false},
        {"F8 held", true, false, true, false, true, true, on, true, true},
        {"F8 held, FXAA disabled", true, false, true, false, false, true, on, true, false},
        {"light pre-pass off", false, false, false, false, true, true, off, true, false},
        {"ocean", true, true, false, false, true, true, ocean, true, false},
    };
    // Set by the "plain" row and compared in the "ocean" row, so "plain" has to come earlier in
    // the table.
    size_t plainCopies = 0;
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.name);
        CTaDisplayOptions options;
        options.m_bLightPrePass = c.lightPrePass;
        Start(options);
        ASSERT_FALSE(HasFatalFailure());
        Scene(c.ocean);
        // Both keys are written in every row, released ones too, so no row depends on the keys of
        // the one before.
        Keyboard()->SetPressed(CTaInputDeviceKeyboard::EKey(CTaLightPrePassRenderer::KEY_FXAA), c.f8);
        Keyboard()->SetPressed(CTaInputDeviceKeyboard::EKey(CTaLightPrePassRenderer::KEY_NO_SSAO), c.f9);
        {
            // The inner block destroys the renderer before TearDown ends the fixture's round.
            CTaLightPrePassRenderer renderer(options);
            renderer.Initialize(m_pTarget);
            renderer.SetCamera(&m_camera);
            if (!c.fxaa)
                renderer.DisableFXAA();
            if (!c.ssao)
                renderer.DisableSSAO();
            // Drops what Initialize recorded, so the counts below cover the frame alone.
            ClearLog();
            Frame(renderer);
            const std::string log = Log();
            EXPECT_EQ(c.events, Events(log)) << log;

            const std::string ssao = Section(log, "R:SSAO");
            // The pass either computes the occlusion once or, when it is switched off, clears the
            // target once in its place, so later passes do not read an old result.
            EXPECT_EQ(c.occlusionComputed, Count(ssao, "Begin ScreenSpaceAmbientOcclusion") == 1) << ssao;
            EXPECT_EQ(!c.occlusionComputed, Count(ssao, "Clear ") == 1) << ssao;
            const std::string fxaa = Section(log, "FXAA");
            EXPECT_EQ(c.antiAliased ? 1u : 0u, Count(fxaa, "Begin EnableFXAA")) << fxaa;
            EXPECT_EQ(c.antiAliased ? 0u : 1u, Count(fxaa, "Begin DisableFXAA")) << fxaa;

            // The final pass: the light buffer's effects or the direct ones;
            // the sun on the batched element only.
            const std::string final = Section(log, "R:Final");
            // With light pre-pass off the same material is drawn through its "_direct" effect. The
            // two names are distinct as search texts, because ".fx" follows the base name
            // directly.
            const std::string standard = c.lightPrePass ? "entity_standard.fx" : "entity_standard_direct.fx";
            const std::string other = c.lightPrePass ? "other.fx" : "other_direct.fx";
            EXPECT_EQ(1u, Count(final, "Effect " + standard + " Begin DefaultTechnique14")) << final;
            EXPECT_EQ(1u, Count(final, "Effect " + other + " Begin DefaultTechnique14")) << final;
            EXPECT_EQ(c.lightPrePass ? 0u : 1u, Count(final, "Set DirectionalLightVector")) << final;
            EXPECT_EQ(c.lightPrePass ? 0u : 1u, Count(final, "Set DirectionalLightColor")) << final;
            // Together with the two totals above this pins the single write to the batched
            // element: other_direct.fx declares the same parameters and is begun in this pass, yet
            // receives no sun.
            EXPECT_EQ(c.lightPrePass ? 0u : 1u,
                      Count(final, "Effect entity_standard_direct.fx Set DirectionalLightVector"));

            // Ocean elements cost one more copy of the surface.
            const size_t copies = Count(log, "StretchRect ");
            // Turned into a std::string so that the characters are compared and not the two
            // pointers.
            if (std::string(c.name) == "plain")
                plainCopies = copies;
            if (c.ocean)
            {
                EXPECT_EQ(plainCopies + 1, copies);
            }
            renderer.Release();
        }
        TearDown();
    }
}

// The variants each pass begins, with the fourth display option on and off.
TEST_F(LightPrePassRecording, TechniqueVariants)
{
    // In the final pass and the silhouettes the option moves each variant by 8: 14 to 6, 15 to 7,
    // 30 to 22. The other passes keep 15 either way.
    for (bool specular : {true, false})
    {
        SCOPED_TRACE(specular ? "specular" : "no specular");
        CTaDisplayOptions options;
        options.m_bSpecular = specular;
        Start(options);
        ASSERT_FALSE(HasFatalFailure());
        Scene(true);
        CTaLightPrePassRenderer renderer(options);
        // Already known from the constructor's options, before Initialize.
        EXPECT_EQ(!specular, renderer.IsSpecularOff());
        renderer.Initialize(m_pTarget);
        renderer.SetCamera(&m_camera);
        ClearLog();
        Frame(renderer);
        const std::string log = Log();
        // Lists the techniques an effect begins, in order, so comparing the whole list checks
        // their number as well as their names.
        auto begun = [](const std::string& text, const std::string& effect) {
            std::vector<std::string> techniques;
            for (const std::string& line : ta_render_test::Select(text, {("Effect " + effect + " Begin ").c_str()}))
            {
                // 7 is the length of " Begin ". From "Effect entity_standard.fx Begin
                // DefaultTechnique14 flags" the cut leaves "DefaultTechnique14".
                const size_t from = line.find(" Begin ") + 7;
                techniques.push_back(line.substr(from, line.find(" flags") - from));
            }
            return techniques;
        };
        using Names = std::vector<std::string>;
        const std::string final = Section(log, "R:Final");
        const std::string occluded = Section(log, "R:RenderOccludedElementsInRenderTarget");
        // Cut at the first nested event, so that only elements drawn directly in the final pass
        // are seen; the occluded redraws nested after it are checked on their own below. Without a
        // nested event the whole text would be kept.
        EXPECT_EQ((Names{specular ? "DefaultTechnique14" : "DefaultTechnique6"}),
                  begun(final.substr(0, final.find("BeginEvent")), "entity_standard.fx"));
        EXPECT_EQ((Names{specular ? "DefaultTechnique15" : "DefaultTechnique7"}),
                  begun(occluded, "entity_extended.fx"));
        // Silhouettes: the depth, then the colour.
        const std::string silhouette = specular ? "DefaultTechnique30" : "DefaultTechnique22";
        // Index 1 is the second R:Transparent event. The effect is the ghost's, begun twice with
        // the same variant.
        EXPECT_EQ((Names{silhouette, silhouette}), begun(Section(log, "R:Transparent", 1), "entity_standard.fx"));
        // The G-buffer, the refraction and the shadow map: 15 whatever the option.
        EXPECT_EQ((Names{"DefaultTechnique15"}),
                  begun(Section(log, "R:RenderOccludedElementsInStencilBuffer"), "entity_extended_nd.fx"));
        EXPECT_EQ((Names{"DefaultTechnique15"}), begun(Section(log, "R:NormalDepth"), "entity_standard_nd.fx"));
        EXPECT_EQ((Names{"DefaultTechnique15"}), begun(Section(log, "R:Refractive"), "entity_ocean.fx"));
        CTaShadowRenderer shadows;
        shadows.Initialize(16);
        shadows.SetCamera(&m_camera);
        // The shadow renderer gets the same entities as plain pointers; the fixture's m_entities
        // keeps owning them.
        for (const std::unique_ptr<CTestEntity>& entity : m_entities)
            shadows.AddEntity(entity.get());
        // Without this the log would still hold the frame's lines before those of the shadow map.
        ClearLog();
        shadows.Render();
        EXPECT_EQ((Names{"DefaultTechnique15"}), begun(Log(), "entity_standard_shadow.fx"));
        shadows.Release();
        renderer.Release();
        TearDown();
    }
}

// Stencil in the G-buffer pass: occluders stamp it, render-if-occluded and
// "Not an Occluder" elements of the batched arrays do not.
TEST_F(LightPrePassRecording, StencilWritesOnlyForOccluders)
{
    Start(CTaDisplayOptions());
    ASSERT_FALSE(HasFatalFailure());
    // All three entities share one set of materials, so they land in one batched array, where the
    // stencil state has to change between neighbours.
    SMaterials standard = Materials("entity_standard.fx");
    Entity({Triangle(standard)});
    Entity({Triangle(standard)})->SetNotAnOccluder(true);
    Entity({Triangle(standard)});
    // Braces are needed here: with round brackets the line would declare a function and not a
    // renderer.
    CTaLightPrePassRenderer renderer{CTaDisplayOptions()};
    renderer.Initialize(m_pTarget);
    renderer.SetCamera(&m_camera);
    ClearLog();
    Frame(renderer);
    const std::string normalDepth = Section(Log(), "R:NormalDepth");
    // Starts at the end of the last nested event, which leaves out the stencil states set for the
    // render-if-occluded elements. The nested event must exist: without an EndEvent, rfind gives
    // npos and substr throws.
    const std::string batched = normalDepth.substr(normalDepth.rfind("EndEvent"));
    // The 1, 0, 1 in the middle belong to the three elements in order, the marked one switching
    // the stencil off and its successor switching it on again. The first 1 opens the array and the
    // last 0 leaves the state off.
    EXPECT_EQ((std::vector<std::string>{"SetRenderState STENCILENABLE 1", "SetRenderState STENCILENABLE 1",
                                        "SetRenderState STENCILENABLE 0", "SetRenderState STENCILENABLE 1",
                                        "SetRenderState STENCILENABLE 0"}),
              ta_render_test::Select(batched, {"SetRenderState STENCILENABLE"}))
        << batched;
    renderer.Release();
}

// Initialize: the G-buffer and the effects at the texture's size, the
// occlusion effects and the reserved capacities; nothing before it; Release
// then Initialize at another size.
TEST_F(LightPrePassRecording, InitializeReleaseAndSizes)
{
    for (bool lightPrePass : {true, false})
    {
        SCOPED_TRACE(lightPrePass ? "light pre-pass" : "direct");
        CTaDisplayOptions options;
        options.m_bLightPrePass = lightPrePass;
        Start(options);
        ASSERT_FALSE(HasFatalFailure());
        CTaRenderTextureManager* textures = CTaRenderTextureManager::GetInstance();
        // Counted with the fixture's own target already in it, so the later counts need only add
        // what the renderer and this test create.
        const int before = textures->GetCount();
        CTaLightPrePassRenderer renderer(options);
        EXPECT_EQ(nullptr, renderer.GetNormalTexture());
        EXPECT_EQ(nullptr, renderer.GetNormalSurface());
        EXPECT_EQ(nullptr, renderer.GetDepthTexture());
        EXPECT_EQ(nullptr, renderer.GetDepthSurface());
        EXPECT_EQ(nullptr, renderer.GetLightTexture());
        EXPECT_EQ(nullptr, renderer.GetLightSurface());
        EXPECT_EQ(nullptr, renderer.GetSSAOTexture());
        EXPECT_EQ(nullptr, renderer.GetSSAOSurface());
        EXPECT_EQ(nullptr, renderer.GetSceneTexture());
        EXPECT_TRUE(renderer.IsFXAAEnabled());
        EXPECT_TRUE(renderer.IsSSAOEnabled());
        // The camera is set so that the missing G-buffer is the only thing that can keep Render
        // from drawing.
        renderer.SetCamera(&m_camera);
        ClearLog();
        renderer.Render();  // without a G-buffer: nothing
        EXPECT_EQ("", Log());

        // The second round uses the same renderer after its Release, so anything kept from the
        // first size would show in the log lines or the texture count.
        for (int width : {kWidth, 24})
        {
            const int height = width == kWidth ? kHeight : 12;
            CTaRenderTexture* target = m_pTarget;
            if (width != kWidth)
            {
                target = textures->CreateRenderTexture();
                target->CreateTexture(CTaRenderTexture::e_target_color0, width, height, e_surface_pixel_format_argb8);
            }
            // Has to exist before Initialize, whose allocation lines it collects.
            ta_test_support::LogCatcher caught;
            renderer.Initialize(target);
            const std::vector<std::string> lines = caught.Matching("[RT]");
            // Width, height and bytes per pixel, then their product: 32 x 16 x 4 gives 2048. The
            // field widths are part of the compared text.
            auto line = [](int w, int h, int size) {
                char text[64];
                snprintf(text, sizeof(text), "[RT] %4d x %4d x %4d = %8d", w, h, size, w * h * size);
                return std::string(text);
            };
            // Seven lines for five render textures, because the G-buffer alone has two colour
            // targets and a depth stencil. At 32 x 16 the last three are 16 x 8 each.
            std::vector<std::string> expected = {line(width, height, 4), line(width, height, 4),
                                                 line(width, height, 4), line(width, height, 8),
                                                 line(width / 2, height / 2, 4), line(width / 2, height / 2, 4),
                                                 line(width / 2, height / 2, 4)};
            // Fatal, since the loop below indexes both lists by one counter.
            ASSERT_EQ(expected.size(), lines.size());
            for (size_t i = 0; i < lines.size(); ++i)
                EXPECT_NE(std::string::npos, lines[i].find(expected[i])) << lines[i] << " / " << expected[i];

            CTaRenderTexture* gBuffer = renderer.GetGBuffer();
            ASSERT_NE(nullptr, gBuffer);
            EXPECT_EQ(gBuffer->GetTextureRef(CTaRenderTexture::e_target_color0), renderer.GetNormalTexture());
            EXPECT_EQ(gBuffer->GetTextureRef(CTaRenderTexture::e_target_color1), renderer.GetDepthTexture());
            EXPECT_EQ(e_surface_pixel_format_r32f,
                      gBuffer->GetTextureCreationData(CTaRenderTexture::e_target_color1).Format);
            EXPECT_EQ(e_surface_pixel_format_depth24s8,
                      gBuffer->GetSurfaceCreationData(CTaRenderTexture::e_target_depth_stencil).Format);
            // Both textures hold the very same depth-stencil surface, so depth and stencil written
            // through the G-buffer are there when the target is drawn to. It also ties the
            // G-buffer to the target's lifetime.
            EXPECT_EQ(gBuffer->GetD3DSurface(CTaRenderTexture::e_target_depth_stencil),
                      target->GetD3DSurface(CTaRenderTexture::e_target_depth_stencil));
            EXPECT_NE(nullptr, renderer.GetSSAOTexture());
            EXPECT_NE(nullptr, renderer.GetLightSurface());
            EXPECT_EQ(target->GetTextureRef(CTaRenderTexture::e_target_color0), renderer.GetSceneTexture());
            // G-buffer, light buffer and the three occlusion targets.
            EXPECT_EQ(before + 5 + (width != kWidth), textures->GetCount());

            // Slot 0 is the standard effect and slot 1 the extended one, and with light pre-pass
            // off both come from the "_direct" set.
            const char* names[2] = {lightPrePass ? "entity_standard.fx" : "entity_standard_direct.fx",
                                    lightPrePass ? "entity_extended.fx" : "entity_extended_direct.fx"};
            for (int i = 0; i < 2; ++i)
            {
                const CTaLightPrePassRenderer::SOcclusionEffect& effect = renderer.GetOcclusionEffect(i);
                ASSERT_NE(nullptr, effect.Shader);
                EXPECT_EQ(CTaShaderManager::GetInstance()->FindShader(CTaIdentifier(names[i])), effect.Shader);
                EXPECT_NE(nullptr, effect.RenderIfOccluded);
                EXPECT_NE(nullptr, effect.ModulateColor);
                EXPECT_NE(nullptr, effect.SaturateColor);
            }
            // Keys are element type and technique, values the room reserved: {{1, 0}, 512} means
            // type 1, technique 0, 512 elements. The capacity must match exactly while the array
            // is still empty.
            const std::map<std::pair<int, int>, int> reserved = {{{1, 0}, 512}, {{1, 1}, 16}, {{2, 0}, 256},
                                                                 {{2, 1}, 16},  {{3, 0}, 256}, {{3, 1}, 64},
                                                                 {{5, 0}, 16},  {{5, 1}, 128}};
            for (const auto& r : reserved)
            {
                const auto& array = renderer.GetElementArray(
                    r.first.first, CTaStandardRenderer::ETechnique(r.first.second));
                EXPECT_EQ(r.second, array.GetCapacity());
                EXPECT_EQ(0, array.GetCount());
            }

            renderer.Release();
            EXPECT_EQ(nullptr, renderer.GetGBuffer());
            EXPECT_EQ(nullptr, renderer.GetNormalTexture());
            EXPECT_EQ(nullptr, renderer.GetSSAOTexture());
            EXPECT_EQ(nullptr, renderer.GetRenderTexture());
            EXPECT_EQ(nullptr, renderer.GetOcclusionEffect(0).Shader);
            // Release gives back its five textures but leaves the target, which in the second
            // round is the one still counted above the start.
            EXPECT_EQ(before + (width != kWidth), textures->GetCount());
            // Destroyed only after Release, because the G-buffer shares this target's depth
            // stencil.
            if (target != m_pTarget)
                textures->DestroyRenderTexture(target);
        }
        TearDown();
    }

    // Without the 3D option: no light buffer, no occlusion effects.
    CTaDisplayOptions options;
    // One line fewer than with the 3D option: the light buffer's is missing, while the G-buffer
    // and the occlusion targets are still made.
    options.m_bScene3D = false;
    Start(options);
    ASSERT_FALSE(HasFatalFailure());
    CTaLightPrePassRenderer renderer(options);
    ta_test_support::LogCatcher caught;
    renderer.Initialize(m_pTarget);
    EXPECT_EQ(6u, caught.Matching("[RT]").size());
    EXPECT_EQ(nullptr, renderer.GetLightSurface());
    EXPECT_EQ(nullptr, renderer.GetOcclusionEffect(0).Shader);
    EXPECT_EQ(nullptr, renderer.GetOcclusionEffect(1).Shader);
    renderer.Release();
}

// The occlusion effects the shader manager lacks (no entity effects at all)
// are skipped: a frame with render-if-occluded entities still draws.
TEST_F(LightPrePassRecording, MissingOcclusionEffectsAreSkipped)
{
    Start(CTaDisplayOptions(), false);
    ASSERT_FALSE(HasFatalFailure());
    SMaterials missing = Materials("entity_standard.fx");
    // Guards the premise: the material exists but has no shader. If one were found, the rest would
    // pass without testing the missing case.
    ASSERT_EQ(nullptr, missing.Main->GetShader());
    Entity({Triangle(missing)})->SetRenderIfOccluded(true);
    CTaLightPrePassRenderer renderer{CTaDisplayOptions()};
    renderer.Initialize(m_pTarget);
    for (int i = 0; i < CTaLightPrePassRenderer::OCCLUSION_EFFECT_COUNT; ++i)
        EXPECT_EQ(nullptr, renderer.GetOcclusionEffect(i).Shader);
    renderer.SetCamera(&m_camera);
    ClearLog();
    Frame(renderer);
    // The empty braces only say that no other named event lies inside. What matters is that the
    // pass is entered and left although neither occlusion effect has a shader.
    EXPECT_NE(std::string::npos, Events(Log()).find("R:RenderOccludedElementsInRenderTarget{}"));
    renderer.Release();
}

// The layer's draw through one camera: neutral light, no anti-aliasing or
// occlusion, a clear of 0; everything it changed put back, FXAA and SSAO on.
TEST_F(LightPrePassRecording, RenderAllWithCameraPutsBackWhatItChanged)
{
    Start(CTaDisplayOptions());
    ASSERT_FALSE(HasFatalFailure());
    Entity({Triangle(Materials("entity_standard.fx"))});
    // A different effect from the first entity's, so each sets its own light parameters and makes
    // its own draw, which gives the counts of 2 below.
    Entity({Triangle(Materials("entity_extended.fx"))}, CTaVector3(1, 0, 0));
    CTaLightPrePassRenderer renderer{CTaDisplayOptions()};
    renderer.Initialize(m_pTarget);
    // Three separate cameras, one held by the renderer, one by the camera manager and one passed
    // to the call, so that putting back the wrong one is noticed.
    CTaCamera former{CTaIdentifier("global"), CTaIdentifier("former"), false};
    CTaCamera current{CTaIdentifier("global"), CTaIdentifier("current"), false};
    CTaCamera shot{CTaIdentifier("global"), CTaIdentifier("shot"), false};
    for (CTaCamera* camera : {&former, &current, &shot})
    {
        camera->SetViewport(float(kWidth), float(kHeight));
        camera->Update();
    }
    renderer.SetCamera(&former);
    // Both are switched off before the call yet expected on after it: the call leaves them enabled
    // and does not return to the earlier setting. The clear colour likewise ends at 0, not at the
    // one set here.
    renderer.DisableFXAA();
    renderer.DisableSSAO();
    renderer.SetClearColor(CTaRGBA<float>(0.2f, 0.4f, 0.6f, 1.0f));
    CTaCameraManager::GetInstance()->SetCurrentCamera(&current);
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    // None of the values checked afterwards equals its neutral counterpart, and quarters and
    // halves are exact in a float, so they can be compared with EXPECT_EQ.
    settings->SetAmbientColor(CTaRGBA<float>(0.25f, 0.25f, 0.25f, 1.0f));
    settings->SetDirectionalLightColor(CTaRGBA<float>(1.0f, 0.75f, 0.5f, 1.0f));
    settings->SetDirectionalLightVector(CTaVector3(0.5f, 0.5f, -0.5f));
    Keyboard()->SetPressed(CTaInputDeviceKeyboard::EKey(CTaLightPrePassRenderer::KEY_FXAA), true);

    ClearLog();
    m_pLayer->RenderAllWithCamera(&shot, renderer);
    const std::string log = Log();

    // During: occlusion cleared and FXAA passed by although F8 is held; the
    // neutral light; the clear of 0; both entities drawn.
    EXPECT_EQ(1u, Count(Section(log, "R:SSAO"), "Clear "));
    EXPECT_EQ(1u, Count(Section(log, "FXAA"), "Begin DisableFXAA"));
    const std::string final = Section(log, "R:Final");
    // One write per entity. The neutral values must reach both effects during the draw, although
    // the settings hold others before and after it.
    EXPECT_EQ(2u, Count(final, "Set AmbientColor = 0 0 0 1")) << final;
    EXPECT_EQ(2u, Count(final, "Set SunDirection = 0 0 -1")) << final;
    EXPECT_EQ(1u, Count(final, "Clear 0 0x1 0x00000000")) << final;
    EXPECT_EQ(2u, Count(final, "DrawIndexedPrimitive ")) << final;

    // After.
    EXPECT_EQ(&former, renderer.GetCamera());
    EXPECT_EQ(&current, CTaCameraManager::GetInstance()->GetCurrentCamera());
    // The lights, too, end up binned for the current camera and not for the one the picture was
    // taken with.
    EXPECT_EQ(&current, CTaLightManager::GetInstance()->GetBinningCamera());
    EXPECT_TRUE(renderer.IsFXAAEnabled());
    EXPECT_TRUE(renderer.IsSSAOEnabled());
    const CTaRGBA<float> clear = renderer.GetClearColor();
    EXPECT_EQ(0.0f, clear.r + clear.g + clear.b + clear.a);
    EXPECT_EQ(0.25f, settings->GetAmbientColor().r);
    EXPECT_EQ(0.75f, settings->GetDirectionalLightColor().g);
    EXPECT_EQ(0.5f, settings->GetDirectionalLightVector().x);
    renderer.Release();
}

}  // namespace ta_lpp_recording_test
