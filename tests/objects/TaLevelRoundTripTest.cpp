// 5,000 dummies and rulers in two pools, written as a level and read back
// into two fresh pools through XML and through SML: every object returns
// with every value, and writing again gives the same text and image.
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaObjectsTestSupport.h"

#include <random>
#include <string>

using namespace ta_objects_test;

namespace
{
class TaLevelRoundTripTest : public ObjectsTest
{
protected:
    // Values on a quarter grid, so that the text form holds them exactly.
    float Value() { return static_cast<float>(static_cast<int>(m_random() % 4001) - 2000) * 0.25f; }

    float Angle() { return static_cast<float>(static_cast<int>(m_random() % 129) - 64) / 64.0f; }

    void Fill(const CTaIdentifier& pool, int count)
    {
        CTaLayer* layers[] = {DefaultLayer(), GuiLayer(), nullptr};
        for (int i = 0; i < count; ++i)
        {
            const CTaIdentifier name(("object_" + std::to_string(i)).c_str());
            // Dummies read in no layer go to "layer_default" (the text would
            // change); rulers read in none stay so: only rulers are left out.
            CTaLayer* rulerLayer = layers[m_random() % 3];
            CTaLayer* layer = rulerLayer ? rulerLayer : DefaultLayer();
            const bool shown = m_random() % 2 == 0;
            const CTaVector3 position(Value(), Value(), Value());
            // Angles in 64ths of a radian: exact in six decimals.
            const CTaEulerAngles rotation(Angle(), 0.0f, Angle());
            const CTaVector3 scale(Value(), 1.0f, 2.0f);
            CTaLayerObject* made = nullptr;
            switch (i % 5)
            {
            case 0:
                made = Boxes2()->CreateDummyAABB2(pool, name, layer, shown, position, rotation, scale,
                                                  CTaAABB2(CTaVector2(Value(), Value()), CTaVector2(Value(), Value())));
                break;
            case 1:
                made = Boxes3()->CreateDummyAABB3(
                    pool, name, layer, shown, position, rotation, scale,
                    CTaAABB3(CTaVector3(Value(), Value(), Value()), CTaVector3(Value(), Value(), Value())));
                break;
            case 2:
            {
                CTaDummyCircle* circle = Circles()->CreateDummyCircle(pool, name, layer, shown, position, rotation, scale);
                circle->SetCircle(CTaCircle(CTaVector3(Value(), Value(), Value()), Value()));
                made = circle;
                break;
            }
            case 3:
            {
                CTaDummySphere* sphere = Spheres()->CreateDummySphere(pool, name, layer, shown, position, rotation, scale);
                sphere->SetSphere(CTaSphere(CTaVector3(Value(), Value(), Value()), Value()));
                made = sphere;
                break;
            }
            default:
                made = Rulers()->CreateRuler(pool, name, layer,
                                             CTaRuler::EAxis(static_cast<int32_t>(m_random() % 2)), position,
                                             m_random() % 2 == 0);
                made->SetShow(shown);
                made->SetLayer(rulerLayer);
                break;
            }
            made->SetColor(CTaRGBA<float>(Value(), Value(), Value(), Value()));
        }
    }

    // Every writing kind's objects of the pool under one node.
    void Write(const CTaIdentifier& pool, CTaScriptTreeNode* node)
    {
        ASSERT_TRUE(Boxes2()->SerializeTo(pool, node));
        ASSERT_TRUE(Boxes3()->SerializeTo(pool, node));
        ASSERT_TRUE(Circles()->SerializeTo(pool, node));
        ASSERT_TRUE(Spheres()->SerializeTo(pool, node));
        ASSERT_TRUE(Rulers()->SerializeTo(pool, node));
    }

    void Read(const CTaIdentifier& pool, CTaScriptTreeNode* node)
    {
        ASSERT_TRUE(Boxes2()->SerializeFrom(pool, node, nullptr));
        ASSERT_TRUE(Boxes3()->SerializeFrom(pool, node, nullptr));
        ASSERT_TRUE(Circles()->SerializeFrom(pool, node, nullptr));
        ASSERT_TRUE(Spheres()->SerializeFrom(pool, node, nullptr));
        ASSERT_TRUE(Rulers()->SerializeFrom(pool, node, nullptr));
    }

