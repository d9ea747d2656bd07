// The input driver on its SDL back-end, headless: SDL's dummy video driver,
// events pushed with SDL_PushEvent and pumped by the window layer, and a
// virtual game controller whose rumble callback receives the motor speeds.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "interaction/TaInputDriver.h"
#include "platform/input/TaInputBackendSdl.h"
#include "platform/window/TaWindow.h"

namespace input_sdl_tests
{


// The step for frames whose length does not matter, about 16.7 ms. The rumble test passes its own
// steps because the motor speeds depend on elapsed time.
constexpr float kFrame = 1.0f / 60.0f;

// GetInstance hands each test the same driver object, so SetUp brings it to a known state and
// TearDown switches off what a test may have left on. The tests feed SDL directly, call Frame()
// once, and then read the driver's devices.
class InputDriverSdl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL reads this variable when its video starts, so it has to be set before the next line.
        // The last argument, 1, replaces a value already in the environment, which keeps the tests
        // off a real display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        TaWindowHasDisplay();  // starts SDL's video, here the dummy driver
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_VIDEO)) << SDL_GetError();
        // The test's own hold on the controllers, so that the virtual ones
        // outlive a release of the driver.
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
        m_driver = CTaInputDriver::GetInstance();
        // With no back-end given the driver runs on the SDL one, whose singleton the release test
        // below asks for its slots.
        m_driver->SetBackend(nullptr);
        m_driver->Resume();
        m_driver->Enable();
        m_driver->Initialize(nullptr);
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
    }
    void TearDown() override
    {
        // Feedback is set on the shared driver and would outlast the test, so each pad slot is
        // reset and then disabled, whether or not the test used it.
        for (int32_t pad = 0; pad < TA_INPUT_PAD_COUNT; ++pad)
        {
            m_driver->ResetFeedback(ETaInputDevice(pad));
            m_driver->EnableFeedbackOnDevice(ETaInputDevice(pad), false);
        }
        m_driver->SetFeedbackIntensityFactor(0.0f);
        // The driver goes first, while the subsystem is still up. SDL counts subsystem starts, so
        // the quit after it gives back only the reference taken in SetUp.
        m_driver->Release();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        // The range covers every SDL event type. An event left in the queue would otherwise be
        // pumped by the first Frame() of the next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // One frame of a game: the window layer pumps the events, then the driver updates.
    void Frame(float dt = kFrame)
    {
        // Pumping comes first so that the update of the same frame sees the events. In the other
        // order the checks made right after a single Frame() would look at the state of one frame
        // earlier.
        TaWindowPumpEvents();
        m_driver->Update(dt);
    }
    // Pads are devices 0 to TA_INPUT_PAD_COUNT - 1, so a plain 0 here means the first pad. The
    // control number is an entry of that device's own table: 0 is "up" on the keyboard and the
    // directional pad's up on a controller.
    float State(int32_t device, uint32_t control) const
    {
        return m_driver->GetDeviceState(m_driver->GetDevice(ETaInputDevice(device)), control);
    }
    CTaInputDeviceKeyboard* Keyboard() const
    {
        // The cast is not checked at run time; it holds only because the device number and the
        // class belong together.
        return static_cast<CTaInputDeviceKeyboard*>(m_driver->GetDevice(TA_INPUT_DEVICE_KEYBOARD));
    }
    CTaInputDeviceMouse* Mouse() const
    {
        return static_cast<CTaInputDeviceMouse*>(m_driver->GetDevice(TA_INPUT_DEVICE_MOUSE));
    }

    CTaInputDriver* m_driver = nullptr;
};

// Queues one key event; the driver learns of it at the next Frame(). SDL_PushEvent gives 1 when
// the event is queued, 0 when a filter drops it and a negative number on an error. The ASSERT
// leaves only this helper, so the calling test carries on after a failure.
void PushKey(SDL_Scancode code, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The scan code names the place of the key, which is what the table below is keyed by. The key
    // symbol on the next line follows SDL's current layout.
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    ASSERT_EQ(1, SDL_PushEvent(&event)) << SDL_GetError();
}

// A key number, the SDL scan code of its key, and the keyboard entries it
// sets (the letters as on a French keyboard: the key in the place of an
// English Q is "a").
struct SKeyCase
{
    int32_t Key;
    SDL_Scancode Code;
    // Modifier keys have two entries, one shared by both sides and one for the side: left shift
    // sets 52 and 53, right shift 52 and 54. The other keys have one.
    std::vector<uint32_t> Entries;
};

