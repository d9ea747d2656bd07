// Text zones and their manager on the recording device, with the test font
// of support/TaFontPacker.h registered through the font manager: the box as
// laid out (rounded outward, corners in any order), which setters lay the
// text out again, string-table references localised at each layout, copies,
// shared fonts with their own slants, automatic names, reading and writing
// (XML and SML), a prefab holding a zone, and the scissor rectangle of
// clipping.
#include "objects/TaTextZone.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "files/TaStringTableEntry.h"
#include "files/TaStringTableManager.h"
#include "objects/TaFont.h"
#include "objects/TaFontManager.h"
#include "objects/TaObjectsTestSupport.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaTexture.h"
#include "support/TaFontPacker.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace ta_objects_test;

namespace ta_text_zone_test
{
namespace fs = std::filesystem;

class TextZoneTest : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override { StartAt(64, 48); }
    void StartAt(unsigned width, unsigned height)
    {
        m_folder = ta_test_support::UniqueTestFolder("ta_text_zones_");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING, width, height));
        StartObjectManagers();
        Zones()->Initialize();
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        CTaTexture* page = new CTaTexture(CTaIdentifier("test.tga"));
        const uint32_t pixel = 0xFFFFFFFFu;
        ASSERT_TRUE(page->LoadFromMemory(1, 1, &pixel));
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(page, TTaString<char>("test.tga")));
        ta_test_support::WriteFileBytes(m_folder / "test.abc", ta_font_test::TestFontFile().Bytes());
        CTaFontManager::GetInstance()->Initialize(m_folder.string().c_str());
        m_font = CTaFontManager::GetInstance()->FindFont(CTaIdentifier("test.abc"));
        ASSERT_NE(m_font, nullptr);
        ASSERT_EQ(m_font->GetStatus(), CTaResource::e_status_loaded);
    }
    void TearDown() override
    {
        CTaLayerManager::GetInstance()->Clear(Global());
        Zones()->Release();
        CTaLayerManager::GetInstance()->Release();
        StopObjectManagers();
        CTaStringTableManager::DeleteInstance();
        CTaFontManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    void Restart(unsigned width, unsigned height)
    {
        TearDown();
        StartAt(width, height);
    }

    static CTaTextZoneManager* Zones() { return CTaTextZoneManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* DefaultLayer()
    {
        return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    }
    static CTaAABB2 Box(float x0, float y0, float x1, float y1) { return CTaAABB2(CTaVector2(x0, y0), CTaVector2(x1, y1)); }

    CTaTextZone* Make(const char* name, const CTaAABB2& box, int32_t align = 0,
                      const CTaVector3& position = CTaVector3(0, 0, 0))
    {
        return Zones()->CreateTextZone(Global(), CTaIdentifier(name), DefaultLayer(), box, position,
                                       CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), CTaTextZone::EAlign(align), false,
                                       m_font, CTaRGBA<float>(1, 1, 1, 1));
    }

    static std::vector<CTaFont::SVertex> Vertices(const CTaDriverVertexBuffer* constBuffer)
    {
        CTaDriverVertexBuffer* buffer = const_cast<CTaDriverVertexBuffer*>(constBuffer);
        std::vector<CTaFont::SVertex> vertices;
        if (!buffer)
            return vertices;
        vertices.resize(size_t(buffer->GetVertexCount()));
        if (const void* data = buffer->Lock(0))
            std::memcpy(vertices.data(), data, vertices.size() * sizeof(CTaFont::SVertex));
        buffer->Unlock();
        return vertices;
    }
    // The vertices the font lays the text out into in that box, top-left.
    std::vector<CTaFont::SVertex> FontVertices(const wchar_t* text, const CTaAABB2& box, int32_t flags = 4)
    {
        int32_t count = 0;
        CTaDriverVertexBuffer* buffer = m_font->CreateVertexBuffer(text, flags, box, true, count);
        std::vector<CTaFont::SVertex> vertices = Vertices(buffer);
        CTaFont::DestroyVertexBuffer(buffer);
        return vertices;
    }
    static bool SameVertices(const std::vector<CTaFont::SVertex>& a, const std::vector<CTaFont::SVertex>& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(CTaFont::SVertex)) == 0;
    }

    fs::path m_folder;
    CTaFont* m_font = nullptr;
};

