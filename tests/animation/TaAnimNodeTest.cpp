// Graph nodes: refused parent changes, component links through moves,
// search and flattening orders, copies, the factory, and the "node" form
// written and read back through both script-tree serializers.
#include "animation/TaAnimComponent.h"
#include "animation/TaAnimNode.h"
#include "core/TaId.h"
#include "core/TaReflectionInformation.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Turns a node list into strings in list order, so that comparisons check both content and order
// and a failure prints names instead of pointers.
std::vector<std::string> Names(const CTaArray<CTaAnimNode*>& nodes)
{
    std::vector<std::string> names;
    for (const CTaAnimNode* node : nodes)
        names.push_back(node->GetIdentifier().DebugString().GetText());
    return names;
}

// A node that counts its component changes and, when asked, tries to attach
// another node to a node while that one is being destroyed.
class CProbeNode : public CTaAnimNode
{
public:
    explicit CProbeNode(const CTaIdentifier& identifier) : CTaAnimNode(identifier) {}
    // Runs when the probe gains a component and when it loses one. The attach is tried only while
    // m_pTryParent is being destroyed, so all other calls just count. The result goes through
    // m_pTryResult without a null check, so whoever sets m_pTryParent and m_pLoose must set
    // m_pTryResult too.
    void OnComponentSet() override
    {
        ++m_componentSets;
        if (m_pTryParent && m_pTryParent->IsBeingDestroyed() && m_pLoose)
            *m_pTryResult = m_pLoose->SetParent(m_pTryParent) ? 1 : 0;
    }
    int m_componentSets = 0;
    CTaAnimNode* m_pTryParent = nullptr;
    CTaAnimNode* m_pLoose = nullptr;
    // Written only when an attach is really tried: 1 for accepted, 0 for refused. The caller's
    // starting value surviving means that no try took place.
    int* m_pTryResult = nullptr;
};

// A node type with reflected values, registered into the factory.
class CSpeedNode : public CTaAnimNode
{
public:
    explicit CSpeedNode(const CTaIdentifier& identifier) : CTaAnimNode(identifier) {}
    // Has the signature the factory registers. The new node belongs to the caller until it gets a
    // parent.
    static CTaAnimNode* Create(const CTaIdentifier& identifier) { return new CSpeedNode(identifier); }
    static const CTaIdentifier& Type()
    {
        // Built on the first call and shared from then on, so the returned reference stays valid
        // between calls.
        static const CTaIdentifier s_type("CSpeedNode");
        return s_type;
    }
    const CTaIdentifier& GetTypeIdentifier() const override { return Type(); }
    CTaAnimNode* CreateInstance(const CTaIdentifier& identifier) const override { return Create(identifier); }
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override
    {
        // The lambda runs once, on the first call, and every CSpeedNode shares the resulting
        // records. They can be shared because they hold an offset into the node, not a node's
        // address.
        static const CTaArray<CTaReflectionInformation> s_records = [] {
            CTaArray<CTaReflectionInformation> records;
            // Ties the stored name "Speed" to m_speed by type and offset. The record type has to
            // match the field's type, so a change of m_speed to something other than float needs a
            // change here too.
            records.Add(CTaReflectionInformation(CTaIdentifier("Speed"), CTaReflectionInformation::e_float,
                                                 TA_REFLECTION_OFFSET(CSpeedNode, m_speed), nullptr, nullptr, nullptr,
                                                 nullptr, nullptr));
            return records;
        }();
        return s_records;
    }
    // The default differs from the 2.5 used in the round trip below, so a value that was never
    // read back shows up as 1.0.
    float m_speed = 1.0f;
};