const std::vector<SKeyCase>& KeyCases()
{
    // Built on the first call and shared by later ones. Rows run by key number from 1 to 93
    // without a gap, and the size check in the test below relies on that. The letters follow
    // French places: key 11 sits at SDL's Q and sets entry 20, named "a", while key 27 sits at
    // SDL's A and sets entry 36, named "q".
    static const std::vector<SKeyCase> s_cases = {
        {1, SDL_SCANCODE_1, {10}},            {2, SDL_SCANCODE_2, {11}},
        {3, SDL_SCANCODE_3, {12}},            {4, SDL_SCANCODE_4, {13}},
        {5, SDL_SCANCODE_5, {14}},            {6, SDL_SCANCODE_6, {15}},
        {7, SDL_SCANCODE_7, {16}},            {8, SDL_SCANCODE_8, {17}},
        {9, SDL_SCANCODE_9, {18}},            {10, SDL_SCANCODE_0, {19}},
        {11, SDL_SCANCODE_Q, {20}},           {12, SDL_SCANCODE_B, {21}},
        {13, SDL_SCANCODE_C, {22}},           {14, SDL_SCANCODE_D, {23}},
        {15, SDL_SCANCODE_E, {24}},           {16, SDL_SCANCODE_F, {25}},
        {17, SDL_SCANCODE_G, {26}},           {18, SDL_SCANCODE_H, {27}},
        {19, SDL_SCANCODE_I, {28}},           {20, SDL_SCANCODE_J, {29}},
        {21, SDL_SCANCODE_K, {30}},           {22, SDL_SCANCODE_L, {31}},
        {23, SDL_SCANCODE_SEMICOLON, {32}},   {24, SDL_SCANCODE_N, {33}},
        {25, SDL_SCANCODE_O, {34}},           {26, SDL_SCANCODE_P, {35}},
        {27, SDL_SCANCODE_A, {36}},           {28, SDL_SCANCODE_R, {37}},
        {29, SDL_SCANCODE_S, {38}},           {30, SDL_SCANCODE_T, {39}},
        {31, SDL_SCANCODE_U, {40}},           {32, SDL_SCANCODE_V, {41}},
        {33, SDL_SCANCODE_Z, {42}},           {34, SDL_SCANCODE_X, {43}},
        {35, SDL_SCANCODE_Y, {44}},           {36, SDL_SCANCODE_W, {45}},
        {37, SDL_SCANCODE_UP, {0}},           {38, SDL_SCANCODE_DOWN, {1}},
        {39, SDL_SCANCODE_LEFT, {2}},         {40, SDL_SCANCODE_RIGHT, {3}},
        {41, SDL_SCANCODE_PAGEUP, {46}},      {42, SDL_SCANCODE_PAGEDOWN, {47}},
        {43, SDL_SCANCODE_HOME, {48}},        {44, SDL_SCANCODE_END, {49}},
        {45, SDL_SCANCODE_INSERT, {50}},      {46, SDL_SCANCODE_DELETE, {9}},
        {47, SDL_SCANCODE_BACKSPACE, {51}},   {48, SDL_SCANCODE_RETURN, {4}},
        {49, SDL_SCANCODE_SPACE, {6}},        {50, SDL_SCANCODE_SLASH, {7}},
        {51, SDL_SCANCODE_LSHIFT, {52, 53}},  {52, SDL_SCANCODE_RSHIFT, {52, 54}},
        {53, SDL_SCANCODE_LCTRL, {55, 56}},   {54, SDL_SCANCODE_RCTRL, {55, 57}},
        {55, SDL_SCANCODE_LALT, {58, 59}},    {56, SDL_SCANCODE_RALT, {58, 60}},
        {57, SDL_SCANCODE_CAPSLOCK, {61}},    {58, SDL_SCANCODE_TAB, {8}},
        {59, SDL_SCANCODE_ESCAPE, {5}},       {60, SDL_SCANCODE_F1, {67}},
        {61, SDL_SCANCODE_F2, {68}},          {62, SDL_SCANCODE_F3, {69}},
        {63, SDL_SCANCODE_F4, {70}},          {64, SDL_SCANCODE_F5, {71}},
        {65, SDL_SCANCODE_F6, {72}},          {66, SDL_SCANCODE_F7, {73}},
        {67, SDL_SCANCODE_F8, {74}},          {68, SDL_SCANCODE_F9, {75}},
        {69, SDL_SCANCODE_F10, {76}},         {70, SDL_SCANCODE_F11, {77}},
        {71, SDL_SCANCODE_F12, {78}},         {72, SDL_SCANCODE_SCROLLLOCK, {62}},
        {73, SDL_SCANCODE_PAUSE, {63}},       {74, SDL_SCANCODE_KP_1, {79}},
        {75, SDL_SCANCODE_KP_2, {80}},        {76, SDL_SCANCODE_KP_3, {81}},
        {77, SDL_SCANCODE_KP_4, {82}},        {78, SDL_SCANCODE_KP_5, {83}},
        {79, SDL_SCANCODE_KP_6, {84}},        {80, SDL_SCANCODE_KP_7, {85}},
        {81, SDL_SCANCODE_KP_8, {86}},        {82, SDL_SCANCODE_KP_9, {87}},
        {83, SDL_SCANCODE_KP_0, {88}},        {84, SDL_SCANCODE_KP_PLUS, {89}},
        {85, SDL_SCANCODE_KP_ENTER, {90}},    {86, SDL_SCANCODE_KP_MINUS, {91}},
        {87, SDL_SCANCODE_KP_DIVIDE, {92}},   {88, SDL_SCANCODE_KP_MULTIPLY, {93}},
        {89, SDL_SCANCODE_NUMLOCKCLEAR, {94}}, {90, SDL_SCANCODE_KP_PERIOD, {95}},
        {91, SDL_SCANCODE_COMMA, {64}},       {92, SDL_SCANCODE_PERIOD, {65}},
        {93, SDL_SCANCODE_M, {66}},
    };
    return s_cases;
}