// The box rounds outward before the layout; corners in any order lay out
// (and clip) as if ordered, while GetSize keeps the sign.
TEST_F(TextZoneTest, BoxRoundsOutwardAndCornersInAnyOrder)
{
    CTaTextZone* zone = Make("z", Box(-0.5f, -0.5f, 99.5f, 19.5f));
    zone->SetText(L"ab cd");
    EXPECT_EQ(zone->GetVisibleCharacterCount(), 4);
    const std::vector<CTaFont::SVertex> rounded = FontVertices(L"ab cd", Box(-1, -1, 100, 20));
    EXPECT_TRUE(SameVertices(Vertices(zone->GetVertexBuffer()), rounded));
    EXPECT_EQ(rounded[1].x, 0.0f); // first quad: left -1 + lead 1
    EXPECT_EQ(rounded[1].y, 8.0f); // bottom: 20 - 12

    CTaTextZone* swapped = Make("s", Box(99.5f, 19.5f, -0.5f, -0.5f));
    swapped->SetText(L"ab cd");
    EXPECT_TRUE(SameVertices(Vertices(swapped->GetVertexBuffer()), rounded));
    EXPECT_EQ(swapped->GetSize().x, -100.0f);
    EXPECT_EQ(swapped->GetSize().y, -20.0f);
    EXPECT_EQ(zone->GetSize().x, 100.0f);
    const CTaMatrix44 identity(1);
    const CTaRectangle2i a = zone->ComputeClipRectangle(identity, 800, 600);
    const CTaRectangle2i b = swapped->ComputeClipRectangle(identity, 800, 600);
    EXPECT_EQ(a.GetPosition().x, b.GetPosition().x);
    EXPECT_EQ(a.GetPosition().y, b.GetPosition().y);
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());

    // The layer box: relative position plus the box's middle, signed half sizes.
    swapped->SetRelativePosition(CTaVector3(10, 20, 0), true);
    CTaVector2 centre;
    float ex = 0, ey = 0;
    swapped->ComputeAABB2CenterExtents(centre, ex, ey);
    EXPECT_EQ(centre.x, 59.5f);
    EXPECT_EQ(centre.y, 29.5f);
    EXPECT_EQ(ex, -50.0f);
    EXPECT_EQ(ey, -10.0f);
}

// Only the listed setters lay the text out again. A string-table reference
// shows it: the entry's text changes behind the zone's back, and the next
// layout takes the new text.
TEST_F(TextZoneTest, OnlyTheListedSettersLayOutAgain)
{
    CTaStringTableManager* strings = CTaStringTableManager::GetInstance();
    CTaStringTableEntry* entry = new CTaStringTableEntry(CTaIdentifier("greeting"), L"hi");
    ASSERT_TRUE(strings->AddObject(entry, TTaString<char>()));
    CTaTextZone* zone = Make("z", Box(0, 0, 100, 50));
    zone->SetText(L"{greeting} you");
    ASSERT_EQ(zone->GetVisibleCharacterCount(), 5);

    struct SCase
    {
        const char* Label;
        std::function<void()> Set;
        bool Rebuilds;
    };
    CTaFont* other = m_font;
    const SCase cases[] = {
        {"SetPivot", [&] { zone->SetPivot(CTaTextZone::EPivot(0)); }, false},
        {"SetClipping", [&] { zone->SetClipping(true); }, false},
        {"SetText", [&] { zone->SetText(zone->GetText()); }, true},
        {"SetFont", [&] { zone->SetFont(other); }, true},
        {"SetAABB", [&] { zone->SetAABB(Box(0, 0, 90, 50)); }, true},
        {"SetAABB corners", [&] { zone->SetAABB(CTaVector2(0, 0), CTaVector2(100, 50)); }, true},
        {"SetAABBMin", [&] { zone->SetAABBMin(CTaVector2(1, 1)); }, true},
        {"SetAABBMax", [&] { zone->SetAABBMax(CTaVector2(99, 49)); }, true},
        {"SetAlign", [&] { zone->SetAlign(CTaTextZone::EAlign(4)); }, true},
        {"SetWrapMode", [&] { zone->SetWrapMode(CTaTextZone::EWrapMode(0)); }, true},
        {"SetSlantFactor", [&] { zone->SetSlantFactor(0.5f); }, true},
    };
    for (const SCase& c : cases)
    {
        entry->SetValue(L"hi");
        zone->SetText(zone->GetText());
        ASSERT_EQ(zone->GetVisibleCharacterCount(), 5) << c.Label;
        entry->SetValue(L"hello");
        c.Set();
        EXPECT_EQ(zone->GetVisibleCharacterCount(), c.Rebuilds ? 8 : 5) << c.Label;
    }
    // The published setters lay out too: "Wrap" and "Slant Factor".
    entry->SetValue(L"hey");
    const CTaArray<CTaReflectionInformation>& records = zone->GetReflectionInformationArray();
    int published = 0;
    for (int32_t i = 0; i < records.GetCount(); ++i)
        if (records[i].GetIdentifier() == CTaIdentifier("Slant Factor"))
        {
            const float slant = 0.25f;
            records[i].GetSetter()(static_cast<CTaManaged*>(zone), &slant);
            ++published;
        }
    EXPECT_EQ(published, 1);
    EXPECT_EQ(zone->GetSlantFactor(), 0.25f);
    EXPECT_EQ(zone->GetVisibleCharacterCount(), 6);
}

