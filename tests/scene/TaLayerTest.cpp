// Layer objects, layers and the layer manager: the lists against a model,
// the file forms with their warnings, creation and destruction, pick ids.

#include "TaSceneTestSupport.h"
#include "objects/TaDummyAABB2.h"

#include "files/TaResourceTestSupport.h"

#include "core/TaId.h"
#include "files/TaScriptTreeAttribute.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLayerObject.h"
#include "scene/TaPickIdRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ta_scene_test
{

using ta_resource_test::LogCatcher;

typedef CTaLayerObject::EType EKind;

// Every test starts with an empty layer manager.
class TaLayerTest : public SceneTest
{
protected:
    // The base fixture is set up first, then layers left in the shared manager are removed, so
    // tests may rely on exact layer counts and indexes.
    void SetUp() override
    {
        SceneTest::SetUp();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
    }
    // Runs in the reverse order of SetUp: the layers go while the base fixture is still in place.
    void TearDown() override
    {
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        SceneTest::TearDown();
    }
    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    // The object belongs to the returned unique_ptr and to no object manager. A layer lists it by
    // plain pointer, which is why the tests take such objects out of their layers before the
    // pointers go out of scope.
    static std::unique_ptr<CTestLayerObject> Object(const char* name, EKind kind = CTaLayerObject::e_type_entity3,
                                                    const CTaIdentifier& pool = TAID::GetSingleton()->global)
    {
        return std::make_unique<CTestLayerObject>(pool, CTaIdentifier(name), kind);
    }
    // Copies the list in its own order, so comparing the result with a vector checks order as well
    // as content.
    static std::vector<CTaLayerObject*> Shown(const CTaLayer& layer)
    {
        std::vector<CTaLayerObject*> out;
        for (int i = 0; i < layer.GetShownObjectCount(); ++i)
            out.push_back(layer.GetShownObject(i));
        return out;
    }
    static std::vector<CTaLayerObject*> Hidden(const CTaLayer& layer)
    {
        std::vector<CTaLayerObject*> out;
        for (int i = 0; i < layer.GetHiddenObjectCount(); ++i)
            out.push_back(layer.GetHiddenObject(i));
        return out;
    }
};

// Returns a node made with new, and the caller has to hand it to a parent through AddChild. Values
// are passed as texts, exactly as they would stand in a file.
CTaScriptTreeNode* LayerNode(std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    CTaScriptTreeNode* node = new CTaScriptTreeNode(TAID::GetSingleton()->layer);
    for (const auto& attribute : attributes)
        node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first), attribute.second));
    return node;
}

// --- layer objects ----------------------------------------------------------------

TEST_F(TaLayerTest, SetLayerAndCopies)
{
    CTaLayer* layer = Layers()->CreateLayer(CTaIdentifier("main"), CTaVector3(), true);
    auto a = Object("a");
    auto b = Object("b");
    a->SetLayer(layer);
    b->SetLayer(layer);
    EXPECT_EQ(Shown(*layer), (std::vector<CTaLayerObject*>{a.get(), b.get()}));
    // The same layer again: to the end of the lists.
    a->SetLayer(layer);
    // Setting the current layer again removes the object and appends it, turning {a, b} into {b,
    // a}. The kind list moves in the same way, so b is now at its index 0, and the count of 2
    // shows that a is not listed twice.
    EXPECT_EQ(Shown(*layer), (std::vector<CTaLayerObject*>{b.get(), a.get()}));
    EXPECT_EQ(layer->GetEntity3Count(), 2);
    EXPECT_EQ(layer->GetKindList(CTaLayer::e_list_entity3)[0], b.get());

    // A copy is listed in its source's layer at once, same state and kind.
    b->SetShow(false);
    // Copying alone adds to the layer's lists: b was hidden first, so the copy lands behind it in
    // the hidden list and the entity count goes from 2 to 3.
    std::unique_ptr<CTaObject> copy(b->Copy(CTaIdentifier("b_copy")));
    CTaLayerObject* copied = static_cast<CTaLayerObject*>(copy.get());
    EXPECT_EQ(copied->GetLayer(), layer);
    EXPECT_EQ(Hidden(*layer), (std::vector<CTaLayerObject*>{b.get(), copied}));
    EXPECT_EQ(layer->GetEntity3Count(), 3);
    copied->Release(); // what the manager's DestroyObject does first
    // Release has taken the copy out of the layer, so no list points to it when the unique_ptr
    // deletes it at the end of the test.
    EXPECT_EQ(layer->GetEntity3Count(), 2);

    // Hidden objects are still found, and still in their kind list.
    EXPECT_EQ(layer->FindObject(CTaIdentifier("B")), b.get());
    // The lookup by kind takes the wanted type as a template argument and also finds b while it is
    // hidden.
    EXPECT_EQ(layer->FindEntity3<CTaLayerObject>(CTaIdentifier("b")), b.get());

    a->SetLayer(nullptr);
    EXPECT_EQ(a->GetLayer(), nullptr);
    EXPECT_EQ(layer->FindObject(CTaIdentifier("a")), nullptr);
    // Two objects were left after the copy's release, and with a gone only b remains.
    EXPECT_EQ(layer->GetEntity3Count(), 1);

    // A kind without a list is only shown or hidden.
    auto odd = Object("odd", static_cast<EKind>(5));
    odd->SetLayer(layer);
    // The single shown object is the odd one: a has left the layer and b is hidden.
    EXPECT_EQ(layer->GetShownObjectCount(), 1);
    for (int list = 0; list < CTaLayer::e_list_count; ++list)
        EXPECT_EQ(layer->GetKindList(static_cast<CTaLayer::EKindList>(list)).Find(odd.get()), -1);
    // Both objects leave the layer before their unique_ptrs delete them; the layer itself lives on
    // until TearDown.
    b->SetLayer(nullptr);
    odd->SetLayer(nullptr);
}