TEST(TaAnimNode, RefusedParentChangesChangeNothing)
{
    // The root lives on the stack while the nodes below it come from new. The test never deletes
    // them, because a parent takes over the nodes attached to it.
    CTaAnimNode root(CTaIdentifier("root"));
    CTaAnimNode* a = new CTaAnimNode(CTaIdentifier("a"));
    CTaAnimNode* a1 = new CTaAnimNode(CTaIdentifier("a1"));
    ASSERT_TRUE(a->SetParent(&root));
    ASSERT_TRUE(a1->SetParent(a));
    CTaAnimLayerNode* layer = new CTaAnimLayerNode(CTaIdentifier("layer"));
    ASSERT_TRUE(layer->SetParent(&root));

    struct Case
    {
        const char* name;
        CTaAnimNode* node;
        CTaAnimNode* parent;
    };
    // Each row must be refused for its own reason. Attaching a to root again is no error in the
    // tree but still returns false, as nothing changes. The next three would close a loop, of one,
    // two and three nodes. The last one breaks the layer's rule on child types.
    const Case cases[] = {
        {"the current parent", a, &root},
        {"itself", a, a},
        {"a descendant", a, a1},
        {"the root under its grandchild", &root, a1},
        {"a layer takes playback nodes only", a1, layer},
    };
    for (const Case& c : cases)
    {
        // The state is taken anew for each row. The rows share one graph, so a change wrongly
        // accepted in one row would also alter the starting point of the rows after it.
        CTaAnimNode* parentBefore = c.node->GetParent();
        const std::vector<std::string> rootChildren = Names(root.GetChilds());
        const std::vector<std::string> aChildren = Names(a->GetChilds());
        EXPECT_FALSE(c.node->SetParent(c.parent)) << c.name;
        EXPECT_EQ(c.node->GetParent(), parentBefore) << c.name;
        EXPECT_EQ(Names(root.GetChilds()), rootChildren) << c.name;
        EXPECT_EQ(Names(a->GetChilds()), aChildren) << c.name;
        // Walking up from the deepest node has to end at root, which fails if a refused move has
        // cut or bent the chain a1, a, root.
        EXPECT_EQ(a1->GetRoot(), &root) << c.name;
    }
    // The relation reaches over several levels, since root is two above a1, and it is strict: a
    // node does not predate itself.
    EXPECT_TRUE(root.Predate(a1));
    EXPECT_FALSE(a1->Predate(&root));
    EXPECT_FALSE(a->Predate(a));

    // A node being destroyed takes no child.
    CTaAnimComponent component;
    CTaAnimNode* doomed = new CTaAnimNode(CTaIdentifier("doomed"));
    // The component is needed for the attempt itself: the probe acts from OnComponentSet, which
    // runs during the destruction only if there is a component to lose.
    ASSERT_TRUE(doomed->SetComponent(&component));
    CProbeNode* probe = new CProbeNode(CTaIdentifier("probe"));
    ASSERT_TRUE(probe->SetParent(doomed));
    CTaAnimNode loose(CTaIdentifier("loose"));
    // Set after the probe was attached, so the component change caused by that attach is not
    // mistaken for the one under test.
    probe->m_pTryParent = doomed;
    probe->m_pLoose = &loose;
    // -1 stands for "never tried", so the check for 0 below fails both if the attach was accepted
    // and if the probe was never called.
    int tried = -1;
    probe->m_pTryResult = &tried;
    delete doomed; // detaching the probe takes its component: it tries then
    EXPECT_EQ(tried, 0);
    EXPECT_EQ(loose.GetParent(), nullptr);
    EXPECT_TRUE(component.GetNodes().IsEmpty());
}