// Copies keep pivot, clipping and slant (and lay out into a buffer of their
// own); zones sharing a font keep their own slants, also after the other
// one drew; the third automatic name is text_zone_auto003.
TEST_F(TextZoneTest, CopiesSlantsAndNames)
{
    CTaTextZone* zone = Make("source", Box(0, 0, 100, 50));
    zone->SetText(L"a");
    zone->SetPivot(CTaTextZone::EPivot(7));
    zone->SetClipping(true);
    zone->SetSlantFactor(2);
    CTaTextZone* copy = Zones()->CreateTextZone(zone, CTaIdentifier("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPivot().m_value, 7);
    EXPECT_TRUE(copy->IsClipping());
    EXPECT_EQ(copy->GetSlantFactor(), 2.0f);
    EXPECT_EQ(copy->GetLayer(), DefaultLayer());
    ASSERT_NE(copy->GetVertexBuffer(), nullptr);
    EXPECT_NE(copy->GetVertexBuffer(), zone->GetVertexBuffer());
    EXPECT_TRUE(SameVertices(Vertices(copy->GetVertexBuffer()), Vertices(zone->GetVertexBuffer())));

    CTaTextZone* plain = Make("plain", Box(0, 0, 100, 50));
    plain->SetText(L"a");
    zone->Render(CTaMatrix44(1)); // leaves the font at slant 2
    plain->SetText(L"a");
    const std::vector<CTaFont::SVertex> slanted = Vertices(zone->GetVertexBuffer());
    const std::vector<CTaFont::SVertex> upright = Vertices(plain->GetVertexBuffer());
    EXPECT_EQ(slanted[0].x - slanted[1].x, 2.0f); // top-left over bottom-left
    EXPECT_EQ(upright[0].x - upright[1].x, 0.0f);

    Zones()->Clear(Global());
    CTaLayerManager::GetInstance()->Clear(Global());
    const CTaVector3 origin(0, 0, 0);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(NameOf(Zones()->CreateTextZoneAutoName(Global(), DefaultLayer(), origin,
                                                               CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1),
                                                               Box(0, 0, 1, 1), CTaTextZone::EAlign(0), false,
                                                               m_font, CTaRGBA<float>(1, 1, 1, 1))));
    EXPECT_EQ(names, (std::vector<std::string>{"text_zone_auto001", "text_zone_auto002", "text_zone_auto003"}));
    EXPECT_EQ(Zones()->CreateTextZone(Global(), CTaIdentifier("nolayer"), nullptr, Box(0, 0, 1, 1), origin,
                                      CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), CTaTextZone::EAlign(0), false,
                                      m_font, CTaRGBA<float>(1, 1, 1, 1)),
              nullptr);
}