// Each key is pressed alone and then compared with every key number and every entry, so a key that
// also sets a neighbour's entry fails as surely as one that sets nothing.
TEST_F(InputDriverSdl, EachKeyNumberSetsExactlyItsEntries)
{
    // A key number added to the driver without a row here fails at this line, before any row is
    // tried.
    ASSERT_EQ(size_t(CTaInputDeviceKeyboard::KEY_COUNT - 1), KeyCases().size());  // key 0 is no key
    for (const SKeyCase& c : KeyCases())
    {
        PushKey(c.Code, true);
        Frame();
        // The loop starts at 0 although no row has that number, so key 0 is expected to read as
        // not pressed throughout.
        for (int32_t key = 0; key < CTaInputDeviceKeyboard::KEY_COUNT; ++key)
            EXPECT_EQ(key == c.Key, Keyboard()->IsPressed(CTaInputDeviceKeyboard::EKey(key)))
                << SDL_GetScancodeName(c.Code) << ": key " << key;
        for (uint32_t entry = 0; entry < CTaInputDeviceKeyboard::STATE_COUNT; ++entry)
        {
            // Looks the entry up in the row's list. For right alt, with {58, 60}, just those two
            // entries are expected at 1 and the others at 0.
            bool expected = false;
            for (uint32_t e : c.Entries)
                expected = expected || e == entry;
            EXPECT_EQ(expected ? 1.0f : 0.0f, State(TA_INPUT_DEVICE_KEYBOARD, entry))
                << SDL_GetScancodeName(c.Code) << " (key " << c.Key << "): entry " << entry;
        }
        // Without the release the next row would find this key still held, and its check for exact
        // entries would fail.
        PushKey(c.Code, false);
        Frame();
        EXPECT_FALSE(Keyboard()->IsPressed(CTaInputDeviceKeyboard::EKey(c.Key))) << SDL_GetScancodeName(c.Code);
    }
    // A key the engine does not know sets nothing.
    PushKey(SDL_SCANCODE_F20, true);
    // The loop has released its keys by now, so an entry that reads 1 could come only from F20.
    Frame();
    for (uint32_t entry = 0; entry < CTaInputDeviceKeyboard::STATE_COUNT; ++entry)
        EXPECT_EQ(0.0f, State(TA_INPUT_DEVICE_KEYBOARD, entry)) << entry;
}