TEST(TaAnimNode, MovingASubtreeOffAComponentTellsEveryNode)
{
    CTaAnimComponent component;
    CTaAnimNode* graph = new CTaAnimNode(CTaIdentifier("graph"));
    component.SetGraphInstance(graph);
    ASSERT_TRUE(graph->SetComponent(&component));
    CProbeNode* top = new CProbeNode(CTaIdentifier("top"));
    CProbeNode* mid = new CProbeNode(CTaIdentifier("mid"));
    CProbeNode* leaf = new CProbeNode(CTaIdentifier("leaf"));
    // The subtree is joined while it has no component, which leaves the counters at 0. Attaching
    // top to the graph then has to reach all three levels with one call per node, hence the count
    // of 1.
    ASSERT_TRUE(mid->SetParent(top));
    ASSERT_TRUE(leaf->SetParent(mid));
    ASSERT_TRUE(top->SetParent(graph));
    for (CProbeNode* node : {top, mid, leaf})
    {
        EXPECT_EQ(node->GetComponent(), &component);
        EXPECT_EQ(node->m_componentSets, 1);
        EXPECT_EQ(node->GetRoot(), graph);
    }
    // The graph itself counts as well: graph, top, mid and leaf.
    EXPECT_EQ(component.GetNodes().GetCount(), 4);
    EXPECT_TRUE(graph->IsComponentGraphInstance());
    EXPECT_FALSE(top->IsComponentGraphInstance());

    CTaAnimNode detached(CTaIdentifier("detached"));
    // top goes straight from one parent to another without being detached first. Each node still
    // hears of the change once, so the counters go from 1 to 2 and not to 3.
    ASSERT_TRUE(top->SetParent(&detached));
    for (CProbeNode* node : {top, mid, leaf})
    {
        EXPECT_EQ(node->GetComponent(), nullptr);
        EXPECT_EQ(node->m_componentSets, 2);
        EXPECT_EQ(node->GetRoot(), &detached);
    }
    // Only graph is left, as nodes leave the component's list together with the subtree.
    EXPECT_EQ(component.GetNodes().GetCount(), 1);

    // SetComponent below a parent of another component is refused.
    CTaAnimComponent other;
    EXPECT_FALSE(mid->SetComponent(&other));
    EXPECT_EQ(mid->GetComponent(), nullptr);
    // Takes just the graph node out of the component. top, mid and leaf hang under detached by now
    // and go with it at the end of the scope.
    delete graph;
    EXPECT_TRUE(component.GetNodes().IsEmpty());
}