// Reading changes what the node names and leaves the rest as it was, both for the show flag and
// for single colour channels. This differs from the global settings, where a missing float of a
// present child becomes 0.
TEST_F(TaLayerTest, LayerObjectFileForm)
{
    const TAID* id = TAID::GetSingleton();
    CTaLayer* first = Layers()->CreateLayer(CTaIdentifier("first"), CTaVector3(), true);
    CTaLayer* second = Layers()->CreateLayer(CTaIdentifier("second"), CTaVector3(), true);
    auto object = Object("crate");
    object->SetLayer(first);

    // "show": only the exact lower-case texts count.
    const struct
    {
        const char* text;
        // The starting flag is chosen so that a loose reading would be noticed. "1" starts from
        // false and must stay false, and "FALSE" starts from true and must stay true.
        bool before;
        bool after;
    } shows[] = {{"True", true, true}, {"1", false, false}, {"false", true, false},
                 {"true", false, true}, {"FALSE", true, true}, {nullptr, false, false}};
    for (const auto& c : shows)
    {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        object->SetShow(c.before);
        CTestNode node(CTaIdentifier("test_layer_object"));
        if (c.text)
            node.AddAttribute(CTaScriptTreeAttribute(id->show, c.text));
        object->SerializeFrom(&node);
        EXPECT_EQ(object->IsShow(), c.after);
        // The node has no "layer" attribute, so the object stays in the first layer. Counting that
        // layer's shown list proves that the flag and the list moved together.
        EXPECT_EQ(first->GetShownObjectCount(), c.after ? 1 : 0);
    }

    // "layer" moves the object; a name of no layer leaves it in none.
    CTestNode moving(CTaIdentifier("test_layer_object"));
    // The name is looked up without regard to case, so "SECOND" finds the layer called "second".
    moving.AddAttribute(CTaScriptTreeAttribute(id->layer, "SECOND"));
    moving.AddAttribute(CTaScriptTreeAttribute(id->color_g, 0.5f));
    object->SerializeFrom(&moving);
    EXPECT_EQ(object->GetLayer(), second);
    EXPECT_EQ(first->FindObject(CTaIdentifier("crate")), nullptr);
    EXPECT_EQ(second->FindObject(CTaIdentifier("crate")), object.get());
    EXPECT_EQ(object->GetColor().g, 0.5f);
    // Only green was in the node, so red keeps its initial 1.
    EXPECT_EQ(object->GetColor().r, 1.0f);
    CTestNode nowhere(CTaIdentifier("test_layer_object"));
    nowhere.AddAttribute(CTaScriptTreeAttribute(id->layer, "missing_layer"));
    object->SerializeFrom(&nowhere);
    EXPECT_EQ(object->GetLayer(), nullptr);
    // An unknown layer name is not ignored: the object has left its old layer too, and neither of
    // that layer's lists holds it.
    EXPECT_EQ(second->GetShownObjectCount() + second->GetHiddenObjectCount(), 0);

    // Writing: the movable's part, then "layer", "show" and the colour.
    object->SetLayer(second);
    object->SetShow(false);
    object->SetAlpha(0.25f);
    CTestNode written(CTaIdentifier("test_layer_object"));
    object->SerializeTo(&written);
    const int n = written.GetAttributeCount();
    // The movable's part takes the first ten places, 0 to 9, and the layer object's six follow at
    // 10 to 15. The loop counts from the end and needs this exact total.
    ASSERT_EQ(n, 16);
    const CTaIdentifier tail[] = {id->layer, id->show, id->color_r, id->color_g, id->color_b, id->color_a};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(written.GetAttribute(n - 6 + i).GetIdentifier(), tail[i]) << i;
    EXPECT_EQ(written.GetAttributeValueAsString(id->layer), "second");
    EXPECT_EQ(written.GetAttributeValueAsString(id->show), "false");
    EXPECT_EQ(written.GetAttributeValueAsString(id->color_a), "0.250000");

    // The reflected "Show" and "Color" follow the movable's members.
    const CTaArray<CTaReflectionInformation>& records = object->GetReflectionInformationArray();
    // Six records come from the movable, so "Show" is at index 6 and the colour at 7.
    ASSERT_EQ(records.GetCount(), 8);
    EXPECT_EQ(records[6].GetIdentifier(), CTaIdentifier("Show"));
    EXPECT_EQ(records[6].GetType(), CTaReflectionInformation::e_bool);
    EXPECT_EQ(records[7].GetType(), CTaReflectionInformation::e_color);
    EXPECT_FALSE(records[6].GetValueBool(object.get()));
    EXPECT_EQ(records[7].GetValueColor(object.get()).a, 0.25f);
    object->SetLayer(nullptr);
}

