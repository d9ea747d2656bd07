// The game API of input on the scripted back-end: conditions made on device
// numbers and read through their handles, the multi's unused float, combos
// of just-released steps, the first control pressed, pad feedback, touch
// callbacks and the on-screen keyboard's listeners.
#include "app/api/TaInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "interaction/TaInputTestSupport.h"
#include "interaction/TaInputVirtualKeyboard.h"
#include "support/TaLogCatcher.h"

namespace ta_game_api_input_test
{

using namespace ta_input_test;

// Sets key states on a scripted back-end, runs frames at chosen times and checks what the static
// game API reports through its handles. A condition is made first, then a key is set, then Frame
// lets the input manager take it in, and only then is the condition read. TaToEngine leads from a
// handle to the engine object, so the tests can compare both sides. The later tests reach the
// driver, the manager's touch callbacks and the on-screen keyboard directly, and undo what they
// set there before they end.
constexpr TaInput::EInputDevice kKeyboard = TaInput::INPUT_DEVICE_KEYBOARD;

class GameApiInput : public InputFixture
{
};

TEST_F(GameApiInput, ConditionsAreTheManagersOnTheNumberedDevice)
{
    struct SCase
    {
        const char* Name;
        TaInput* Input;
        TaInput::EInputType Type;
        bool TrueWhileHeld;
        uint32_t Control; // a repeat's control is its inner condition's
    };
    // The table itself makes the conditions, before any key goes down, so the press in the frame
    // below is new to them.
    const SCase cases[] = {
        {"pressed", TaInput::CreateInputPressed(kKeyboard, kEntryA, 0.5f), TaInput::INPUT_TYPE_PRESSED, true, kEntryA},
        {"released", TaInput::CreateInputReleased(kKeyboard, kEntryA, 0.5f), TaInput::INPUT_TYPE_RELEASED, false, kEntryA},
        {"just pressed", TaInput::CreateInputJustPressed(kKeyboard, kEntryA, 0.5f), TaInput::INPUT_TYPE_JUST_PRESSED,
         true, kEntryA},
        {"just released", TaInput::CreateInputJustReleased(kKeyboard, kEntryA, 0.5f),
         TaInput::INPUT_TYPE_JUST_RELEASED, false, kEntryA},
        {"bash", TaInput::CreateInputBash(kKeyboard, kEntryA, 0.5f, 300.0f), TaInput::INPUT_TYPE_BASH, false, kEntryA},
        {"repeat", TaInput::CreateInputRepeat(kKeyboard, kEntryA, 0.5f, 0.1f), TaInput::INPUT_TYPE_REPEAT, false, 0},
        {"focus", TaInput::CreateInputFocus(kKeyboard, kEntryA, 0.5f, 0.0f, INPUT_FOCUS_TRIGGER_ON_DOWN),
         TaInput::INPUT_TYPE_FOCUS, true, kEntryA},
    };
    // The fixture starts with no conditions, so a count equal to the number of rows shows that
    // each Create call registered exactly one with the manager.
    ASSERT_EQ(m_manager->GetInputCount(), static_cast<int32_t>(std::size(cases)));
    // One frame with the key newly down tells the kinds apart: pressed, just pressed and the focus
    // triggered on down are true, while the two release kinds, the bash and the repeat are still
    // false after a single press.
    m_backend.SetKey(kScanA, true);
    Frame(1000.0);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(c.Input, nullptr);
        EXPECT_EQ(TaToEngine(c.Input)->GetDevice(), Keyboard());
        EXPECT_EQ(TaInput::GetType(c.Input), c.Type);
        EXPECT_EQ(TaInput::GetDeviceControl(c.Input), c.Control);
        EXPECT_EQ(TaInput::IsTrue(c.Input), c.TrueWhileHeld);
        EXPECT_EQ(TaInput::GetValue(c.Input), TaToEngine(c.Input)->GetValue());
        // Truth and value have to agree: a true condition reads something other than 0 and a false
        // one exactly 0.
        EXPECT_EQ(TaInput::GetValue(c.Input) != 0.0f, c.TrueWhileHeld);
    }

    // A number outside the devices: a condition on no device, which reads 0.
    TaInput* nowhere = TaInput::CreateInputPressed(TaInput::EInputDevice(12), kEntryA, -1.0f);
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(TaToEngine(nowhere)->GetDevice(), nullptr);
    Frame(1016.0);
    EXPECT_EQ(TaInput::GetValue(nowhere), 0.0f);
}