// Reading: unknown "wrap" and "clipping" values keep the members, unknown
// pivot and align names read as -1, a missing font is logged and leaves
// none. Writing and reading back, in XML and SML, gives the same zone.
TEST_F(TextZoneTest, ReadingAndRoundTrips)
{
    CTaTextZone* zone = Make("z", Box(0, 0, 10, 10));
    zone->SetWrapMode(CTaTextZone::EWrapMode(0));
    zone->SetClipping(true);
    CNode odd("text_zone", {{"wrap", "yes"}, {"clipping", "1"}, {"pivot", "middle"}, {"align", ""}});
    ASSERT_TRUE(zone->SerializeFrom(&odd));
    EXPECT_EQ(zone->GetWrapMode().m_value, 0);
    EXPECT_TRUE(zone->IsClipping());
    EXPECT_EQ(zone->GetPivot().m_value, -1);
    EXPECT_EQ(zone->GetAlign().m_value, 0);
    {
        ta_test_support::LogCatcher log;
        CNode missing("text_zone", {{"font", "nofont.abc"}});
        ASSERT_TRUE(zone->SerializeFrom(&missing));
        EXPECT_EQ(zone->GetFont(), nullptr);
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_NE(log.Lines().back().find("Can't find font with name 'nofont.abc'"), std::string::npos);
    }

    CTaTextZone* source = Make("Source", Box(-3.5f, 2, 40, 25.25f), 5, CTaVector3(7, 8, 0));
    // Files hold UCS-2 texts as UTF-8: characters of the basic plane.
    source->SetText(L"Grüße, [font color=\"#00FF00\"]€ {x}[/font]");
    source->SetPivot(CTaTextZone::EPivot(2));
    source->SetWrapMode(CTaTextZone::EWrapMode(0));
    source->SetClipping(true);
    source->SetSlantFactor(0.75f);
    source->SetColor(CTaRGBA<float>(0.5f, 0.25f, 1, 1));
    CNode written("text_zone");
    ASSERT_TRUE(source->SerializeTo(&written));
    const std::vector<std::string> names = AttributeNames(written);
    const std::vector<std::string> own(names.end() - 11, names.end());
    EXPECT_EQ(own, (std::vector<std::string>{"pivot", "align", "wrap", "clipping", "font", "text", "slant_factor",
                                             "aabb_min_x", "aabb_min_y", "aabb_max_x", "aabb_max_y"}));
    EXPECT_EQ(std::string(written.GetAttributeValueAsString(CTaIdentifier("font")).GetText()), "test.abc");
    EXPECT_EQ(std::string(written.GetAttributeValueAsString(CTaIdentifier("wrap")).GetText()), "none");

    auto check = [&](CTaScriptTreeNode* node, const char* form) {
        // A pool of its own per form: a pool holds one object of a name.
        CTaTextZone* back = Zones()->CreateTextZone(CTaIdentifier((std::string("pool_") + form).c_str()), node);
        ASSERT_NE(back, nullptr) << form;
        EXPECT_EQ(back->GetIdentifier(), CTaIdentifier("source")) << form;
        EXPECT_TRUE(back->GetText() == source->GetText()) << form;
        EXPECT_EQ(back->GetFont(), m_font) << form;
        EXPECT_EQ(back->GetPivot().m_value, 2) << form;
        EXPECT_EQ(back->GetAlign().m_value, 5) << form;
        EXPECT_EQ(back->GetWrapMode().m_value, 0) << form;
        EXPECT_TRUE(back->IsClipping()) << form;
        EXPECT_EQ(back->GetSlantFactor(), 0.75f) << form;
        EXPECT_EQ(back->GetAABB().GetMin().x, -3.5f) << form;
        EXPECT_EQ(back->GetAABB().GetMax().y, 25.25f) << form;
        EXPECT_EQ(back->GetRelativePosition().x, 7.0f) << form;
        EXPECT_EQ(back->GetColor().g, 0.25f) << form;
        EXPECT_EQ(back->GetLayer(), DefaultLayer()) << form; // the layer object's "layer"
        EXPECT_EQ(back->GetVisibleCharacterCount(), source->GetVisibleCharacterCount()) << form;
        EXPECT_TRUE(SameVertices(Vertices(back->GetVertexBuffer()), Vertices(source->GetVertexBuffer()))) << form;
        CNode again("text_zone");
        ASSERT_TRUE(back->SerializeTo(&again));
        EXPECT_EQ(AttributeNames(again), names) << form;
    };

    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("text_zone"));
    ASSERT_TRUE(source->SerializeTo(root));
    const std::string text = CheckXmlAndSmlRoundTrips(tree, check);
    EXPECT_NE(text.find("Grüße"), std::string::npos) << text;
}