// --- the lists against a model --------------------------------------------------------

TEST_F(TaLayerTest, ListsAgainstAModel)
{
    // Twelve objects and three layers are enough for lists with several entries while objects
    // still meet often. A random operation is applied both to the real layers and to a simple
    // model made of vectors, and the two are compared after each step.
    const int kObjects = 12;
    const int kLayers = 3;
    const EKind kinds[] = {CTaLayerObject::e_type_entity3, CTaLayerObject::e_type_light,
                           CTaLayerObject::e_type_entity2, static_cast<EKind>(1)};
    std::vector<CTaLayer*> layers;
    for (int l = 0; l < kLayers; ++l)
        layers.push_back(Layers()->CreateLayer(CTaIdentifier(("model_" + std::to_string(l)).c_str()), CTaVector3(),
                                               true));
    // Two pools, so that clearing one leaves the other's objects in place.
    const CTaIdentifier pools[] = {TAID::GetSingleton()->global, CTaIdentifier("model_level")};
    std::vector<std::unique_ptr<CTestLayerObject>> objects;
    // The kind repeats every four objects and the pool every three, so the two mix. Objects 0, 3,
    // 6 and 9 are in the "model_level" pool, one of each kind; the other eight are global, two of
    // each kind.
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(Object(("o" + std::to_string(i)).c_str(), kinds[i % 4], pools[i % 3 == 0 ? 1 : 0]));

    // The model: per layer, shown, hidden and kind lists of object indexes.
    struct SLayerModel
    {
        // Indexes into the objects vector stand for the objects, and their order in these lists is
        // the order the real lists must have.
        std::vector<int> shown, hidden;
        std::vector<int> kind[CTaLayer::e_list_count];
    };
    std::vector<SLayerModel> model(kLayers);
    // -1 means in no layer. Together with the flags, which start as true, this describes freshly
    // made objects: shown, but listed nowhere.
    std::vector<int> where(kObjects, -1);
    std::vector<bool> flag(kObjects, true);
    // Does nothing when the value is absent, so callers can clear an index from the shown and the
    // hidden list without asking which of them holds it.
    auto erase = [](std::vector<int>& list, int value) {
        list.erase(std::remove(list.begin(), list.end(), value), list.end());
    };

    // Every object of the model's layer l for which leaves(object) holds
    // taken out, in no layer afterwards.
    auto detach = [&](int l, auto leaves) {
        SLayerModel& in = model[l];
        for (int i = 0; i < kObjects; ++i)
        {
            // Only the membership is undone. The show flag stays as it is, so an object that was
            // detached while hidden comes back hidden when it is put into a layer again.
            if (where[i] != l || !leaves(i))
                continue;
            erase(in.shown, i);
            erase(in.hidden, i);
            for (std::vector<int>& list : in.kind)
                erase(list, i);
            where[i] = -1;
        }
    };

    // With a fixed seed, the standard prescribes the numbers this generator gives. Taking
    // remainders instead of using a distribution, whose results may differ between libraries,
    // keeps a reported step number repeatable.
    std::mt19937 random(27120);
    for (int step = 0; step < 2000; ++step)
    {
        const int o = static_cast<int>(random() % kObjects);
        // Mostly moves and shows; now and then a whole pool or a whole layer
        // detached at once.
        const int op = static_cast<int>(random() % 42);
        // Gives -1, 0, 1 or 2, where -1 stands for no layer. The number is drawn even when the
        // operation has no use for it, so each step consumes exactly three.
        const int target = static_cast<int>(random() % (kLayers + 1)) - 1;
        // Negative for a kind without a list; the model then skips the kind lists just as the
        // layer does.
        const int kindList = CTaLayer::KindListOf(objects[o]->GetType());
        // Out of 42 values, 0 to 19 move an object, 20 to 29 show it, 30 to 39 hide it, 40 clears
        // a pool and 41 empties a layer. Each of the last two comes up about 48 times in 2000
        // steps.
        if (op == 40)
        {
            const CTaIdentifier& pool = objects[o]->GetPoolIdentifier();
            // Clearing goes through all layers, so the model detaches the pool's objects from each
            // of them. The objects stay alive, which keeps the reference to the identifier valid
            // for the comparison.
            Layers()->Clear(pool);
            for (int l = 0; l < kLayers; ++l)
                detach(l, [&](int i) { return objects[i]->GetPoolIdentifier() == pool; });
        }
        else if (op == 41)
        {
            // A target of -1 makes this step a plain comparison with no operation.
            if (target >= 0)
            {
                // Release empties the layer but does not remove it from the manager; later steps
                // fill the same layer again.
                layers[target]->Release();
                detach(target, [](int) { return true; });
            }
        }
        else if (op < 20)
        {
            objects[o]->SetLayer(target < 0 ? nullptr : layers[target]);
            // The model removes first and appends afterwards, even when the old and the new layer
            // are the same. This gives the move to the end of the lists that the real SetLayer
            // performs.
            if (where[o] >= 0)
            {
                SLayerModel& old = model[where[o]];
                erase(old.shown, o);
                erase(old.hidden, o);
                if (kindList >= 0)
                    erase(old.kind[kindList], o);
            }
            where[o] = target;
            if (target >= 0)
            {
                (flag[o] ? model[target].shown : model[target].hidden).push_back(o);
                // The kind list takes hidden objects as well, so unlike the line above it does not
                // look at the flag.
                if (kindList >= 0)
                    model[target].kind[kindList].push_back(o);
            }
        }
        else
        {
            const bool show = op < 30;
            objects[o]->SetShow(show);
            flag[o] = show;
            if (where[o] >= 0)
            {
                // Showing an object that is already shown still moves it to the end: with {3, 5}
                // shown, showing 3 again gives {5, 3}. The kind list keeps its order.
                SLayerModel& in = model[where[o]];
                erase(in.shown, o);
                erase(in.hidden, o);
                (show ? in.shown : in.hidden).push_back(o);
            }
        }

        // All layers are compared, not just the one touched, so an unwanted effect on another
        // layer is reported at the step that caused it.
        for (int l = 0; l < kLayers; ++l)
        {
            const CTaLayer& layer = *layers[l];
            auto same = [&](const std::vector<CTaLayerObject*>& actual, const std::vector<int>& expected) {
                // Comparing the sizes first keeps the index into the expected list in range below.
                // After that, the pointers must be the same ones in the same order.
                if (actual.size() != expected.size())
                    return false;
                for (size_t k = 0; k < actual.size(); ++k)
                    if (actual[k] != objects[expected[k]].get())
                        return false;
                return true;
            };
            ASSERT_TRUE(same(Shown(layer), model[l].shown)) << "step " << step << " layer " << l;
            ASSERT_TRUE(same(Hidden(layer), model[l].hidden)) << "step " << step << " layer " << l;
            for (int k = 0; k < CTaLayer::e_list_count; ++k)
            {
                const CTaArray<CTaLayerObject*>& list = layer.GetKindList(static_cast<CTaLayer::EKindList>(k));
                std::vector<CTaLayerObject*> actual(list.begin(), list.end());
                ASSERT_TRUE(same(actual, model[l].kind[k])) << "step " << step << " kind list " << k;
            }
        }
        for (int i = 0; i < kObjects; ++i)
        {
            // The object's own idea of its layer and flag is checked apart from the lists, as the
            // two could drift apart.
            ASSERT_EQ(objects[i]->GetLayer(), where[i] < 0 ? nullptr : layers[where[i]]);
            ASSERT_EQ(objects[i]->IsShow(), static_cast<bool>(flag[i]));
        }
    }
    // Empties the layers before the vector deletes its objects.
    for (auto& object : objects)
        object->SetLayer(nullptr);
}