TEST_F(GameApiInput, TheMultisFloatIsNotUsed)
{
    CTaArray<TaInput::EInputDeviceControl> controls;
    controls.Add(kEntryA);
    controls.Add(kEntryB);
    // One multi is made for each float and all four must behave alike. NaN is among them because
    // it fails ordinary comparisons, so a multi that compared its reading with the float would
    // stand out.
    const float values[] = {0.0f, 0.9f, -5.0f, std::numeric_limits<float>::quiet_NaN()};
    std::vector<TaInput*> multis;
    for (float value : values)
        multis.push_back(TaInput::CreateInputMulti(kKeyboard, controls, value));
    controls.Add(0); // the manager's chord is its own copy

    struct SStep
    {
        bool A, B, Expected;
    };
    // Neither key, A alone, both, B alone: only the third step is true, and the fourth shows that
    // letting go of one key ends the chord at once.
    const SStep steps[] = {{false, false, false}, {true, false, false}, {true, true, true}, {false, true, false}};
    double ms = 1000.0;
    for (const SStep& step : steps)
    {
        m_backend.SetKey(kScanA, step.A);
        m_backend.SetKey(kScanB, step.B);
        // The time advances before the frame runs, so the four steps fall at 1016, 1032, 1048 and
        // 1064.
        Frame(ms += 16.0);
        for (size_t i = 0; i < multis.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(TaInput::GetType(multis[i]), TaInput::INPUT_TYPE_MULTI);
            EXPECT_EQ(TaInput::IsTrue(multis[i]), step.Expected) << step.A << step.B;
            EXPECT_EQ(TaInput::GetValue(multis[i]), step.Expected ? 1.0f : 0.0f);
        }
    }
}

TEST_F(GameApiInput, ACombosStepsAreItsJustReleasedInputs)
{
    TaInput* a = TaInput::CreateInputJustReleased(kKeyboard, kEntryA, 0.5f);
    TaInput* b = TaInput::CreateInputJustReleased(kKeyboard, kEntryB, 0.5f);
    TaInput* held = TaInput::CreateInputPressed(kKeyboard, kEntryB, 0.5f);
    CTaArray<TaInput*> inputs;
    inputs.Add(a);
    inputs.Add(held); // cannot be a step
    inputs.Add(nullptr);
    inputs.Add(b);
    // The catcher has to exist before the combo is made, since the messages about left-out inputs
    // are logged during creation.
    ta_test_support::LogCatcher log;
    TaInput* combo = TaInput::CreateInputCombo(kKeyboard, inputs, 500.0f);
    // The logged numbers are positions in the caller's array: the held condition is at 1 and the
    // null at 2. Both are skipped with one message each, and the combo is still made from a and b.
    EXPECT_EQ(log.Matching("Input combo: input 1 left out").size(), 1u);
    EXPECT_EQ(log.Matching("Input combo: input 2 left out").size(), 1u);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(TaInput::GetType(combo), TaInput::INPUT_TYPE_COMBO);

    // "a" then "b" released within the tolerance.
    const struct
    {
        bool A, B, Expected;
    } steps[] = {{true, false, false}, {false, false, false}, {false, true, false}, {false, false, true}};
    // Key A goes down at 1016 and up at 1032, key B down at 1048 and up at 1064. The releases are
    // 32 ms apart against a tolerance of 500, so the combo turns true in the frame of the second
    // release and not before.
    double ms = 1000.0;
    for (const auto& step : steps)
    {
        m_backend.SetKey(kScanA, step.A);
        m_backend.SetKey(kScanB, step.B);
        Frame(ms += 16.0);
        EXPECT_EQ(TaInput::IsTrue(combo), step.Expected) << ms;
    }
}

TEST_F(GameApiInput, TheFirstInputPressedIsTheCallers)
{
    // With no key down there is no condition to hand back, so callers must expect null.
    EXPECT_EQ(TaInput::GetFirstInputPressed(kKeyboard, 0.5f), nullptr);
    m_backend.SetKey(kScanB, true);
    Frame(1000.0);
    TaInput* found = TaInput::GetFirstInputPressed(kKeyboard, 0.5f);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(TaInput::GetType(found), TaInput::INPUT_TYPE_JUST_PRESSED);
    EXPECT_EQ(TaInput::GetDeviceControl(found), kEntryB);
    EXPECT_TRUE(TaInput::IsTrue(found));
    // The condition found is not counted by the manager, unlike those from the Create calls. It
    // belongs to the caller, who has to hand it back as below.
    EXPECT_EQ(m_manager->GetInputCount(), 0);
    m_manager->DestroyInput(TaToEngine(found)); // not registered: only deleted
}

TEST_F(GameApiInput, FeedbackIsEnabledOnTheDeviceItStarts)
{
    CTaInputDevice* pad = m_driver->GetDevice(TA_INPUT_DEVICE_PAD_1);
    // Feedback is switched off first, so finding it enabled later proves that StartFeedback did
    // it.
    pad->SetFeedBack(false);
    TaInput::SetFeedbackIntensityFactor(0.5f);
    EXPECT_EQ(m_driver->GetFeedbackIntensityFactor(), 0.5f);
    TaInput::StartFeedback(TaInput::INPUT_DEVICE_PAD_1, 0.8f, 2.0f);
    EXPECT_TRUE(pad->IsFeedBackEnabled());
    EXPECT_EQ(pad->GetFeedBackDuration(), 2.0f);
    EXPECT_GT(pad->GetFeedBackIntensity(), 0.0f);
    // Pad 2 fails this check only if it is both enabled and has time left to vibrate; being
    // enabled alone is allowed.
    EXPECT_FALSE(m_driver->GetDevice(TA_INPUT_DEVICE_PAD_2)->IsFeedBackEnabled() &&
                 m_driver->GetDevice(TA_INPUT_DEVICE_PAD_2)->GetFeedBackDuration() > 0.0f);
    // Numbers outside the devices vibrate nothing.
    TaInput::StartFeedback(TaInput::EInputDevice(9), 1.0f, 1.0f);
    TaInput::StartFeedback(TaInput::EInputDevice(-1), 1.0f, 1.0f);
    pad->ResetFeedBack();
    TaInput::SetFeedbackIntensityFactor(0.0f);
}

