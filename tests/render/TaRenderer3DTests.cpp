// The 3D, standard and shadow renderers on the recording back-end: how the
// standard renderer files each sub-mesh (override list, type, silhouette,
// pulse and render-if-occluded treatments) as one table, what the 3D and
// shadow renderers take and skip, the sorts and the effect switches they
// save, and the shadow map's creation. Entities, meshes and sub-meshes are
// built in code over materials of the tests' effects.
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "objects/TaEntity3.h"
#include "objects/TaMesh.h"
#include "render/TaLayerKindTestSupport.h"
#include "render/TaMaterialTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaShadowRenderer.h"
#include "support/TaLogCatcher.h"
#include "support/TaManualClock.h"

using namespace ta_material_test;
using ta_render_test::CallList;
using ta_render_test::Select;
using ta_render_test::TTestKind;

namespace ta_renderer3d_test
{

// Builds small scenes in code, feeds them to the renderers and compares either the filed element
// arrays or the text log of driver calls. The fixture owns the materials, sub-meshes, meshes and
// entities, and its helpers chain in that order, each returning a pointer to what the fixture
// keeps. A test sets an entity's flags first, then calls AddEntity, then reads the arrays, so a
// flag set after filing would not be seen by these checks. Where sorting or drawing is tested,
// Sort comes before the arrays are read or rendered, and ClearLog comes just before the call whose
// log is compared.
class CTestEntity3 : public TTestKind<CTaEntity3>
{
public:
    using TTestKind::TTestKind;
};

// Variant 15 falls back to T, 31 to TSilhouette.
std::string Effect(const std::string& declarations = "")
{
    // Two techniques are needed so that the two variants resolve to different handles. The
    // declarations let the glass effect add its FrameBufferMap parameter, the one thing that sets
    // it apart from the other effects here.
    return EffectText(declarations, {"T", "TSilhouette"});
}

// The standard renderer's arrays drawn by nobody: the filing alone.
class CFilingRenderer : public CTaStandardRenderer
{
public:
    // An empty body leaves AddEntity, Sort and Clear as inherited, so the arrays can be inspected
    // without a single draw call.
    void Render() override {}
};

class Renderer3DTest : public MaterialFixture
{
protected:
    void SetUp() override
    {
        StartWith(TA_RENDER_BACKEND_RECORDING,
                  {{"entity_standard", Effect()},
                   {"entity_extended", Effect()},
                   {"entity_transparent_ghost", Effect()},
                   {"entity_transparent", Effect()},
                   {"entity_glass", Effect("<parameter name='FrameBufferMap' type='texture'/>\n")},
                   {"other_a", Effect()},
                   {"other_b", Effect()}},
                  false);
        // A failed ASSERT inside StartWith only returns from StartWith itself. Without this check
        // SetUp would carry on with a back-end that did not start.
        if (HasFatalFailure())
            return;
        // The camera stands at the origin, so an entity's distance from it is just the length of
        // its position. The sorting test relies on that.
        m_camera.SetViewport(64.0f, 48.0f);
        m_camera.SetRelativePosition(CTaVector3(0, 0, 0), true);
        m_camera.Update();
    }
    void TearDown() override
    {
        // Entities go first because they point at meshes built from the sub-meshes. The sub-meshes
        // own driver objects, so they are destroyed before the base class tears down what it
        // started.
        m_entities.clear();
        m_subMeshes.clear();
        MaterialFixture::TearDown();
    }