TEST_F(InputDriverSdl, EntriesAreNamedAsSettingsSpellThem)
{
    // A null name means that the entry has none; EXPECT_STREQ takes two null pointers as equal and
    // a null against a string as a failure. So keypad 1 (79), keypad 0 (88) and the keypad period
    // (95) are nameless, while keypad plus (89) is "plus".
    const struct
    {
        uint32_t Entry;
        const char* Name;
    } names[] = {{0, "up"},          {9, "del"},       {19, "0"},           {20, "a"},
                 {32, "m"},          {36, "q"},        {45, "z"},           {51, "back"},
                 {52, "shift"},      {57, "right_control"}, {60, "right_alt"}, {66, "semicolon"},
                 {78, "f12"},        {79, nullptr},    {88, nullptr},       {89, "plus"},
                 {94, "lock"},       {95, nullptr},    {96, nullptr}};
    for (const auto& n : names)
        EXPECT_STREQ(n.Name, CTaInputDeviceKeyboard::GetEntryName(n.Entry)) << n.Entry;
}

// Covers two kinds of state: motion and wheel add up over the events of one frame and start again
// at 0 in the next, while a button stays as its last event left it.
TEST_F(InputDriverSdl, PushedMouseEventsReachTheMouse)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = 7;
    event.motion.yrel = -4;
    ASSERT_EQ(1, SDL_PushEvent(&event));
    // SDL_PushEvent copies the event into the queue, so the same variable can be changed and
    // pushed again.
    event.motion.xrel = 3;
    event.motion.yrel = 0;
    ASSERT_EQ(1, SDL_PushEvent(&event));
    // SDL_Event is a union: without clearing it, the motion values would be read as fields of the
    // button event.
    SDL_zero(event);
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.state = SDL_PRESSED;
    ASSERT_EQ(1, SDL_PushEvent(&event));
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -2;  // two notches towards the user
    ASSERT_EQ(1, SDL_PushEvent(&event));
    event.wheel.y = 1;
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // one more, reported flipped
    ASSERT_EQ(1, SDL_PushEvent(&event));
    Frame();

    CTaVector2 delta;
    Mouse()->GetDelta(delta);
    // Both motion events count: 7 + 3 = 10 across and -4 + 0 = -4 down.
    EXPECT_EQ(10.0f, delta.x);
    EXPECT_EQ(-4.0f, delta.y);
    // A notch is 120 units. The flipped event's +1 counts as -1, so the sum is (-2 - 1) x 120 =
    // -360.
    EXPECT_EQ(-360.0f, Mouse()->GetWheelDelta());
    EXPECT_TRUE(Mouse()->IsPressed(CTaInputDeviceMouse::BUTTON_RIGHT));
    EXPECT_FALSE(Mouse()->IsPressed(CTaInputDeviceMouse::BUTTON_MIDDLE));
    EXPECT_FALSE(Mouse()->IsPressed(CTaInputDeviceMouse::BUTTON_LEFT));

    SDL_zero(event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_RIGHT;
    ASSERT_EQ(1, SDL_PushEvent(&event));
    // Only the type and the button change here. The state field is still 0, which is SDL_RELEASED,
    // so the press expected below has to come from the event type.
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_MIDDLE;
    ASSERT_EQ(1, SDL_PushEvent(&event));
    Frame();
    Mouse()->GetDelta(delta);
    // No motion or wheel event was pushed for this frame, so the earlier sums must be gone.
    EXPECT_EQ(0.0f, delta.x);
    EXPECT_EQ(0.0f, Mouse()->GetWheelDelta());
    EXPECT_FALSE(Mouse()->IsPressed(CTaInputDeviceMouse::BUTTON_RIGHT));
    EXPECT_TRUE(Mouse()->IsPressed(CTaInputDeviceMouse::BUTTON_MIDDLE));
}