// Three ways of emptying a layer are told apart: Clear takes out one pool's objects,
// DestroyAllLayers takes out everything and deletes the layers, and DestroyLayer also destroys the
// objects whose kind has a manager.
TEST_F(TaLayerTest, ClearByPoolBoundsAndDestruction)
{
    const CTaIdentifier level("level_pool");
    CTaLayer* layer = Layers()->CreateLayer(CTaIdentifier("mixed"), CTaVector3(), true);
    CTaAABB2 bounds;
    // A layer without objects gives a box of zeros, not an inverted or untouched one.
    layer->ComputeAABB2(bounds);
    EXPECT_EQ(bounds.GetMin().x, 0.0f);
    EXPECT_EQ(bounds.GetMin().y, 0.0f);
    EXPECT_EQ(bounds.GetMax().x, 0.0f);
    EXPECT_EQ(bounds.GetMax().y, 0.0f);

    auto a = Object("a");
    auto b = Object("b", CTaLayerObject::e_type_entity3, level);
    auto c = Object("c");
    auto d = Object("d", CTaLayerObject::e_type_entity3, level);
    for (CTestLayerObject* o : {a.get(), b.get(), c.get(), d.get()})
        o->SetLayer(layer);
    // Hidden objects count for the bounds too: the left edge expected below comes from c.
    c->SetShow(false);
    a->SetRelativePosition(10, 20, 0, true);
    c->SetRelativePosition(-5, 3, 0, true);
    layer->ComputeAABB2(bounds);
    // The edges fit boxes reaching 1 to each side in x and 2 in y. Left is c at -5 - 1 = -6, right
    // is a at 10 + 1 = 11, top is a at 20 + 2 = 22, and the lower edge of -2 comes from b and d at
    // the origin.
    EXPECT_EQ(bounds.GetMin().x, -6.0f);
    EXPECT_EQ(bounds.GetMin().y, -2.0f);
    EXPECT_EQ(bounds.GetMax().x, 11.0f);
    EXPECT_EQ(bounds.GetMax().y, 22.0f);

    // b and d belong to the cleared pool and leave; a and c are global and stay in the lists they
    // were in, shown and hidden.
    Layers()->Clear(level);
    EXPECT_EQ(Shown(*layer), (std::vector<CTaLayerObject*>{a.get()}));
    EXPECT_EQ(Hidden(*layer), (std::vector<CTaLayerObject*>{c.get()}));
    EXPECT_EQ(b->GetLayer(), nullptr);

    // DestroyAllLayers detaches; DestroyLayer destroys through the kind's manager.
    Layers()->DestroyAllLayers();
    // The object outlives its layer, so its layer pointer must have been reset and not left
    // pointing at deleted memory.
    EXPECT_EQ(a->GetLayer(), nullptr);
    EXPECT_EQ(Layers()->GetLayerCount(), 0);

    CTaDummyAABB2Manager* boxes = CTaDummyAABB2Manager::GetInstance();
    boxes->Initialize();
    CTaLayer* doomed = Layers()->CreateLayer(CTaIdentifier("doomed"), CTaVector3(), true);
    CTaLayer* survivor = Layers()->CreateLayer(CTaIdentifier("survivor"), CTaVector3(), true);
    // These boxes are made by their manager, which keeps them, unlike the objects from Object().
    for (const char* name : {"e1", "e2"})
        boxes->CreateDummyAABB2(Global(), CTaIdentifier(name), doomed, true, CTaVector3(), CTaEulerAngles(),
                                CTaVector3(1.0f, 1.0f, 1.0f), CTaAABB2(CTaVector2(-1, -1), CTaVector2(1, 1)));
    CTaDummyAABB2* hidden = static_cast<CTaDummyAABB2*>(boxes->FindObject(Global(), CTaIdentifier("e2")));
    // With one box shown and one hidden, the destruction has to go through both lists.
    hidden->SetShow(false);
    // This object is owned by the unique_ptr, so DestroyLayer must not delete it; doing so would
    // free it twice.
    auto unmanaged = Object("unmanaged", CTaLayerObject::e_type_ruler);
    unmanaged->SetLayer(doomed);
    Layers()->DestroyLayer(doomed);
    // A null layer is accepted and changes nothing, as the count of one remaining layer confirms.
    Layers()->DestroyLayer(nullptr);
    // Both destroyed (and deleted: the leak check would see them otherwise).
    EXPECT_EQ(boxes->GetObjectCount(0), 0);
    boxes->Release();
    EXPECT_EQ(Layers()->GetLayerCount(), 1);
    EXPECT_EQ(Layers()->GetLayer(0), survivor);
    EXPECT_EQ(unmanaged->GetLayer(), nullptr); // only taken out, and not left pointing at the deleted layer
    // The object is still usable after its layer's destruction: it can join another layer and is
    // listed there by its kind.
    unmanaged->SetLayer(survivor);
    EXPECT_EQ(survivor->GetRulerCount(), 1);
    unmanaged->SetLayer(nullptr);
}