TEST(TaAnimNode, SearchFlattenAndCopy)
{
    CTaAnimNode root(CTaIdentifier("root"));
    // Registered names are kept in lower case.
    CTaAnimNode* a = new CTaAnimNode(CTaIdentifier("a"));
    // A layer held through the base type: later lines need the cast to reach its masks, and the
    // type searches need a node that is not a plain one.
    CTaAnimNode* a1 = new CTaAnimLayerNode(CTaIdentifier("a1"));
    CTaAnimNode* b = new CTaAnimNode(CTaIdentifier("b"));
    ASSERT_TRUE(a->SetParent(&root));
    ASSERT_TRUE(a1->SetParent(a));
    ASSERT_TRUE(b->SetParent(&root));
    a->GetWeight().SetMainWeight(0.25f);
    a->SetBlendMode(e_blend_mode_additive);
    // The repeated 7 is not stored again, so the masks are 7 and 9. The count of 2 on the copy
    // further down depends on this.
    static_cast<CTaAnimLayerNode*>(a1)->AddMask(7);
    static_cast<CTaAnimLayerNode*>(a1)->AddMask(7);
    static_cast<CTaAnimLayerNode*>(a1)->AddMask(9);

    struct FlattenCase
    {
        int32_t order;
        std::vector<std::string> names;
    };
    // Depth order follows a down to a1 before it turns to b, while breadth order finishes root's
    // children, a and b, before a1. The unlisted value 5 gives the breadth order.
    const FlattenCase flattens[] = {
        {CTaAnimNode::RECURSE_DEPTH, {"root", "a", "a1", "b"}},
        {CTaAnimNode::RECURSE_BREADTH, {"root", "a", "b", "a1"}},
        {5, {"root", "a", "b", "a1"}},
    };
    for (const FlattenCase& c : flattens)
    {
        CTaArray<CTaAnimNode*> out;
        CTaAnimNode::Flatten(&root, out, c.order);
        EXPECT_EQ(Names(out), c.names) << c.order;
    }

    EXPECT_EQ(CTaAnimNode::Find(&root, "A1", nullptr, CTaAnimNode::HIERARCHY_CHILDREN), a1); // case ignored
    // With flags 0 the search still goes down from root and reaches a1 two levels below. The type
    // narrows it, which is why "b", a plain node, is not found on the next line.
    EXPECT_EQ(CTaAnimNode::Find(&root, "A1", &CTaAnimLayerNode::TYPE, 0), a1);
    EXPECT_EQ(CTaAnimNode::Find(&root, "b", &CTaAnimLayerNode::TYPE, 0), nullptr);
    EXPECT_EQ(CTaAnimNode::Find(a1, "root", nullptr, CTaAnimNode::HIERARCHY_PARENTS), &root);
    // a1 lies below a, so a search that only climbs does not meet it.
    EXPECT_EQ(CTaAnimNode::Find(a, "A1", nullptr, CTaAnimNode::HIERARCHY_PARENTS), nullptr);
    // An empty identifier gives null rather than the first node.
    EXPECT_EQ(CTaAnimNode::Find(&root, CTaIdentifier(), nullptr, 0), nullptr);
    // The list form looks at the given nodes alone and does not descend: b is a child of root and
    // is found, a1 is a grandchild and is not.
    EXPECT_EQ(CTaAnimNode::Find(root.GetChilds(), "b", nullptr), b);
    EXPECT_EQ(CTaAnimNode::Find(root.GetChilds(), "A1", nullptr), nullptr);

    // A filter contains the types its listed types derive from: listing the
    // layer node contains the base node too; excluding the playback node
    // (derived from the base) keeps the layer alone among a1 and its parents.
    TTaFilter<const CTaRTTI*> layers;
    layers.AddType(&CTaAnimLayerNode::TYPE);
    CTaArray<CTaAnimNode*> found;
    CTaAnimNode::Find(&root, &layers, found, 0);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"root", "a", "a1", "b"}));
    TTaFilter<const CTaRTTI*> notPlain(TTaFilter<const CTaRTTI*>::e_exclude);
    notPlain.AddType(&TaRttiRecords::CTaAnimPlaybackNode);
    // A new array drops the four names of the previous search, so the comparison sees this result
    // only.
    found = CTaArray<CTaAnimNode*>();
    CTaAnimNode::Find(a1, &notPlain, found, CTaAnimNode::HIERARCHY_PARENTS);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"a1"}));
    found = CTaArray<CTaAnimNode*>();
    // A null filter lets every type through. The list form stays on the given level here too, so
    // a1 is absent.
    CTaAnimNode::Find(root.GetChilds(), nullptr, found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"a", "b"}));

    // Flattened in depth order, copied[1] is the copy of a and copied[2] the copy of a1. The
    // checks below rely on these positions.
    CTaAnimNode* copy = CTaAnimNode::CopyHierarchy(&root);
    CTaArray<CTaAnimNode*> copied;
    CTaAnimNode::Flatten(copy, copied, CTaAnimNode::RECURSE_DEPTH);
    EXPECT_EQ(Names(copied), (std::vector<std::string>{"root", "a", "a1", "b"}));
    // The copy of a layer has to be a layer, not a plain node with the same name. The cast on the
    // next line needs this as well.
    EXPECT_TRUE(copied[2]->GetRtti().IsExactly(CTaAnimLayerNode::TYPE));
    EXPECT_EQ(static_cast<CTaAnimLayerNode*>(copied[2])->GetMasks().GetCount(), 2);
    EXPECT_EQ(copied[1]->GetWeight().GetMainWeight(), 0.25f);
    EXPECT_EQ(copied[1]->GetBlendMode(), e_blend_mode_blend); // not copied
    EXPECT_EQ(copy->GetComponent(), nullptr);
    // The copy belongs to the caller, and deleting its root deletes the copied nodes below it.
    delete copy;

    // a1 is already a layer in this tree, yet a new node is made under b. Being a layer is
    // therefore not enough to count as the default one.
    CTaAnimLayerNode* first = CTaAnimLayerNode::CreateDefault(b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), b);
    // The node given is only a way into the tree: asking from a returns the layer made under b
    // instead of adding a second one.
    EXPECT_EQ(CTaAnimLayerNode::CreateDefault(a), first); // found from the root
    static_cast<CTaAnimLayerNode*>(a1)->RemoveMask(7);
    EXPECT_EQ(static_cast<CTaAnimLayerNode*>(a1)->GetMasks().GetCount(), 1);
}