    // A material of the effect (file name with ".fx"), technique "T".
    CTaMaterial* Material(const std::string& effect)
    {
        // Each call loads a new material, even for an effect already used, so parameter lists
        // changed through one material do not show up in the next one.
        m_materials.push_back(Load(MaterialNode("m", effect, "", "T")));
        return &m_materials.back();
    }
    // A sub-mesh of one triangle with that main and shadow material.
    CTaSubMesh* SubMesh(CTaMaterial* main, CTaMaterial* shadow = nullptr)
    {
        const uint16_t indices[3] = {0, 1, 2};
        m_subMeshes.emplace_back(CTaIdentifier("triangle"));
        CTaSubMesh* subMesh = &m_subMeshes.back();
        // Three vertices and one triangle, with no vertex data passed in. The block below zeroes
        // the vertices instead, which gives a triangle of no area; that is enough, since the tests
        // count draw calls and never look at pixels.
        subMesh->CreateDriverObjectsFromMemory(3, 1, nullptr, indices, false);
        if (void* vertices = subMesh->MapVertices())
        {
            std::memset(vertices, 0, 3 * sizeof(STaSubMeshVertex));
            subMesh->UnmapVertices();
        }
        subMesh->SetMaterial(CTaSubMesh::e_material_main, main);
        // A null shadow material falls back to the main one, so SubMesh(a) casts with a, and
        // SubMesh(nullptr) has neither. To get a main material without a shadow material, a test
        // must clear the shadow slot afterwards.
        subMesh->SetMaterial(CTaSubMesh::e_material_shadow, shadow ? shadow : main);
        return subMesh;
    }
    // A shown entity at (x, y, z) drawing a mesh of those sub-meshes.
    CTestEntity3* Entity(std::vector<CTaSubMesh*> subMeshes, CTaVector3 position = CTaVector3(0, 0, 0))
    {
        // A mesh is made even for an empty list, so Entity({}) draws a mesh that holds no
        // sub-meshes.
        m_meshes.emplace_back(CTaIdentifier("mesh"));
        for (CTaSubMesh* subMesh : subMeshes)
            m_meshes.back().AddSubMesh(subMesh);
        m_entities.push_back(std::make_unique<CTestEntity3>("e", &m_calls));
        CTestEntity3* entity = m_entities.back().get();
        entity->SetRelativePosition(position, true);
        entity->SetMesh(&m_meshes.back());
        return entity;
    }

    // The counts of the 14 rigid arrays.
    static std::vector<int> Counts(const CTaStandardRenderer& renderer)
    {
        // The position in the vector is the type number. Skinned arrays are not counted, so an
        // element filed there would show up as a missing rigid one.
        std::vector<int> counts;
        for (int type = 0; type < CTaStandardRenderer::TYPE_COUNT; ++type)
            counts.push_back(renderer.GetElementArray(type, CTaStandardRenderer::e_technique_rigid).GetCount());
        return counts;
    }
    static std::vector<int> Only(std::initializer_list<std::pair<int, int>> typeCounts)
    {
        // Types not listed stay 0, so comparing with Counts also proves that nothing landed
        // elsewhere. For example, {{5, 1}, {7, 1}} gives fourteen entries with a 1 at positions 5
        // and 7.
        std::vector<int> counts(CTaStandardRenderer::TYPE_COUNT, 0);
        for (const auto& typeCount : typeCounts)
            counts[typeCount.first] = typeCount.second;
        return counts;
    }