// --- the layer manager and the file forms ---------------------------------------------

TEST_F(TaLayerTest, InitializeAndCreate)
{
    Layers()->Initialize();
    // SetUp emptied the manager, so these two come from Initialize alone. Their order is fixed,
    // the default layer at 0 and the gui layer at 1, and the tests depend on those indexes.
    ASSERT_EQ(Layers()->GetLayerCount(), 2);
    EXPECT_EQ(Layers()->GetLayer(0)->GetIdentifier(), TAID::GetSingleton()->layer_default);
    EXPECT_EQ(Layers()->GetLayer(1)->GetIdentifier(), TAID::GetSingleton()->layer_gui);
    EXPECT_TRUE(Layers()->GetLayer(0)->IsShow());
    EXPECT_TRUE(Layers()->GetLayer(0)->IsVisibilityEnabled());
    EXPECT_FALSE(Layers()->GetLayer(0)->IsPaused());
    // A name that exists, compared without regard to case, makes this form return null. The form
    // that takes a node returns the existing layer instead.
    EXPECT_EQ(Layers()->CreateLayer(CTaIdentifier("Layer_Default"), CTaVector3(1, 1, 1), true), nullptr);
    EXPECT_EQ(Layers()->FindLayer(CTaIdentifier("layer_default")), Layers()->GetLayer(0));
    EXPECT_EQ(Layers()->FindLayer(CTaIdentifier("nope")), nullptr);
}

