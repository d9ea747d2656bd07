// The control base: positions rounded to the nearest pixel, the root over a
// 1280 × 720 window, world positions and the half-open hit test, the tree
// (IsChildOf, DestroyChild of a stranger) and signals.
#include "interaction/gui/TaGUITestSupport.h"

#include "interaction/TaGUIControlManager.h"

using namespace ta_gui_test;

namespace ta_gui_control_test
{

class GUIControl : public GUIManagerFixture
{
};

// Nearest pixel, halves up, negative positions included.
TEST_F(GUIControl, ConstructorRoundsPositionsToTheNearestPixel)
{
    const struct
    {
        float X, Y, WantX, WantY;
    } cases[] = {
        {10.5f, -3.5f, 11.0f, -3.0f}, {-20.0f, -20.0f, -20.0f, -20.0f}, {-0.7f, 2.5f, -1.0f, 3.0f},
        {10.4f, -639.5f, 10.0f, -639.0f}, {-0.5f, 0.49f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        CTaGUIControl control(TTaString<char>("c"), c.X, c.Y, 1.5f, 2.5f, nullptr, &m_manager);
        EXPECT_EQ(c.WantX, control.GetLocalPositionX()) << c.X;
        EXPECT_EQ(c.WantY, control.GetLocalPositionY()) << c.Y;
        // The size is kept as given; setters store unrounded.
        EXPECT_EQ(1.5f, control.GetWidth());
        control.SetLocalPositionX(0.25f);
        EXPECT_EQ(0.25f, control.GetLocalPositionX());
    }
}

// The root covers the whole window, its left column included; a child's
// world position adds up; the left and top edges belong to it, the right and
// bottom ones do not; the window's top-left pixel is over the root.
TEST_F(GUIControl, RootCoversTheWindowAndChildrenHitHalfOpen)
{
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ("ROOT", NameOf(Root()));
    EXPECT_EQ(-640.0f, Root()->GetLocalPositionX());
    EXPECT_EQ(360.0f, Root()->GetLocalPositionY());
    EXPECT_EQ(1280.0f, Root()->GetWidth());
    EXPECT_EQ(720.0f, Root()->GetHeight());

    CTaGUIControl* child = new CTaGUIControl(TTaString<char>("child"), 100, -20, 50, 10, Root(), &m_manager);
    EXPECT_EQ(-540.0f, child->GetWorldPositionX());
    EXPECT_EQ(340.0f, child->GetWorldPositionY());
    const struct
    {
        float X, Y;
        bool Inside;
    } points[] = {{-540, 340, true}, {-490, 340, false}, {-540, 330, false}, {-490.5f, 330.5f, true},
                  {-541, 340, false}, {-540, 341, false}};
    for (const auto& p : points)
        EXPECT_EQ(p.Inside, child->IncludesPosition(CTaVector2(p.X, p.Y))) << p.X << ", " << p.Y;
    int left = 0, right = 0, top = 0, bottom = 0;
    child->GetControlArea(left, right, top, bottom);
    EXPECT_EQ((std::vector<int>{-540, -490, 340, 330}), (std::vector<int>{left, right, top, bottom}));

    // The cursor on the client's corner pixels.
    const struct
    {
        float X, Y;
        bool Inside;
    } corners[] = {{0, 0, true}, {1279, 719, true}, {1280, 0, false}, {0, 720, false}};
    for (const auto& c : corners)
    {
        ClientCursor() = CTaVector2(c.X, c.Y);
        EXPECT_EQ(c.Inside, Root()->IncludesCursorPos()) << c.X << ", " << c.Y;
    }
    // SetWidth sets the width, SetHeight the height.
    child->SetWidth(7);
    child->SetHeight(9);
    EXPECT_EQ(7.0f, child->GetWidth());
    EXPECT_EQ(9.0f, child->GetHeight());
}

TEST_F(GUIControl, IsChildOfDirectAndRecursive)
{
    CTaGUIControl* parent = new CTaGUIControl(TTaString<char>("parent"), 0, 0, 10, 10, Root(), &m_manager);
    CTaGUIControl* child = new CTaGUIControl(TTaString<char>("child"), 0, 0, 10, 10, parent, &m_manager);
    CTaGUIControl* grandchild = new CTaGUIControl(TTaString<char>("grandchild"), 0, 0, 10, 10, child, &m_manager);
    EXPECT_TRUE(child->IsChildOf(parent, false));
    EXPECT_FALSE(grandchild->IsChildOf(parent, false));
    EXPECT_TRUE(grandchild->IsChildOf(parent, true));
    EXPECT_TRUE(grandchild->IsChildOf(Root(), true));
    EXPECT_FALSE(parent->IsChildOf(grandchild, true));
    EXPECT_FALSE(parent->IsChildOf(parent, true));
    EXPECT_FALSE(parent->IsChildOf(nullptr, true));
    EXPECT_EQ(grandchild, m_manager.FindControlByName(TTaString<char>("grandchild")));
    EXPECT_EQ(nullptr, m_manager.FindControlByName(TTaString<char>("GRANDCHILD")));
}

// DestroyChild leaves a control that is not its child alone; with its own
// child it takes the subtree and clears the manager's pointers, so the next
// event finds nothing freed (the sanitizer watches).
TEST_F(GUIControl, DestroyChildTakesOnlyOwnChildrenWithTheirSubtrees)
{
    CTaGUIControl* a = new CNotingControl("a", 0, 0, 100, 100, Root(), &m_manager);
    CTaGUIControl* b = new CNotingControl("b", 200, 0, 100, 100, Root(), &m_manager);
    CTaGUIControl* inner = new CNotingControl("inner", 10, -10, 20, 20, b, &m_manager);
    (void)inner;

    a->DestroyChild(b); // not a's child
    ASSERT_EQ(2, Root()->GetChildCount());
    EXPECT_EQ(b, m_manager.FindControlByName(TTaString<char>("b")));

    // The cursor over "inner": over, focused and captured.
    PlaceCursor(215, -15);
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    EXPECT_EQ("inner", NameOf(m_manager.GetOverControl()));
    EXPECT_EQ("inner", NameOf(m_manager.GetFocus()));
    m_manager.SetCapture(m_manager.GetOverControl());
    EXPECT_TRUE(TaWindowIsMouseCaptured());

    m_manager.m_log.clear();
    Root()->DestroyChild(b);
    EXPECT_EQ(1, Root()->GetChildCount());
    EXPECT_EQ(nullptr, m_manager.FindControlByName(TTaString<char>("inner")));
    EXPECT_EQ(nullptr, m_manager.GetOverControl());
    EXPECT_EQ(nullptr, m_manager.GetCapture());
    EXPECT_EQ(nullptr, m_manager.GetFocus());
    EXPECT_FALSE(TaWindowIsMouseCaptured());
    EXPECT_EQ((std::vector<std::string>{"inner LooseFocus", "hook LoseFocus inner"}), m_manager.m_log);
    m_manager.Notify(CTaGUIControlManager::e_event_mouse_move, 0);
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_up, 0);

    Root()->DestroyAllChildren();
    EXPECT_EQ(0, Root()->GetChildCount());
    Root()->DestroyChild(nullptr);
}

class CTarget : public CTaGUIInterface
{
public:
    void Count(CTaArray<void*> arguments)
    {
        ++m_iCalls;
        m_iArguments = arguments.GetCount();
    }
    int m_iCalls = 0;
    int m_iArguments = -1;
};

TEST_F(GUIControl, SignalsCallEachRegistrationInOrder)
{
    CTaGUIControl* control = new CTaGUIControl(TTaString<char>("c"), 0, 0, 10, 10, Root(), &m_manager);
    // No functor: nothing.
    control->FireSlot(CTaGUIControl::e_signal_pressed, CTaArray<void*>());

    CTarget target;
    CTaGUIFunctor functor(&target, static_cast<CTaGUIFunctor::TMethod>(&CTarget::Count));
    control->RegisterSlot(CTaGUIControl::e_signal_pressed, &functor);
    control->RegisterSlot(CTaGUIControl::e_signal_pressed, &functor);
    CTaArray<void*> arguments;
    arguments.Add(&target);
    control->FireSlot(CTaGUIControl::e_signal_pressed, arguments);
    EXPECT_EQ(2, target.m_iCalls);
    EXPECT_EQ(1, target.m_iArguments);
    // A copy calls the same method on the same target.
    CTaGUIFunctor copy = functor;
    copy(CTaArray<void*>());
    EXPECT_EQ(3, target.m_iCalls);
    EXPECT_EQ(0, target.m_iArguments);
}

}  // namespace ta_gui_control_test