TEST(TaAnimNodeFactory, CreatesRegisteredTypesAndReplacesFunctions)
{
    // There is one factory for the whole process, so whatever is registered here is still there
    // for the tests that follow.
    CTaAnimNodeFactory* factory = CTaAnimNodeFactory::GetInstance();
    CTaAnimNode* node = factory->Create(CTaIdentifier("CTaAnimLayerNode"), CTaIdentifier("x"));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->GetRtti().IsExactly(CTaAnimLayerNode::TYPE));
    delete node;
    // An unknown type gives null, which callers have to check for.
    EXPECT_EQ(factory->Create(CTaIdentifier("CTaAnimNoSuchNode"), CTaIdentifier("x")), nullptr);

    factory->Register(CSpeedNode::Type(), &CSpeedNode::Create);
    // Counted after the first Register, because another test may have added CSpeedNode already.
    // The comparisons then hold in any test order.
    const int32_t before = factory->GetCount();
    factory->Register(CSpeedNode::Type(), &CSpeedNode::Create);
    EXPECT_EQ(factory->GetCount(), before);
    // Replacing the node type's function keeps one record.
    factory->Register(CTaAnimNode::StaticGetTypeIdentifier(), &CSpeedNode::Create);
    EXPECT_EQ(factory->GetCount(), before);
    // Asking for the plain type now yields a CSpeedNode, which shows that the newer function is
    // the one in use.
    node = factory->Create(CTaAnimNode::StaticGetTypeIdentifier(), CTaIdentifier("y"));
    EXPECT_EQ(node->GetTypeIdentifier(), CSpeedNode::Type());
    delete node;
    // Puts the plain type's own function back. Without it, later tests that create or read a plain
    // node would get a CSpeedNode from the shared factory.
    CTaAnimNode::RegisterIntoFactory();
    node = factory->Create(CTaAnimNode::StaticGetTypeIdentifier(), CTaIdentifier("y"));
    EXPECT_EQ(node->GetTypeIdentifier(), CTaAnimNode::StaticGetTypeIdentifier());
    delete node;
    EXPECT_EQ(factory->GetCount(), before);
}

// Writes the graph under a root, through the serializer, and reads it back.
enum class Form
{
    Xml,
    Sml
};
// Writes through a tree of its own and fills read only from the serialized text or image, so
// nothing can pass by way of shared elements. It returns false at the first step that fails.
bool RoundTrip(const CTaAnimNode& graph, Form form, CTaScriptTree& read)
{
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("layout"));
    // The graph becomes a child element of root rather than root itself, so readers have to look
    // for "node" one level down.
    if (!graph.SaveToStream(root))
        return false;
    if (form == Form::Xml)
    {
        TTaString<char> text;
        CTaScriptTreeSerializerXML xml;
        // Parsing is tried only if the dump succeeded, so a half-written text is never read.
        return xml.Dump(tree, text) && xml.Parse(read, text);
    }
    CTaArray<unsigned char> image;
    CTaScriptTreeSerializerSML sml;
    return sml.SaveSmlToImage(tree, false, image) &&
           sml.LoadSmlFromMemory(read, image.GetData(), static_cast<unsigned>(image.GetCount()));
}