// "name", "show" and the three position values are all required for a new layer. If one is
// missing, a warning names it, no layer comes back and none is left in the manager.
TEST_F(TaLayerTest, LayerNodesAndTheirWarnings)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> attributes;
        bool created;
        // Looked at only for rows that create a layer. "False" gives a shown layer here, whereas a
        // layer object keeps its old flag on a text it does not know.
        bool shown;
        // The exact lines in their exact order. A missing name is reported twice, first by the
        // manager looking for an existing layer and then by the new layer reading its own
        // attributes.
        std::vector<std::string> warnings;
    } cases[] = {
        {"complete", {{"name", "Alpha"}, {"show", "false"}, {"position_x", "1"}, {"position_y", "2"}, {"position_z", "3"}},
         true, false, {}},
        {"False is not false", {{"name", "b"}, {"show", "False"}, {"position_x", "0"}, {"position_y", "0"}, {"position_z", "0"}},
         true, true, {}},
        {"missing show", {{"name", "c"}, {"position_x", "0"}, {"position_y", "0"}, {"position_z", "0"}}, false, true,
         {"[WARNING] Can't find attribute 'show' in CTaLayer::SerializeFrom(layer)"}},
        {"missing position", {{"name", "d"}, {"show", "true"}, {"position_x", "0"}, {"position_z", "0"}}, false, true,
         {"[WARNING] Can't find attribute 'position_y' in CTaLayer::SerializeFrom(layer)"}},
        {"missing name", {{"show", "true"}, {"position_x", "0"}, {"position_y", "0"}, {"position_z", "0"}}, false, true,
         {"[WARNING] Can't find attribute 'name' in CTaLayerManager::CreateLayer(layer)",
          "[WARNING] Can't find attribute 'name' in CTaLayer::SerializeFrom(layer)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestNode node(TAID::GetSingleton()->layer);
        for (const auto& attribute : c.attributes)
            node.AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first), attribute.second));
        // Layers from earlier rows remain, so the count is compared with the one just before the
        // call. The first row's layer is needed again after the loop.
        const int before = Layers()->GetLayerCount();
        // Created after the node is filled and anew for each row, so it holds just the lines from
        // this one call.
        LogCatcher log;
        CTaLayer* layer = Layers()->CreateLayer(&node);
        EXPECT_EQ(log.Lines(), c.warnings);
        EXPECT_EQ(layer != nullptr, c.created);
        EXPECT_EQ(Layers()->GetLayerCount(), before + (c.created ? 1 : 0));
        if (layer)
        {
            EXPECT_EQ(layer->IsShow(), c.shown);
        }
    }
    CTaLayer* alpha = Layers()->FindLayer(CTaIdentifier("alpha"));
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(VectorEqual(alpha->GetPosition(), CTaVector3(1, 2, 3)));

    // Another node name: nothing, silently; an existing name: that layer unchanged.
    CTestNode other(CTaIdentifier("not_a_layer"));
    EXPECT_EQ(Layers()->CreateLayer(&other), nullptr);
    CTestNode again(TAID::GetSingleton()->layer);
    // A name alone would not be enough to make a new layer; here it suffices because the layer is
    // found before anything else is required.
    again.AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->name, "ALPHA"));
    EXPECT_EQ(Layers()->CreateLayer(&again), alpha);
    // Still hidden, as the first row made it.
    EXPECT_FALSE(alpha->IsShow());
}