// A prefab holding a text zone loads it as a template (its "layer" dropped);
// an instance puts its copy into the instance's layer.
TEST_F(TextZoneTest, PrefabTemplateAndInstanceLayer)
{
    CTaPrefabResource* resource = StartOneObjectPrefab("sign", NewNode("text_zone", {{"name", "caption"},
                                                                                   {"layer", "layer_gui"},
                                                                                   {"font", "test.abc"},
                                                                                   {"text", "ab cd"},
                                                                                   {"aabb_max_x", "100"},
                                                                                   {"aabb_max_y", "50"}}));
    ASSERT_NE(resource, nullptr);
    ASSERT_EQ(resource->GetPrefabResourceObjectCount(), 1);
    CTaTextZone* caption = dynamic_cast<CTaTextZone*>(resource->GetPrefabResourceObject(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(NameOf(caption), "caption");
    EXPECT_EQ(caption->GetFont(), m_font);
    EXPECT_EQ(caption->GetVisibleCharacterCount(), 4);
    EXPECT_EQ(caption->GetLayer(), nullptr);

    CTaLayer* gui = CTaLayerManager::GetInstance()->FindLayer(CTaIdentifier("layer_gui"));
    ASSERT_NE(gui, nullptr);
    CTaPrefab* instance = NewPrefabInstance(Global(), "board", "sign", gui);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->GetChildArray().GetCount(), 1);
    const CTaTextZone* child = dynamic_cast<const CTaTextZone*>(instance->GetChildArray()[0]);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(NameOf(child), "text_zone_auto_001");
    EXPECT_EQ(child->GetLayer(), gui);
    EXPECT_TRUE(child->GetText() == caption->GetText());
    EXPECT_EQ(child->GetVisibleCharacterCount(), 4);

    CTaLayerManager::GetInstance()->Clear(Global());
    Zones()->Clear(Global());
    StopPrefabs(Global());
}

// Clipping cuts to the rectangle around the box's four corners through the
// pivot, the world matrix and the view-projection, in window pixels; the
// scissor state and rectangle in force before come back after drawing.
TEST_F(TextZoneTest, ClippingRectangle)
{
    Restart(1024, 512);
    CTaTextZone* zone = Make("clip", Box(-64, -32, 64, 32), 0, CTaVector3(128, 64, 0));
    zone->SetText(L"ab");
    zone->SetPivot(CTaTextZone::EPivot(4));
    zone->SetClipping(true);
    const CTaMatrix44 viewProjection = CTaMatrix44::makeScale(CTaVector3(1.0f / 512, 1.0f / 256, 1));
    CTaRectangle2i r = zone->ComputeClipRectangle(viewProjection, 1024, 512);
    EXPECT_EQ(r.GetPosition().x, 576);
    EXPECT_EQ(r.GetPosition().y, 160);
    EXPECT_EQ(r.GetWidth(), 129);
    EXPECT_EQ(r.GetHeight(), 65);

    // The identity case: the box rounds out to (-1, -1)-(1, 1).
    CTaTextZone* unit = Make("unit", Box(-0.5f, -0.5f, 0.5f, 0.5f));
    r = unit->ComputeClipRectangle(CTaMatrix44(1), 800, 600);
    EXPECT_EQ(r.GetPosition().x, 0);
    EXPECT_EQ(r.GetPosition().y, 0);
    EXPECT_EQ(r.GetWidth(), 801);
    EXPECT_EQ(r.GetHeight(), 601);

    // The pivot moves the rectangle with the text: top_left puts the box's
    // top-left corner at the position.
    zone->SetPivot(CTaTextZone::EPivot(0));
    r = zone->ComputeClipRectangle(viewProjection, 1024, 512);
    EXPECT_EQ(r.GetPosition().x, 640);
    EXPECT_EQ(r.GetPosition().y, 192);
    zone->SetPivot(CTaTextZone::EPivot(4));

    // Drawing sets the rectangle and gives the earlier state back.
    Driver()->DisableScissorTest();
    Driver()->SetScissorRect(CTaRectangle2i(CTaVector2i(3, 4), 50, 60));
    ClearLog();
    zone->Render(viewProjection);
    const std::vector<std::string> set = Lines(Log(), "SetScissorRect");
    ASSERT_EQ(set.size(), 2u) << Log();
    EXPECT_EQ(set[0], "SetScissorRect 576 160 705 225");
    EXPECT_EQ(set[1], "SetScissorRect 3 4 53 64");
    EXPECT_FALSE(Driver()->IsScissorTest());
    CTaRectangle2i after;
    Driver()->GetScissorRect(&after);
    EXPECT_EQ(after.GetPosition().x, 3);
    EXPECT_EQ(after.GetWidth(), 50);
    EXPECT_EQ(after.GetHeight(), 60);

    // On stays on; without clipping the scissor is not touched.
    Driver()->EnableScissorTest();
    zone->Render(viewProjection);
    EXPECT_TRUE(Driver()->IsScissorTest());
    zone->SetClipping(false);
    ClearLog();
    zone->Render(viewProjection);
    EXPECT_TRUE(Lines(Log(), "SetScissorRect").empty());
}

} // namespace ta_text_zone_test