TEST(TaAnimNode, NodeFormRoundTripsThroughXmlAndSml)
{
    // Registered here as well, so this test also works when it is run alone. Registering again is
    // harmless, as the type keeps one record.
    CTaAnimNodeFactory::GetInstance()->Register(CSpeedNode::Type(), &CSpeedNode::Create);
    CTaAnimNode graph(CTaIdentifier("graph"));
    // 0.5, 0.25 and their product 0.125 are exact in binary, which allows the plain equality
    // checks after reading.
    graph.GetWeight().SetMainWeight(0.5f);
    graph.GetWeight().SetTransitionWeight(0.25f);
    CTaAnimLayerNode* layer = new CTaAnimLayerNode(CTaIdentifier("upper"));
    // Uses more than 32 bits, so a mask cut to a narrower integer or passed through a float would
    // not come back the same.
    layer->AddMask(0x0123456789ABCDEFull);
    layer->AddMask(5);
    CSpeedNode* speed = new CSpeedNode(CTaIdentifier("fast"));
    speed->m_speed = 2.5f;
    ASSERT_TRUE(layer->SetParent(&graph));
    ASSERT_TRUE(speed->SetParent(&graph));

    for (Form form : {Form::Xml, Form::Sml})
    {
        SCOPED_TRACE(form == Form::Xml ? "xml" : "sml");
        CTaScriptTree read;
        ASSERT_TRUE(RoundTrip(graph, form, read));
        // The type attribute is checked on the raw element first, which separates a fault in
        // writing from one in loading.
        const CTaScriptTreeNode* element = read.GetRootNode()->FindChild(TAID::GetSingleton()->node);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(CTaIdentifier(element->GetAttributeValueAsString(TAID::GetSingleton()->type)),
                  CTaAnimNode::StaticGetTypeIdentifier());
        CTaAnimNode* loaded = nullptr;
        ASSERT_TRUE(CTaAnimNode::LoadFromStream(element, loaded));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetIdentifier(), CTaIdentifier("graph"));
        EXPECT_EQ(loaded->GetWeight().GetMainWeight(), 0.5f);
        EXPECT_EQ(loaded->GetWeight().GetTransitionWeight(), 0.25f);
        // The global weight is the product of the other two: 0.5 * 0.25 = 0.125.
        EXPECT_EQ(loaded->GetWeight().GetGlobalWeight(), 0.125f);
        ASSERT_EQ(loaded->GetChilds().GetCount(), 2);
        // Children come back in the order they were attached: the layer first, then the speed
        // node.
        const CTaAnimNode* upper = loaded->GetChilds()[0];
        ASSERT_TRUE(upper->GetRtti().IsExactly(CTaAnimLayerNode::TYPE));
        const CTaArray<uint64_t>& masks = static_cast<const CTaAnimLayerNode*>(upper)->GetMasks();
        ASSERT_EQ(masks.GetCount(), 2);
        EXPECT_EQ(masks[0], 0x0123456789ABCDEFull);
        EXPECT_EQ(masks[1], 5u);
        const CTaAnimNode* fast = loaded->GetChilds()[1];
        // Has to stop the test on a mismatch, since the cast below is valid only for a CSpeedNode.
        ASSERT_EQ(fast->GetTypeIdentifier(), CSpeedNode::Type());
        EXPECT_EQ(static_cast<const CSpeedNode*>(fast)->m_speed, 2.5f);
        delete loaded;
    }
}