// A virtual game controller: all of SDL's controller buttons and axes, the
// motor speeds it was last sent.
class CVirtualPad
{
public:
    // Attaches the device and opens it. SDL keeps the address of this object for the rumble
    // callback, so the pad has to stay where it is while attached. Failures are reported with
    // EXPECT because GoogleTest's ASSERT macros cannot be used in a constructor.
    CVirtualPad()
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        // SDL refuses a description whose version does not match.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // The counts take in the whole controller enums, because Axis() and Button() pass those
        // enum values straight on as joystick axis and button numbers.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        desc.userdata = this;
        // SDL wants a plain C function, so the lambda captures nothing and finds its pad through
        // userdata. The 0 it returns tells SDL that the rumble worked.
        desc.Rumble = [](void* user, Uint16 low, Uint16 high) -> int {
            CVirtualPad* pad = static_cast<CVirtualPad*>(user);
            pad->Low = low;
            pad->High = high;
            ++pad->Rumbles;
            return 0;
        };
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        m_joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        EXPECT_NE(nullptr, m_joystick) << SDL_GetError();
        // Triggers rest at the axis minimum.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        // An axis starts at 0, and a trigger's travel covers the whole range from -32768 to 32767,
        // so an untouched trigger would read as half pulled.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    }
    ~CVirtualPad() { Detach(); }
    // Unplugs the pad; the driver notices at its next Frame(). Clearing m_joystick makes a second
    // call do nothing, so a test may detach early and still let the destructor run.
    void Detach()
    {
        if (!m_joystick)
            return;
        // Read before the close, which ends the use of the pointer. The instance id is needed
        // because a device index can shift when another controller goes, while the id stays with
        // one connection.
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
    }
    // Sets the value on the virtual device only; it reaches the driver when the next Frame() pumps
    // SDL.
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
    }

    Uint16 Low = 0;
    Uint16 High = 0;
    // Counts the callback's calls, which tells a speed of 0 that was sent from one that is only
    // the initial value.
    int Rumbles = 0;

private:
    SDL_Joystick* m_joystick = nullptr;
};

TEST_F(InputDriverSdl, AVirtualControllerFillsPadZero)
{
    CVirtualPad pad;
    Frame();  // connected at rest: SDL takes a controller's first report as its resting state
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    // SDL's y grows downwards and the pad's upwards, so the sign turns. -32768 would become 32768,
    // which does not fit 16 bits, and is held at 32767; hence 32767 / 32768 below and not 1. The
    // right stick's 16384 becomes -0.5.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);  // fully up
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 16384);                 // half down
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX);
    Frame();

    EXPECT_EQ(1.0f, State(0, CTaInputDevicePaddle::CONTROL_PLUG));
    for (int32_t other = 1; other < TA_INPUT_PAD_COUNT; ++other)
        EXPECT_EQ(0.0f, State(other, CTaInputDevicePaddle::CONTROL_PLUG)) << "pad " << other;
    // The expected value is the plain quotient, about 0.61, with no dead zone taken off.
    EXPECT_FLOAT_EQ(20000 / 32768.0f, State(0, CTaInputDevicePaddle::CONTROL_LEFT_THUMB_X));
    EXPECT_FLOAT_EQ(32767 / 32768.0f, State(0, CTaInputDevicePaddle::CONTROL_LEFT_THUMB_Y));
    EXPECT_FLOAT_EQ(-1.0f, State(0, CTaInputDevicePaddle::CONTROL_RIGHT_THUMB_X));
    EXPECT_FLOAT_EQ(-0.5f, State(0, CTaInputDevicePaddle::CONTROL_RIGHT_THUMB_Y));
    EXPECT_FLOAT_EQ(1.0f, State(0, CTaInputDevicePaddle::CONTROL_LEFT_TRIGGER));
    EXPECT_EQ(0.0f, State(0, CTaInputDevicePaddle::CONTROL_RIGHT_TRIGGER));

    // Buttons by position: SDL's A is the lower face button, as the pad's "a".
    const struct
    {
        SDL_GameControllerButton Button;
        uint32_t Entry;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 2},     {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3},
        {SDL_CONTROLLER_BUTTON_START, 4},         {SDL_CONTROLLER_BUTTON_BACK, 5},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 6},     {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 7},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 8},  {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 9},
        {SDL_CONTROLLER_BUTTON_A, 10},            {SDL_CONTROLLER_BUTTON_B, 11},
        {SDL_CONTROLLER_BUTTON_X, 12},            {SDL_CONTROLLER_BUTTON_Y, 13},
    };
    for (const auto& b : buttons)
    {
        pad.Button(b.Button, true);
        Frame();
        for (uint32_t entry = 0; entry < 14; ++entry)
            EXPECT_EQ(entry == b.Entry ? 1.0f : 0.0f, State(0, entry))
                << SDL_GameControllerGetStringForButton(b.Button) << ": entry " << entry;
        // The release has no frame of its own: it arrives together with the next button's press.
        // The next round therefore also checks that this entry has gone back to 0.
        pad.Button(b.Button, false);
    }
    // The guide button has no entry.
    pad.Button(SDL_CONTROLLER_BUTTON_GUIDE, true);
    Frame();
    for (uint32_t entry = 0; entry < 14; ++entry)
        EXPECT_EQ(0.0f, State(0, entry)) << "guide: entry " << entry;
}