// Writing puts a "layer_list" child into the given node, with one node per layer in the manager's
// order. Reading takes that list node itself and not its parent.
TEST_F(TaLayerTest, LayerListWriteAndRead)
{
    const TAID* id = TAID::GetSingleton();
    Layers()->Initialize();
    CTaLayer* gui = Layers()->GetLayer(1);
    gui->Hide();
    // The position and the hidden state differ from a new layer's, so the written values cannot be
    // mistaken for defaults.
    gui->SetPosition(4, 5, 6);
    auto object = Object("thing");
    object->SetRelativePosition(3, 4, 0, true);
    object->SetLayer(gui);

    CTestNode level(CTaIdentifier("level"));
    EXPECT_TRUE(Layers()->SerializeTo(Global(), &level));
    ASSERT_EQ(level.GetChildCount(), 1);
    CTaScriptTreeNode* list = level.GetChild(0);
    EXPECT_EQ(list->GetIdentifier(), id->layer_list);
    ASSERT_EQ(list->GetChildCount(), 2);
    const CTaIdentifier order[] = {id->name,  id->show,  id->position_x, id->position_y, id->position_z,
                                   id->min_x, id->min_y, id->max_x,      id->max_y};
    // Child 1 is the gui layer, in the same order as in the manager.
    CTaScriptTreeNode* written = list->GetChild(1);
    ASSERT_EQ(written->GetAttributeCount(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(written->GetAttribute(i).GetIdentifier(), order[i]) << i;
    EXPECT_EQ(written->GetAttributeValueAsString(id->name), "layer_gui");
    EXPECT_EQ(written->GetAttributeValueAsString(id->show), "false");
    // The bounds come from the object at (3, 4) with its half size of 1 by 2: 3 - 1 = 2 and 4 + 2
    // = 6. The layer's own position of (4, 5, 6) is not added to them.
    EXPECT_EQ(written->GetAttributeValueAsString(id->min_x), "2.000000");
    EXPECT_EQ(written->GetAttributeValueAsString(id->max_y), "6.000000");

    // Reading back: existing layers keep their flags and position; a new one
    // is made; a missing "min_x" is logged and makes the result false.
    gui->Show();
    // The layer now differs from what was saved, shown and at the origin instead of hidden and at
    // (4, 5, 6), so a read that overwrote it would be seen.
    gui->SetPosition(0, 0, 0);
    // The list takes this node as its third child. It has all that a layer needs to be created and
    // lacks "min_x" alone.
    list->AddChild(LayerNode({{"name", "extra"}, {"show", "true"}, {"position_x", "1"}, {"position_y", "1"},
                              {"position_z", "1"}, {"min_y", "0"}, {"max_x", "0"}, {"max_y", "0"}}));
    LogCatcher log;
    EXPECT_FALSE(Layers()->SerializeFrom(Global(), list));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"[WARNING] Can't find attribute 'min_x' in CTaLayerManager::SerializeFrom(layer)"});
    // The missing bound does not stop the work: the third layer is made although the call returned
    // false.
    EXPECT_EQ(Layers()->GetLayerCount(), 3);
    EXPECT_TRUE(gui->IsShow());
    EXPECT_TRUE(VectorEqual(gui->GetPosition(), CTaVector3(0, 0, 0)));
    EXPECT_NE(Layers()->FindLayer(CTaIdentifier("extra")), nullptr);
    log.Clear();
    // The pointer is fetched before the removal, because a removed child no longer belongs to the
    // list and has to be deleted by hand.
    CTaScriptTreeNode* extra = list->GetChild(2);
    list->RemoveChild(2);
    delete extra;
    // With the incomplete node gone, the same list reads without a warning. The "extra" layer
    // still in the manager does not disturb this, nor do layers that already exist.
    EXPECT_TRUE(Layers()->SerializeFrom(Global(), list));
    EXPECT_TRUE(log.Lines().empty());
    object->SetLayer(nullptr);
}