    // Both pools equal object by object (in pool order, every value).
    void ExpectSamePools(const CTaIdentifier& original, const CTaIdentifier& read)
    {
        for (CTaPooledObjectManager* manager : {static_cast<CTaPooledObjectManager*>(Boxes2()),
                                                static_cast<CTaPooledObjectManager*>(Boxes3()),
                                                static_cast<CTaPooledObjectManager*>(Circles()),
                                                static_cast<CTaPooledObjectManager*>(Spheres()),
                                                static_cast<CTaPooledObjectManager*>(Rulers())})
        {
            const CTaArray<CTaManaged*>& a = manager->FindPool(original)->GetObjects();
            const CTaObjectPool* readPool = manager->FindPool(read);
            ASSERT_NE(readPool, nullptr);
            const CTaArray<CTaManaged*>& b = readPool->GetObjects();
            ASSERT_EQ(a.GetCount(), b.GetCount());
            for (int i = 0; i < a.GetCount(); ++i)
            {
                CTaLayerObject* x = static_cast<CTaLayerObject*>(a[i]);
                CTaLayerObject* y = static_cast<CTaLayerObject*>(b[i]);
                ASSERT_EQ(x->GetIdentifier(), y->GetIdentifier());
                EXPECT_EQ(manager->FindObject(read, x->GetIdentifier()), y);
                EXPECT_EQ(x->GetRelativePosition(), y->GetRelativePosition()) << NameOf(x);
                EXPECT_EQ(x->GetRelativeScale(), y->GetRelativeScale()) << NameOf(x);
                EXPECT_EQ(x->GetRelativeRotation().x, y->GetRelativeRotation().x) << NameOf(x);
                EXPECT_EQ(x->GetRelativeRotation().z, y->GetRelativeRotation().z) << NameOf(x);
                EXPECT_EQ(x->GetColor(), y->GetColor()) << NameOf(x);
                EXPECT_EQ(x->IsShow(), y->IsShow()) << NameOf(x);
                EXPECT_EQ(x->GetLayer(), y->GetLayer()) << NameOf(x);
                if (manager == Boxes2())
                {
                    auto* p = static_cast<CTaDummyAABB2*>(x);
                    auto* q = static_cast<CTaDummyAABB2*>(y);
                    EXPECT_EQ(p->GetAABB().GetMin(), q->GetAABB().GetMin());
                    EXPECT_EQ(p->GetAABB().GetMax(), q->GetAABB().GetMax());
                }
                else if (manager == Boxes3())
                {
                    auto* p = static_cast<CTaDummyAABB3*>(x);
                    auto* q = static_cast<CTaDummyAABB3*>(y);
                    EXPECT_EQ(p->GetAABB().GetMin(), q->GetAABB().GetMin());
                    EXPECT_EQ(p->GetAABB().GetMax(), q->GetAABB().GetMax());
                }
                else if (manager == Circles())
                {
                    auto* p = static_cast<CTaDummyCircle*>(x);
                    auto* q = static_cast<CTaDummyCircle*>(y);
                    EXPECT_EQ(p->GetCircle().GetCenter(), q->GetCircle().GetCenter());
                    EXPECT_EQ(p->GetRadius(), q->GetRadius());
                }
                else if (manager == Spheres())
                {
                    auto* p = static_cast<CTaDummySphere*>(x);
                    auto* q = static_cast<CTaDummySphere*>(y);
                    EXPECT_EQ(p->GetSphere().GetCenter(), q->GetSphere().GetCenter());
                    EXPECT_EQ(p->GetRadius(), q->GetRadius());
                }
                else
                {
                    auto* p = static_cast<CTaRuler*>(x);
                    auto* q = static_cast<CTaRuler*>(y);
                    EXPECT_EQ(p->GetAxis().m_value, q->GetAxis().m_value);
                    EXPECT_EQ(p->IsEnabled(), q->IsEnabled());
                }
            }
        }
    }

    std::mt19937 m_random{2812};
};
} // namespace

TEST_F(TaLevelRoundTripTest, FiveThousandObjectsInTwoPoolsThroughXmlAndSml)
{
    const CTaIdentifier pools[2] = {CTaIdentifier("level_a"), CTaIdentifier("level_b")};
    Fill(pools[0], 2500);
    Fill(pools[1], 2500);

    CTaScriptTree level;
    CTaScriptTreeNode* root = level.CreateRootNode(CTaIdentifier("level"));
    for (const CTaIdentifier& pool : pools)
    {
        CTaScriptTreeNode* list = new CTaScriptTreeNode(CTaIdentifier("object_list"));
        root->AddChild(list);
        Write(pool, list);
        ASSERT_EQ(list->GetChildCount(), 2500);
    }

    // XML: the text parsed, read into fresh pools, written again.
    CTaScriptTreeSerializerXML xml;
    TTaString<char> text;
    ASSERT_TRUE(xml.Dump(level, text));
    CTaScriptTree parsed;
    ASSERT_TRUE(xml.Parse(parsed, text));
    CTaScriptTree rewritten;
    CTaScriptTreeNode* rewrittenRoot = rewritten.CreateRootNode(CTaIdentifier("level"));
    for (int p = 0; p < 2; ++p)
    {
        const CTaIdentifier copy(("xml_" + std::to_string(p)).c_str());
        Read(copy, parsed.GetRootNode()->GetChild(p));
        ExpectSamePools(pools[p], copy);
        CTaScriptTreeNode* list = new CTaScriptTreeNode(CTaIdentifier("object_list"));
        rewrittenRoot->AddChild(list);
        Write(copy, list);
    }
    TTaString<char> again;
    ASSERT_TRUE(xml.Dump(rewritten, again));
    EXPECT_TRUE(std::string(again.GetText()) == std::string(text.GetText()));

    // SML: the binary image read back, read into fresh pools, written again.
    CTaScriptTreeSerializerSML sml;
    CTaArray<unsigned char> image;
    ASSERT_TRUE(sml.SaveSmlToImage(level, false, image));
    CTaScriptTree fromSml;
    ASSERT_TRUE(sml.LoadSmlFromMemory(fromSml, image.GetData(), static_cast<unsigned int>(image.GetCount())));
    CTaScriptTree smlRewritten;
    CTaScriptTreeNode* smlRoot = smlRewritten.CreateRootNode(CTaIdentifier("level"));
    for (int p = 0; p < 2; ++p)
    {
        const CTaIdentifier copy(("sml_" + std::to_string(p)).c_str());
        Read(copy, fromSml.GetRootNode()->GetChild(p));
        ExpectSamePools(pools[p], copy);
        CTaScriptTreeNode* list = new CTaScriptTreeNode(CTaIdentifier("object_list"));
        smlRoot->AddChild(list);
        Write(copy, list);
    }
    CTaArray<unsigned char> secondImage;
    ASSERT_TRUE(sml.SaveSmlToImage(smlRewritten, false, secondImage));
    EXPECT_TRUE(secondImage == image);
}