TEST(TaAnimNode, ReadingRefusesBadGraphsAndLeavesNothing)
{
    // The result is not needed. The call makes sure the factory exists, with the node types it
    // provides itself, before anything is read.
    CTaAnimNodeFactory::GetInstance();
    const TAID* id = TAID::GetSingleton();
    // Builds one element with the four attributes, both weights being 1 unless given. The caller
    // owns it until it is added to another element.
    auto element = [&](const char* name, const char* type, const char* weight = "1",
                       const char* transition = "1") {
        CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier(name));
        node->AddAttribute(CTaScriptTreeAttribute(id->type, type));
        node->AddAttribute(CTaScriptTreeAttribute(id->id, "n"));
        node->AddAttribute(CTaScriptTreeAttribute(id->weight, weight));
        node->AddAttribute(CTaScriptTreeAttribute(id->transition_weight, transition));
        return node;
    };
    struct Case
    {
        const char* name;
        CTaScriptTreeNode* tree;
        bool loads;
    };
    // The failing type sits at the third level and after a sibling that loads well. By then
    // several nodes exist, so the read has to clean up a partly built graph and not just return
    // early.
    CTaScriptTreeNode* deep = element("node", "CTaAnimNode");
    CTaScriptTreeNode* middle = element("node", "CTaAnimNode");
    middle->AddChild(element("node", "CTaAnimNoSuchNode"));
    deep->AddChild(element("node", "CTaAnimNode"));
    deep->AddChild(middle);
    CTaScriptTreeNode* refused = element("node", "CTaAnimLayerNode");
    refused->AddChild(element("node", "CTaAnimNode")); // layers take playback nodes only
    CTaScriptTreeNode* others = element("node", "CTaAnimNode");
    others->AddChild(element("data_set", "CTaAnimNoSuchNode")); // not a "node": skipped
    const Case cases[] = {
        {"unknown type", element("node", "CTaAnimNoSuchNode"), false},
        {"wrong element name", element("graph", "CTaAnimNode"), false},
        {"unknown type two levels down", deep, false},
        {"child refused", refused, false},
        {"other children skipped", others, true},
    };
    for (const Case& c : cases)
    {
        // Starts as a non-null junk pointer, so the check below proves that a failed read sets it
        // to null rather than leaving it alone. The delete would otherwise act on that junk.
        CTaAnimNode* out = reinterpret_cast<CTaAnimNode*>(&out);
        EXPECT_EQ(CTaAnimNode::LoadFromStream(c.tree, out), c.loads) << c.name;
        EXPECT_EQ(out != nullptr, c.loads) << c.name;
        delete out; // ASan: a failed read left no node behind
        // Drops the child elements before the root element is deleted. The clamped element further
        // down has no children and needs the delete alone.
        c.tree->Empty();
        delete c.tree;
    }

    // Weights clamp on reading.
    CTaScriptTreeNode* clamped = element("node", "CTaAnimNode", "1.5", "-1");
    CTaAnimNode* out = nullptr;
    ASSERT_TRUE(CTaAnimNode::LoadFromStream(clamped, out));
    EXPECT_EQ(out->GetWeight().GetMainWeight(), 1.0f);
    EXPECT_EQ(out->GetWeight().GetTransitionWeight(), 0.0f);
    EXPECT_EQ(out->GetWeight().GetGlobalWeight(), 0.0f);
    delete out;
    delete clamped;
}

TEST(TaAnimLayerNode, MasksWriteAsBonesAndReadTwiceAppend)
{
    CTaAnimLayerNode layer(CTaIdentifier("layer"));
    layer.AddMask(0xA);
    layer.AddMask(0xB);
    CTaScriptTreeNode element(TAID::GetSingleton()->node);
    // Writes only the layer's own data into the element it is given, without creating a "node"
    // element around it.
    ASSERT_TRUE(layer.SaveDatasToStream(&element));
    const CTaScriptTreeNode* mask = element.FindChild(TAID::GetSingleton()->mask);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetChildrenCountById(TAID::GetSingleton()->bone), 2);
    EXPECT_EQ(element.FindChild(TAID::GetSingleton()->data_set), nullptr);

    CTaAnimLayerNode read(CTaIdentifier("read"));
    ASSERT_TRUE(read.LoadDatasFromStream(&element));
    // Reading adds to what is there and keeps repeats: twice two bones give four masks. AddMask,
    // in contrast, leaves out a value already present.
    ASSERT_TRUE(read.LoadDatasFromStream(&element));
    ASSERT_EQ(read.GetMasks().GetCount(), 4);
    const uint64_t want[] = {0xA, 0xB, 0xA, 0xB};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read.GetMasks()[i], want[i]);

    // An empty layer still writes its "mask".
    CTaAnimLayerNode empty(CTaIdentifier("empty"));
    CTaScriptTreeNode bare(TAID::GetSingleton()->node);
    empty.SaveDatasToStream(&bare);
    ASSERT_NE(bare.FindChild(TAID::GetSingleton()->mask), nullptr);
    EXPECT_EQ(bare.FindChild(TAID::GetSingleton()->mask)->GetChildCount(), 0);
    // Both elements live on the stack, and their children are released by hand before the scope
    // ends.
    element.Empty();
    bare.Empty();
}

} // namespace