    // Entities are given the address of this list. It is declared before them, so it is also
    // destroyed after them.
    CallList m_calls;
    // Deques, because the helpers hand out the address of the last element and adding at the end
    // of a deque does not move the others. In a vector, growth would leave earlier pointers
    // dangling.
    std::deque<CTaMaterial> m_materials;
    std::deque<CTaSubMesh> m_subMeshes;
    std::deque<CTaMesh> m_meshes;
    std::vector<std::unique_ptr<CTestEntity3>> m_entities;
    CTaCamera m_camera{CTaIdentifier("global"), CTaIdentifier("eye3d"), false};
};

using RGBA = CTaRGBA<float>;
// The log lines holding the text.
size_t Count(const std::string& log, const std::string& text)
{
    size_t count = 0;
    // Counts occurrences, not lines, and the search resumes one character after each hit, so
    // overlapping hits count too. A text that is the start of a longer word matches as well: "
    // Begin T" also finds " Begin TSilhouette".
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The comparison is exact, with no tolerance, so expected colours must be written with the same
// float products as the renderer's, such as 1.3f * 0.35f.
bool Same(const RGBA& a, const RGBA& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The standard renderer's filing, one entity per row.
TEST_F(Renderer3DTest, StandardFilingTable)
{
    // Time stands still for the whole table. The outline's colour depends on the clock, so with a
    // running one its exact comparison could not hold.
    const ta_test_support::CScopedManualClock clock;
    enum EList { own, selected, frozen };
    // Rows are filled by position, so a field added in the middle shifts the values of every row.
    // Rows with two flags fix which one wins: frozen beats selected, and a ghost that is also
    // render-if-occluded is filed under 12 alone, not under 5 and 7.
    struct SCase
    {
        const char* name;
        const char* effect;
        bool frozen, selected, ghost, silhouette, modulate, occluded, outline, pulse;
        std::vector<int> counts;  // rigid arrays 0 to 13
        EList list;
        bool silhouetteOn;
        // Compared only when silhouetteOn is true; in the other rows these two values are not
        // checked.
        RGBA constant, colour;
    } const table[] = {
        {"frozen and selected", "entity_standard.fx", true, true, false, false, false, false, false, false,
         Only({{1, 1}}), frozen, false, RGBA(1, 0, 0, 0), RGBA(1, 1, 1, 1)},
        {"selected", "entity_standard.fx", false, true, false, false, false, false, false, false, Only({{1, 1}}),
         selected, false, RGBA(1, 0, 0, 0), RGBA(1, 1, 1, 1)},
        {"ghost, render if occluded", "entity_standard.fx", false, false, true, false, false, true, false, false,
         Only({{12, 1}}), own, true, RGBA(0, 0, 1, 0), RGBA(1, 1, 1, 1)},
        {"occluded, type 9", "entity_transparent_ghost.fx", false, false, false, false, false, true, false, false,
         Only({{9, 1}}), own, false, RGBA(1, 0, 0, 0), RGBA(1, 1, 1, 1)},
        {"occluded, type 1", "entity_standard.fx", false, false, false, false, false, true, false, false,
         Only({{5, 1}, {7, 1}}), own, false, RGBA(1, 0, 0, 0), RGBA(1, 1, 1, 1)},
        {"outline", "entity_standard.fx", false, false, false, false, false, false, true, false, Only({{1, 1}}), own,
         true, RGBA(1, 0, 1, 0), RGBA(1.3f * 0.35f, 0.5f * 0.35f, 0.5f * 0.35f, 1)},
        {"ghost", "entity_extended.fx", false, false, true, false, false, false, false, false, Only({{12, 1}}), own,
         true, RGBA(0, 0, 1, 0), RGBA(1, 1, 1, 1)},
        {"silhouette", "entity_standard.fx", false, false, false, true, false, false, false, false, Only({{12, 1}}),
         own, true, RGBA(0, 0, 1, 0), RGBA(0.25f, 0.5f, 0.75f, 1)},
        {"silhouette, modulate", "entity_standard.fx", false, false, false, true, true, false, false, false,
         Only({{12, 1}}), own, true, RGBA(0, 1, 0, 0), RGBA(0.25f, 0.5f, 0.75f, 1)},
        {"pulse", "entity_extended.fx", false, false, false, false, false, false, false, true, Only({{3, 1}}), own,
         false, RGBA(1, 0, 0, 0), RGBA(1, 1, 1, 1)},
        {"refractive", "entity_glass.fx", false, false, false, false, false, false, false, false, Only({{13, 1}}),
         own, false, RGBA(1, 0, 0, 0), RGBA(1, 1, 1, 1)},
    };
    for (const SCase& c : table)
    {
        // Adds the row's name to the failure messages, which otherwise would all point at the same
        // lines of the loop.
        SCOPED_TRACE(c.name);
        CTaMaterial* material = Material(c.effect);
        CTestEntity3* entity = Entity({SubMesh(material)});
        entity->SetFrozen(c.frozen);
        entity->SetSelected(c.selected);
        entity->SetGhost(c.ghost);
        entity->SetSilhouette(c.silhouette);
        entity->SetSilhouetteModulate(c.modulate);
        entity->SetSilhouetteColor(RGBA(0.25f, 0.5f, 0.75f, 1));
        entity->SetRenderIfOccluded(c.occluded);
        // These colours are set in every row, whether or not its flags use them. That way the
        // later checks show that the flag, and not the mere presence of a colour, brings the
        // treatment in.
        entity->SetRenderIfOccludedColor(RGBA(0.1f, 0.2f, 0.3f, 0.4f), RGBA(0.5f, 0.6f, 0.7f, 0.8f));
        entity->SetOutline(c.outline);
        entity->SetPulse(c.pulse);
        entity->SetPulseColor(CTaRGB<float>(0.5f, 1.0f, 0.25f));
        // Pulse 0.5 at any time; outline 0.35 at the clock's 0 ms.
        entity->SetPulseFactor(CTaVector3(0.5f, 0.0f, 0.0f));
        entity->UpdateEffects(0.0f);
        entity->SetNotAnOccluder(true);
        // Taken after UpdateEffects but before AddEntity, so the check at the end of the loop sees
        // only what filing adds. It joins the flags of the three lists a row may end up using.
        const int flagsBefore = material->GetParameterListSelected().GetNeededShaderFlags() |
                                material->GetParameterListFrozen().GetNeededShaderFlags() |
                                entity->GetMaterialOverride().GetNeededShaderFlags();
        CFilingRenderer renderer;
        renderer.AddEntity(entity);
        // An ASSERT here ends the whole test, so the rows after a failing one are not run. The
        // element checks below make sense only when the counts are right.
        ASSERT_EQ(c.counts, Counts(renderer));

        // The frozen and selected lists belong to the material, while the override list belongs to
        // the entity.
        CTaMaterialOverrideParametersList* expected = c.list == frozen     ? &material->GetParameterListFrozen()
                                                      : c.list == selected ? &material->GetParameterListSelected()
                                                                           : &entity->GetMaterialOverride();
        // Going through every type covers the row that files one sub-mesh twice: its elements in 5
        // and 7 must both carry the same list, instance, flags and world matrix.
        for (int type = 0; type < CTaStandardRenderer::TYPE_COUNT; ++type)
        {
            for (const CTaStandardRenderElement& element :
                 renderer.GetElementArray(type, CTaStandardRenderer::e_technique_rigid))
            {
                EXPECT_EQ(expected, element.overrides);
                EXPECT_EQ(entity->GetSubMeshInstance(0), element.instance);
                EXPECT_EQ(c.occluded, element.renderIfOccluded);
                EXPECT_TRUE(element.notAnOccluder);
                EXPECT_EQ(c.silhouette, element.silhouette);
                EXPECT_EQ(0, memcmp(entity->GetWorldTM().m, element.world.m, sizeof(element.world.m)));
            }
        }
        EXPECT_EQ(c.silhouetteOn, expected->GetSilhouette());
        if (c.silhouetteOn)
        {
            EXPECT_TRUE(Same(c.constant, expected->GetSilhouetteConstant()));
            EXPECT_TRUE(Same(c.colour, expected->GetSilhouetteColor()));
        }
        // Array 5 is filled only in the "occluded, type 1" row. The ghost and type 9 rows also ask
        // for render-if-occluded, yet their lists must not receive the two colours, and comparing
        // two booleans tests both directions.
        const bool treated = c.counts[5] == 1;
        EXPECT_EQ(treated, Same(RGBA(0.1f, 0.2f, 0.3f, 0.4f), expected->GetModulateColor()));
        EXPECT_EQ(treated, Same(RGBA(0.5f, 0.6f, 0.7f, 0.8f), expected->GetSaturateColor()));
        // The pulse colour (0.5, 1, 0.25) times the factor 0.5 gives (0.25, 0.5, 0.125), with
        // alpha 1.
        EXPECT_EQ(c.pulse, Same(RGBA(0.25f, 0.5f, 0.125f, 1.0f), expected->GetSelfIllumColor()));
        // A pulse must set bit 2 of the needed flags. Without one, (before & now) == now holds
        // only if now has no bit that was missing before, so filing may not add a flag.
        if (c.pulse)
            EXPECT_EQ(2, expected->GetNeededShaderFlags() & 2);
        else
            EXPECT_EQ(flagsBefore & expected->GetNeededShaderFlags(), expected->GetNeededShaderFlags());
    }
}

// The 3D renderer skips refractive materials and sub-meshes without one,
// and picks variant 31 for silhouettes, 15 otherwise; hidden, not shown and
// mesh-less entities add nothing.
TEST_F(Renderer3DTest, Renderer3DElements)
{
    CTaMaterial* standard = Material("entity_standard.fx");
    CTaMaterial* glass = Material("entity_glass.fx");
    ASSERT_TRUE(glass->IsRefractiveMaterial());
    // If both variants gave the same handle, the technique check below would pass whichever one
    // the renderer picked.
    ASSERT_NE(standard->GetTechniqueHandleIndex(false, 15), standard->GetTechniqueHandleIndex(false, 31));
    CTestEntity3* entity = Entity({SubMesh(standard), SubMesh(glass), SubMesh(nullptr), SubMesh(standard)});
    CTaRenderer3D renderer;
    for (bool silhouette : {false, true})
    {
        // Without this the second pass would find four elements, as AddEntity appends to what is
        // there.
        renderer.Clear();
        renderer.AddEntity(entity, silhouette);
        ASSERT_EQ(2, renderer.GetElementCount());
        for (int i = 0; i < 2; ++i)
        {
            const STaRenderElement3D& element = renderer.GetElement(i);
            EXPECT_EQ(standard, element.material);
            EXPECT_EQ(standard->GetTechniqueHandleIndex(false, silhouette ? 31 : 15), element.technique);
            EXPECT_EQ(&entity->GetMaterialOverride(), element.parameters);
        }
        // Instances keep the sub-mesh's index in the mesh: with 1 (glass) and 2 (no material)
        // skipped, the elements refer to 0 and 3.
        EXPECT_EQ(entity->GetSubMeshInstance(0), renderer.GetElement(0).instance);
        EXPECT_EQ(entity->GetSubMeshInstance(3), renderer.GetElement(1).instance);
    }

    CTestEntity3* hidden = Entity({SubMesh(standard)});
    hidden->SetHidden(true);
    CTestEntity3* notShown = Entity({SubMesh(standard)});
    notShown->SetShow(false);
    CTestEntity3* bare = Entity({});
    renderer.Clear();
    // The casts give the braced list a single element type, which the loop needs in order to
    // deduce it. The null entry checks that AddEntity accepts a null entity.
    for (CTaEntity3* e : {static_cast<CTaEntity3*>(hidden), static_cast<CTaEntity3*>(notShown),
                          static_cast<CTaEntity3*>(bare), static_cast<CTaEntity3*>(nullptr)})
        renderer.AddEntity(e, false);
    EXPECT_EQ(0, renderer.GetElementCount());
}

// The standard renderer takes the dynamic mesh when there is no mesh, skips
// an entity with neither and a sub-mesh without a main material.
TEST_F(Renderer3DTest, StandardSkipsWhatItCannotFile)
{
    CTaMaterial* standard = Material("entity_standard.fx");
    CFilingRenderer renderer;
    CTestEntity3* neither = Entity({});
    renderer.AddEntity(neither);
    EXPECT_EQ(Only({}), Counts(renderer));

    CTaMeshDynamic dynamic;
    dynamic.AddSubMesh(SubMesh(standard));
    dynamic.AddSubMesh(SubMesh(nullptr));
    neither->SetMesh(&dynamic);
    // The first AddEntity filed nothing, so no Clear is needed and the single element must come
    // from the dynamic mesh. Its second sub-mesh, which has no material, is left out.
    renderer.AddEntity(neither);
    EXPECT_EQ(Only({{1, 1}}), Counts(renderer));
    EXPECT_EQ(neither->GetSubMeshInstance(0), renderer.GetElementArray(1, CTaStandardRenderer::e_technique_rigid)[0].instance);

    renderer.Clear();
    EXPECT_EQ(Only({}), Counts(renderer));
}

// Sorting: equal effect and technique become neighbours and Render begins
// each run once; transparent elements far first; type 13 by effect.
TEST_F(Renderer3DTest, SortingSavesEffectSwitches)
{
    CTaMaterial* a = Material("other_a.fx");
    CTaMaterial* b = Material("other_b.fx");
    // The effects alternate on purpose. In adding order, a b a b a filed with two techniques makes
    // ten runs, while two effects times two techniques can be grouped into four.
    CTestEntity3* entity = Entity({SubMesh(a), SubMesh(b), SubMesh(a), SubMesh(b), SubMesh(a)});
    CTaRenderer3D renderer;
    renderer.SetCamera(&m_camera);
    renderer.AddEntity(entity, false);
    renderer.AddEntity(entity, true);
    renderer.Sort();
    ASSERT_EQ(10, renderer.GetElementCount());
    // Runs of equal (effect, technique): four, one per pair.
    int runs = 1;
    for (int i = 1; i < renderer.GetElementCount(); ++i)
    {
        const STaRenderElement3D& previous = renderer.GetElement(i - 1);
        const STaRenderElement3D& element = renderer.GetElement(i);
        if (previous.material->GetShader() != element.material->GetShader() ||
            previous.technique != element.technique)
            ++runs;
    }
    EXPECT_EQ(4, runs);
    ClearLog();
    renderer.Render();
    const std::string log = Log();
    // Four covers both techniques, because the text also matches " Begin TSilhouette". The newline
    // after " End" keeps " EndPass" lines out of the next count.
    EXPECT_EQ(4u, Count(log, " Begin T")) << log;
    EXPECT_EQ(4u, Count(log, " End\n")) << log;
    EXPECT_EQ(10u, Count(log, "DrawIndexedPrimitive ")) << log;

    // Transparent: the far one (10 units) first, whatever the adding order.
    CTaMaterial* transparent = Material("entity_transparent.fx");
    CFilingRenderer standard;
    standard.SetCamera(&m_camera);
    CTestEntity3* near = Entity({SubMesh(transparent)}, CTaVector3(0, 2, 0));
    CTestEntity3* far = Entity({SubMesh(transparent)}, CTaVector3(0, 0, 10));
    // The near entity, 2 units away, is added first, so the expected order can only come from the
    // sort.
    standard.AddEntity(near);
    standard.AddEntity(far);
    CTaMaterial* glass = Material("entity_glass.fx");
    // In adding order the shaders run glass, a, glass, b, glass, which is five groups. Sorted by
    // effect they make three, the least possible.
    CTestEntity3* mixed = Entity({SubMesh(glass), SubMesh(Material("other_a.fx")), SubMesh(glass),
                                  SubMesh(Material("other_b.fx")), SubMesh(glass)});
    standard.AddEntity(mixed);
    standard.Sort();
    const CTaArray<CTaStandardRenderElement>& sorted = standard.GetElementArray(10, CTaStandardRenderer::e_technique_rigid);
    ASSERT_EQ(2, sorted.GetCount());
    EXPECT_EQ(far->GetSubMeshInstance(0), sorted[0].instance);
    EXPECT_EQ(near->GetSubMeshInstance(0), sorted[1].instance);
    const CTaArray<CTaStandardRenderElement>& none = standard.GetElementArray(13, CTaStandardRenderer::e_technique_rigid);
    ASSERT_EQ(5, none.GetCount());
    int groups = 1;
    for (int i = 1; i < none.GetCount(); ++i)
        groups += CTaStandardRenderer::MainMaterialOf(none[i - 1])->GetShader() !=
                  CTaStandardRenderer::MainMaterialOf(none[i])->GetShader();
    EXPECT_EQ(3, groups);
}

// With shadows off Initialize(2048) makes nothing; on, the two targets and
// the reserved capacities; Release destroys the map.
TEST_F(Renderer3DTest, ShadowMapCreation)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    CTaDisplayOptions options;
    options.m_bShadows = false;
    settings->SetDisplayOptions(options);
    // Other render textures may already exist, so the test compares with this count rather than
    // with fixed numbers.
    const int before = CTaRenderTextureManager::GetInstance()->GetCount();
    {
        CTaShadowRenderer shadows;
        // Two logs are watched: this one catches the "[RT]" lines, while Log() holds the driver
        // calls. Both must stay empty when shadows are off.
        ta_test_support::LogCatcher log;
        ClearLog();
        shadows.Initialize(2048);
        EXPECT_EQ(nullptr, shadows.GetRenderTexture());
        EXPECT_EQ(nullptr, shadows.GetShadowTexture());
        EXPECT_EQ(nullptr, shadows.GetShadowSurface());
        EXPECT_TRUE(log.Matching("[RT]").empty());
        EXPECT_EQ("", Log());
        EXPECT_EQ(before, CTaRenderTextureManager::GetInstance()->GetCount());
    }

    options.m_bShadows = true;
    settings->SetDisplayOptions(options);
    CTaShadowRenderer shadows;
    ta_test_support::LogCatcher log;
    shadows.Initialize(2048);
    const std::vector<std::string> lines = log.Matching("[RT]");
    ASSERT_EQ(2u, lines.size());
    // 2048 x 2048 texels at 4 bytes each make 16777216 bytes. Both targets match because r32f and
    // depth24s8 each take 32 bits per texel.
    EXPECT_NE(std::string::npos, lines[0].find("[RT] 2048 x 2048 x    4 = 16777216")) << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find("[RT] 2048 x 2048 x    4 = 16777216")) << lines[1];
    ASSERT_NE(nullptr, shadows.GetShadowTexture());
    ASSERT_NE(nullptr, shadows.GetShadowSurface());
    EXPECT_EQ(2048, shadows.GetRenderTexture()->GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(e_surface_pixel_format_r32f,
              shadows.GetRenderTexture()->GetTextureCreationData(CTaRenderTexture::e_target_color0).Format);
    EXPECT_EQ(e_surface_pixel_format_depth24s8,
              shadows.GetRenderTexture()->GetSurfaceCreationData(CTaRenderTexture::e_target_depth_stencil).Format);
    using T = CTaStandardRenderer;
    const struct
    {
        int type;
        T::ETechnique technique;
        int capacity;
    } reserved[] = {{1, T::e_technique_rigid, 1024},   {1, T::e_technique_skinned, 64},
                    {2, T::e_technique_rigid, 512},    {2, T::e_technique_skinned, 16},
                    {3, T::e_technique_rigid, 512},    {3, T::e_technique_skinned, 128}};
    for (const auto& r : reserved)
    {
        // Reserving must raise the capacity without adding elements, which is why the count is
        // checked as well.
        EXPECT_EQ(r.capacity, shadows.GetElementArray(r.type, r.technique).GetCapacity()) << r.type;
        EXPECT_EQ(0, shadows.GetElementArray(r.type, r.technique).GetCount());
    }
    // One more and not two: the colour and depth targets belong to a single render texture.
    EXPECT_EQ(before + 1, CTaRenderTextureManager::GetInstance()->GetCount());
    shadows.Release();
    EXPECT_EQ(nullptr, shadows.GetRenderTexture());
    EXPECT_EQ(before, CTaRenderTextureManager::GetInstance()->GetCount());
}

// Shadow casters: ghosts, hidden and not shown entities, mesh-less ones and
// sub-meshes without a main material add nothing; frozen ones use the
// frozen list; types 7 to 13 are filed but cast nothing; an element without
// a shadow material is skipped.
TEST_F(Renderer3DTest, ShadowCasters)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    CTaDisplayOptions options;
    // Must be on before Initialize, which makes no shadow map otherwise.
    options.m_bShadows = true;
    settings->SetDisplayOptions(options);
    CTaShadowRenderer shadows;
    shadows.Initialize(16);
    shadows.SetCamera(&m_camera);
    CTaMaterial* standard = Material("entity_standard.fx");
    CTaMaterial* ghostly = Material("entity_transparent_ghost.fx");
    CTaMaterial* other = Material("other_a.fx");

    CTestEntity3* caster = Entity({SubMesh(standard), SubMesh(nullptr), SubMesh(ghostly), SubMesh(other)});
    CTestEntity3* frozen = Entity({SubMesh(standard)});
    frozen->SetFrozen(true);
    CTestEntity3* ghost = Entity({SubMesh(standard)});
    ghost->SetGhost(true);
    CTestEntity3* hidden = Entity({SubMesh(standard)});
    hidden->SetHidden(true);
    CTestEntity3* notShown = Entity({SubMesh(standard)});
    notShown->SetShow(false);
    // The shadow renderer does not take dynamic meshes, unlike the standard one. The three type 1
    // elements expected below come from caster, frozen and unshadowed, so this entity adds none.
    CTaMeshDynamic dynamic;
    dynamic.AddSubMesh(SubMesh(standard));
    CTestEntity3* dynamicOnly = Entity({});
    dynamicOnly->SetMesh(&dynamic);
    CTaSubMesh* noShadowMaterial = SubMesh(standard);
    // Cleared by hand, since passing null to SubMesh would have used the main material. The
    // sub-mesh is still filed by its main material and is passed over only when drawing.
    noShadowMaterial->SetMaterial(CTaSubMesh::e_material_shadow, nullptr);
    CTestEntity3* unshadowed = Entity({noShadowMaterial});

    for (CTaEntity3* e : std::initializer_list<CTaEntity3*>{caster, frozen, ghost, hidden, notShown, dynamicOnly,
                                                            unshadowed, nullptr})
        shadows.AddEntity(e);
    EXPECT_EQ(Only({{1, 3}, {9, 1}, {13, 1}}), Counts(shadows));
    const CTaArray<CTaStandardRenderElement>& type1 = shadows.GetElementArray(1, CTaStandardRenderer::e_technique_rigid);
    // Indexes follow the adding order, caster and then frozen. This holds because nothing has
    // sorted the array yet, so the check must stay before Render.
    EXPECT_EQ(&caster->GetMaterialOverride(), type1[0].overrides);
    EXPECT_EQ(&standard->GetParameterListFrozen(), type1[1].overrides);
    EXPECT_FALSE(type1[0].renderIfOccluded || type1[0].notAnOccluder || type1[0].silhouette);

    ClearLog();
    shadows.Render();
    const std::string log = Log();
    // Two casters drawn (the third has no shadow material), one effect begun.
    EXPECT_EQ(2u, Count(log, "DrawIndexedPrimitive ")) << log;
    // Both drawn casters share one shadow material, so the second draw needs no new Begin.
    EXPECT_EQ(1u, Count(log, " Begin T")) << log;
    // The full list is compared, so each state must be set exactly once and in this order for the
    // whole pass, not once per caster.
    EXPECT_EQ((CallList{"SetRenderState CULLMODE 2", "SetRenderState ALPHABLENDENABLE 0",
                        "SetRenderState ZENABLE 1"}),
              Select(log, {"SetRenderState CULLMODE", "SetRenderState ALPHABLENDENABLE", "SetRenderState ZENABLE"}));
    shadows.Release();
}

}  // namespace ta_renderer3d_test