// --- pick ids -------------------------------------------------------------------------

TEST_F(TaLayerTest, PickIdsNameLivingObjectsOnly)
{
    // The id is cut into bytes, with the highest in alpha and the next three in red, green and
    // blue. Each is scaled by 0.003921569, about 1/255, so 0x34, which is 52, becomes roughly
    // 0.2039 and returns to 52 when multiplied by 255 and rounded.
    const CTaRGBA<float> colour = CTaPickIdRegistry::ColorOfId(0x12345678u);
    EXPECT_EQ(colour.r, 0x34 * 0.003921569f);
    EXPECT_EQ(colour.g, 0x56 * 0.003921569f);
    EXPECT_EQ(colour.b, 0x78 * 0.003921569f);
    EXPECT_EQ(colour.a, 0x12 * 0.003921569f);
    // Back to bytes as an 8-bit target stores them.
    EXPECT_EQ(static_cast<int>(colour.r * 255.0f + 0.5f), 0x34);

    CTaPickIdRegistry* registry = CTaPickIdRegistry::GetInstance();
    // Declared outside the block so that the number outlives the object and can be looked up after
    // its destruction.
    uint32_t id = 0;
    {
        auto object = Object("picked");
        id = object->GetPickId();
        EXPECT_NE(id, 0u);
        EXPECT_EQ(registry->Find(id), object.get());
        auto other = Object("other");
        EXPECT_GT(other->GetPickId(), id);
        // A copy is an object of its own and must not take over the id, or a lookup could name the
        // wrong one of the two.
        std::unique_ptr<CTaObject> copy(object->Copy(CTaIdentifier()));
        EXPECT_NE(copy->GetPickId(), id);
    }
    // The destructor has taken the object out of the registry, so a stale id gives null and not a
    // dangling pointer. Id 0 belongs to no object.
    EXPECT_EQ(registry->Find(id), nullptr);
    EXPECT_EQ(registry->Find(0), nullptr);
    auto later = Object("later");
    // The block used three ids: the first object's, a higher one for the second and another for
    // the copy. A new id above id + 2 shows that none of the released numbers came back.
    EXPECT_GT(later->GetPickId(), id + 2); // never reused
}

} // namespace ta_scene_test