// --- touch callbacks ------------------------------------------------------------

std::string g_touches;
// Writes the touch number and the whole part of x + y, so touch 1 at (2, 3) leaves "f15" and shows
// that the arguments arrive intact.
void TouchF(int touch, float x, float y) { g_touches += "f" + std::to_string(touch) + std::to_string(int(x + y)); }
void TouchG(int touch, float, float) { g_touches += "g" + std::to_string(touch); }

TEST_F(GameApiInput, ACallbackAddedTwiceGoesWithOneRemove)
{
    struct SList
    {
        const char* Name;
        void (*Add)(TaInput::TouchCallback);
        void (*Remove)(TaInput::TouchCallback);
        void (*Raise)(int32_t, float, float); // as the main loop does
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointers of the
    // table.
    const SList lists[] = {
        {"down", &TaInput::AddOnTouchDown, &TaInput::RemoveOnTouchDown,
         [](int32_t t, float x, float y) { CTaInputManager::GetInstance()->OnTouchDown(t, x, y); }},
        {"up", &TaInput::AddOnTouchUp, &TaInput::RemoveOnTouchUp,
         [](int32_t t, float x, float y) { CTaInputManager::GetInstance()->OnTouchUp(t, x, y); }},
        {"move", &TaInput::AddOnTouchMove, &TaInput::RemoveOnTouchMove,
         [](int32_t t, float x, float y) { CTaInputManager::GetInstance()->OnTouchMove(t, x, y); }},
    };
    for (const SList& list : lists)
    {
        SCOPED_TRACE(list.Name);
        list.Add(&TouchF);
        list.Add(&TouchG);
        list.Add(&TouchF);
        g_touches.clear();
        list.Raise(1, 2.0f, 3.0f);
        // Callbacks run in the order they were added and a duplicate is kept, so F runs twice
        // around G.
        EXPECT_EQ(g_touches, "f15g1f15");

        // One Remove takes out both entries of F and leaves G in place.
        list.Remove(&TouchF);
        g_touches.clear();
        list.Raise(2, 0.0f, 0.0f);
        EXPECT_EQ(g_touches, "g2");

        list.Remove(&TouchF); // no longer there: nothing changes
        g_touches.clear();
        list.Raise(3, 0.0f, 0.0f);
        EXPECT_EQ(g_touches, "g3");

        // Taking G out empties the list, so no callback of this test stays behind in the manager.
        list.Remove(&TouchG);
        g_touches.clear();
        list.Raise(4, 0.0f, 0.0f);
        EXPECT_EQ(g_touches, "");
    }
}

// --- the on-screen keyboard --------------------------------------------------------

class CountingListener final : public CTaInputVirtualKeyboardListener
{
public:
    void OnKeyboardActivated() override { ++Activated; }
    void OnKeyboardDeactivated() override {}
    void OnCharacterPressed(wchar_t) override {}
    void OnCharacterRemoved() override {}
    void OnValidate() override {}
    int Activated = 0;
};

TEST_F(GameApiInput, VirtualKeyboardListenersAndHeight)
{
    CTaInputVirtualKeyboard* keyboard = CTaInputVirtualKeyboard::GetInstance();
    CountingListener listener;
    // Unlike the touch callbacks, a listener added twice is held once, so one activation counts 1
    // and one removal is enough.
    TaInput::AddVirtualKeyboardListener(&listener);
    TaInput::AddVirtualKeyboardListener(&listener);
    EXPECT_EQ(keyboard->GetListenerCount(), 1);
    keyboard->OnKeyboardActivated();
    EXPECT_EQ(listener.Activated, 1);
    // Showing and hiding do nothing on this system.
    TaInput::DisplayKeyboard(TaInput::RETURN_KEY_DEFAULT, TaInput::KEYBOARD_DEFAULT);
    TaInput::HideKeyboard();
    EXPECT_EQ(listener.Activated, 1);
    // The keyboard is a shared instance and the listener a local, so it must be removed before the
    // test returns.
    TaInput::RemoveVirtualKeyboardListener(&listener);
    EXPECT_EQ(keyboard->GetListenerCount(), 0);

    keyboard->SetHeight(240.0f);
    EXPECT_EQ(TaInput::GetKeyboardHeight(), 240.0f);
    // The height lives in the shared keyboard too and is put back to 0 for later tests.
    keyboard->SetHeight(0.0f);
}

} // namespace ta_game_api_input_test