TEST_F(InputDriverSdl, TheMotorsReachTheControllersRumble)
{
    CVirtualPad pad;
    Frame();
    ASSERT_EQ(1.0f, State(0, CTaInputDevicePaddle::CONTROL_PLUG));
    // TearDown leaves the factor at 0 and the pads' feedback off, so both have to be set before
    // feedback can reach a motor.
    m_driver->SetFeedbackIntensityFactor(1.0f);
    m_driver->EnableFeedbackOnDevice(TA_INPUT_DEVICE_PAD_0, true);
    m_driver->StartFeedback(TA_INPUT_DEVICE_PAD_0, 2.0f, 1.0f);
    const struct
    {
        float Dt;
        Uint16 Speed;
    } frames[] = {{0.25f, 32767}, {0.25f, 65535}, {0.5f, 0}};
    for (const auto& f : frames)
    {
        Frame(f.Dt);
        EXPECT_EQ(f.Speed, pad.Low) << "low-frequency motor";
        EXPECT_EQ(f.Speed, pad.High) << "high-frequency motor";
    }
    // The three frames expect three different speeds, so at least three calls are needed; more are
    // allowed.
    EXPECT_GE(pad.Rumbles, 3);
}

TEST_F(InputDriverSdl, ControllersTakeSlotsInConnectionOrder)
{
    CVirtualPad first;
    // This frame gives the first pad slot 0 before the second one exists. With both attached in
    // one frame the test would not fix their order.
    Frame();
    CVirtualPad second;
    second.Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_EQ(1.0f, State(0, CTaInputDevicePaddle::CONTROL_PLUG));
    EXPECT_EQ(1.0f, State(1, CTaInputDevicePaddle::CONTROL_PLUG));
    EXPECT_EQ(0.0f, State(0, CTaInputDevicePaddle::CONTROL_A));
    EXPECT_EQ(1.0f, State(1, CTaInputDevicePaddle::CONTROL_A));

    // The first goes: its slot reads "not connected", the second keeps its own.
    first.Detach();
    Frame();
    EXPECT_EQ(0.0f, State(0, CTaInputDevicePaddle::CONTROL_PLUG));
    EXPECT_EQ(1.0f, State(1, CTaInputDevicePaddle::CONTROL_PLUG));
    // The button is still held and still read in slot 1, so the second pad was neither moved down
    // nor reopened at rest.
    EXPECT_EQ(1.0f, State(1, CTaInputDevicePaddle::CONTROL_A));
    // A new one takes the free slot.
    CVirtualPad third;
    Frame();
    EXPECT_EQ(1.0f, State(0, CTaInputDevicePaddle::CONTROL_PLUG));
    // Slot 0 is in use again and starts with the new pad's own state.
    EXPECT_EQ(0.0f, State(0, CTaInputDevicePaddle::CONTROL_A));
}

TEST_F(InputDriverSdl, ReleasingTheDriverClosesItsControllers)
{
    CVirtualPad pad;
    Frame();
    const int32_t id = CTaInputBackendSdl::GetInstance()->GetSlotController(0);
    ASSERT_GE(id, 0);
    // SDL finds a controller by its instance id only while it is open, so a result here shows that
    // the back-end has opened it.
    EXPECT_NE(nullptr, SDL_GameControllerFromInstanceID(id));
    m_driver->Release();
    // An empty slot answers -1.
    EXPECT_EQ(-1, CTaInputBackendSdl::GetInstance()->GetSlotController(0));
    // Started again, it finds the controller again.
    m_driver->Initialize(nullptr);
    Frame();
    EXPECT_EQ(1.0f, State(0, CTaInputDevicePaddle::CONTROL_PLUG));
}

}  // namespace input_sdl_tests
