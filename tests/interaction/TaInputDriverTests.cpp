// The input driver on the scripted back-end: pause, the pads' dead zones,
// triggers and buttons, feedback timing and its motor speeds, the mouse, pad
// lookup, resets, the keyboard's frame-to-frame bytes, and device and control
// numbers from outside the devices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "interaction/TaInputDriver.h"
#include "platform/input/TaInputBackendScripted.h"

namespace input_driver_tests
{


constexpr float kFrame = 1.0f / 60.0f;

class InputDriverScripted : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_driver = CTaInputDriver::GetInstance();
        m_driver->SetBackend(&m_backend);
        m_driver->Initialize(nullptr);
        // The driver lives for the process: every test starts it afresh.
        m_driver->Resume();
        m_driver->Enable();
        m_driver->SetFeedbackIntensityFactor(0.0f);
        for (int32_t device = 0; device < TA_INPUT_DEVICE_COUNT; ++device)
        {
            m_driver->EnableFeedbackOnDevice(ETaInputDevice(device), false);
            m_driver->ResetFeedback(ETaInputDevice(device));
        }
        for (int32_t pad = 0; pad < TA_INPUT_PAD_COUNT; ++pad)
            Pad(pad)->Reset();
        m_driver->Clear();
    }
    void TearDown() override
    {
        m_driver->Release();
        m_driver->SetBackend(nullptr);
    }

    CTaInputDevicePaddle* Pad(int32_t pad)
    {
        return static_cast<CTaInputDevicePaddle*>(m_driver->GetDevice(ETaInputDevice(pad)));
    }
    CTaInputDeviceKeyboard* Keyboard()
    {
        return static_cast<CTaInputDeviceKeyboard*>(m_driver->GetDevice(TA_INPUT_DEVICE_KEYBOARD));
    }
    CTaInputDeviceMouse* Mouse()
    {
        return static_cast<CTaInputDeviceMouse*>(m_driver->GetDevice(TA_INPUT_DEVICE_MOUSE));
    }
    // Every entry of a device, now and one frame ago.
    std::vector<float> Snapshot(const CTaInputDevice* device) const
    {
        std::vector<float> values;
        for (uint32_t control = 0; control < device->GetStateCount(); ++control)
        {
            values.push_back(m_driver->GetDeviceState(device, control));
            values.push_back(m_driver->GetDevicePreviousState(device, control));
        }
        return values;
    }

    CTaInputBackendScripted m_backend;
    CTaInputDriver* m_driver = nullptr;
};

STaInputPadState PadWith(uint16_t buttons, int16_t lx = 0, int16_t ly = 0, int16_t rx = 0, int16_t ry = 0,
                         uint8_t lt = 0, uint8_t rt = 0)
{
    STaInputPadState state;
    state.Buttons = buttons;
    state.ThumbLX = lx;
    state.ThumbLY = ly;
    state.ThumbRX = rx;
    state.ThumbRY = ry;
    state.LeftTrigger = lt;
    state.RightTrigger = rt;
    return state;
}

TEST_F(InputDriverScripted, PauseFreezesBothArrays)
{
    m_backend.SetPad(0, PadWith(TA_INPUT_PAD_BUTTON_A, 20000, -20000));
    m_backend.SetKey(0x10, true);
    m_driver->Update(kFrame);
    m_backend.SetPad(0, PadWith(TA_INPUT_PAD_BUTTON_B, -20000, 20000));
    m_driver->Update(kFrame);  // previous and current now differ
    const std::vector<float> pad = Snapshot(Pad(0));
    const std::vector<float> keyboard = Snapshot(Keyboard());

    m_driver->Pause();
    m_backend.SetPad(0, PadWith(TA_INPUT_PAD_BUTTON_X));
    m_backend.SetKey(0x10, false);
    m_backend.SetKey(0x30, true);
    for (int frame = 0; frame < 3; ++frame)
        m_driver->Update(kFrame);
    EXPECT_EQ(pad, Snapshot(Pad(0)));
    EXPECT_EQ(keyboard, Snapshot(Keyboard()));
    EXPECT_TRUE(Keyboard()->IsPressed(CTaInputDeviceKeyboard::EKey(11)));

    m_driver->Resume();
    m_driver->Update(kFrame);
    EXPECT_EQ(1.0f, m_driver->GetDeviceState(Pad(0), CTaInputDevicePaddle::CONTROL_X));
    EXPECT_EQ(1.0f, m_driver->GetDevicePreviousState(Pad(0), CTaInputDevicePaddle::CONTROL_B));
    EXPECT_EQ(1.0f, m_driver->GetDeviceState(Keyboard(), 21));  // "b"
}

TEST_F(InputDriverScripted, SticksAndTriggersPassTheirDeadZones)
{
    // Raw values in, entries 14 to 19 out (sticks × 1/32768, triggers × 1/255).
    const struct
    {
        int16_t Lx, Ly, Rx, Ry;
        uint8_t Lt, Rt;
        float Expected[6];
    } cases[] = {
        // One left axis inside the zone, the other outside: both kept.
        {7848, 20000, 0, 0, 0, 0, {7848 / 32768.0f, 20000 / 32768.0f, 0, 0, 0, 0}},
        // Both left axes inside: zeroed as a pair; the right zone is wider.
        {7848, -7848, 8688, -8688, 0, 0, {0, 0, 0, 0, 0, 0}},
        {-7849, 0, 8689, 0, 0, 0, {-7849 / 32768.0f, 0, 8689 / 32768.0f, 0, 0, 0}},
        {0, 0, 0, -8689, 0, 0, {0, 0, 0, -8689 / 32768.0f, 0, 0}},
        {0, 7849, -8688, 8688, 0, 0, {0, 7849 / 32768.0f, 0, 0, 0, 0}},
        // The extremes.
        {-32768, 32767, 32767, -32768, 255, 255, {-1.0f, 32767 / 32768.0f, 32767 / 32768.0f, -1.0f, 1.0f, 1.0f}},
        // Triggers below 30 read 0.
        {0, 0, 0, 0, 29, 30, {0, 0, 0, 0, 0, 30 / 255.0f}},
        {0, 0, 0, 0, 30, 29, {0, 0, 0, 0, 30 / 255.0f, 0}},
    };
    for (const auto& c : cases)
    {
        m_backend.SetPad(0, PadWith(0, c.Lx, c.Ly, c.Rx, c.Ry, c.Lt, c.Rt));
        m_driver->Update(kFrame);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(c.Expected[i], m_driver->GetDeviceState(Pad(0), 14 + i))
                << "entry " << 14 + i << " of sticks (" << c.Lx << ", " << c.Ly << ") (" << c.Rx << ", " << c.Ry
                << "), triggers " << int(c.Lt) << ", " << int(c.Rt);
        EXPECT_EQ(1.0f, m_driver->GetDeviceState(Pad(0), CTaInputDevicePaddle::CONTROL_PLUG));
    }
}

TEST_F(InputDriverScripted, EachButtonBitSetsItsEntryOnly)
{
    const uint16_t bits[14] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040,
                               0x0080, 0x0100, 0x0200, 0x1000, 0x2000, 0x4000, 0x8000};
    const char* names[14] = {"up",         "down",        "left",          "right",          "start",
                             "back",       "left_thumb",  "right_thumb",   "left_shoulder",  "right_shoulder",
                             "a",          "b",           "x",             "y"};
    for (uint32_t entry = 0; entry < 14; ++entry)
    {
        m_backend.SetPad(2, PadWith(bits[entry]));
        m_driver->Update(kFrame);
        for (uint32_t control = 0; control < 14; ++control)
            EXPECT_EQ(control == entry ? 1.0f : 0.0f, m_driver->GetDeviceState(Pad(2), control))
                << "bit 0x" << std::hex << bits[entry] << ", entry " << std::dec << control;
        EXPECT_STREQ(names[entry], CTaInputDevicePaddle::GetEntryName(entry));
    }
    EXPECT_STREQ("plug", CTaInputDevicePaddle::GetEntryName(20));
    EXPECT_EQ(nullptr, CTaInputDevicePaddle::GetEntryName(23));
}

TEST_F(InputDriverScripted, FeedbackFollowsItsEnvelope)
{
    m_backend.SetPad(1, PadWith(0));
    const ETaInputDevice pad = TA_INPUT_DEVICE_PAD_1;
    const struct
    {
        const char* Case;
        bool Enabled;
        float Factor;
        struct
        {
            float Dt, Level;
            uint16_t Speed;
        } Frames[3];
    } cases[] = {
        // Intensity 2 × factor 1 is held to 1; the level rises to the full
        // intensity at half the duration and is over at its end.
        {"enabled, factor 1", true, 1.0f, {{0.25f, 0.5f, 32767}, {0.25f, 1.0f, 65535}, {0.5f, 0.0f, 0}}},
        {"enabled, default factor", true, 0.0f, {{0.25f, 0.0f, 0}, {0.25f, 0.0f, 0}, {0.5f, 0.0f, 0}}},
        {"not enabled", false, 1.0f, {{0.25f, 0.0f, 0}, {0.25f, 0.0f, 0}, {0.5f, 0.0f, 0}}},
    };
    for (const auto& c : cases)
    {
        m_driver->EnableFeedbackOnDevice(pad, c.Enabled);
        m_driver->SetFeedbackIntensityFactor(c.Factor);
        m_driver->StartFeedback(pad, 2.0f, 1.0f);
        for (const auto& frame : c.Frames)
        {
            m_driver->Update(frame.Dt);
            EXPECT_FLOAT_EQ(frame.Level, m_driver->GetDeviceState(Pad(1), CTaInputDevicePaddle::CONTROL_LEFT_MOTOR))
                << c.Case;
            EXPECT_FLOAT_EQ(frame.Level, m_driver->GetDeviceState(Pad(1), CTaInputDevicePaddle::CONTROL_RIGHT_MOTOR))
                << c.Case;
            EXPECT_EQ(frame.Speed, m_backend.GetLeftMotor(1)) << c.Case;
            EXPECT_EQ(frame.Speed, m_backend.GetRightMotor(1)) << c.Case;
        }
        // Over: the feedback is cleared.
        EXPECT_EQ(0.0f, Pad(1)->GetFeedBackIntensity()) << c.Case;
        EXPECT_EQ(0.0f, Pad(1)->GetFeedBackDuration()) << c.Case;
        EXPECT_EQ(0.0f, Pad(1)->GetFeedBackElapsed()) << c.Case;
    }
}

TEST_F(InputDriverScripted, StartingFeedbackOnADeviceWithoutItLeavesItsFeedbackAlone)
{
    m_backend.SetPad(0, PadWith(0));
    m_driver->SetFeedbackIntensityFactor(1.0f);
    m_driver->EnableFeedbackOnDevice(TA_INPUT_DEVICE_PAD_0, true);
    m_driver->StartFeedback(TA_INPUT_DEVICE_PAD_0, 0.5f, 2.0f);
    m_driver->Update(0.5f);
    m_driver->EnableFeedbackOnDevice(TA_INPUT_DEVICE_PAD_0, false);
    m_driver->StartFeedback(TA_INPUT_DEVICE_PAD_0, 1.0f, 5.0f);
    EXPECT_EQ(0.5f, Pad(0)->GetFeedBackIntensity());
    EXPECT_EQ(2.0f, Pad(0)->GetFeedBackDuration());
    EXPECT_EQ(0.5f, Pad(0)->GetFeedBackElapsed());
    // It plays on: (1 - cos(2π · 1/2)) / 2 × 0.5 at one second.
    m_driver->Update(0.5f);
    EXPECT_FLOAT_EQ(0.5f, m_driver->GetDeviceState(Pad(0), CTaInputDevicePaddle::CONTROL_LEFT_MOTOR));
}

TEST_F(InputDriverScripted, PadsWithoutAPadReadUnplugged)
{
    m_backend.SetPad(0, PadWith(TA_INPUT_PAD_BUTTON_START, 20000, 0, 0, 0, 200, 0));
    m_backend.SetPad(1, PadWith(TA_INPUT_PAD_BUTTON_A));
    m_backend.FailPad(2);  // plugged, but its reads fail
    m_driver->SetFeedbackIntensityFactor(1.0f);
    for (int32_t pad = 0; pad < TA_INPUT_PAD_COUNT; ++pad)
    {
        m_driver->EnableFeedbackOnDevice(ETaInputDevice(pad), true);
        m_driver->StartFeedback(ETaInputDevice(pad), 1.0f, 1.0f);
    }
    m_driver->Update(0.25f);
    const float plugged[TA_INPUT_PAD_COUNT] = {1, 1, 0, 0, 0, 0, 0};
    for (int32_t pad = 0; pad < TA_INPUT_PAD_COUNT; ++pad)
    {
        EXPECT_EQ(plugged[pad], m_driver->GetDeviceState(Pad(pad), CTaInputDevicePaddle::CONTROL_PLUG)) << pad;
        for (uint32_t control = 0; control < 20 && !plugged[pad]; ++control)
            EXPECT_EQ(0.0f, m_driver->GetDeviceState(Pad(pad), control)) << pad << ", entry " << control;
        if (pad < 4)
        {
            EXPECT_EQ(plugged[pad] ? 1u : 0u, m_backend.GetMotorSends(uint32_t(pad))) << pad;
        }
    }

    // Disabled, a plugged pad reads at rest and its motors stop.
    m_driver->Disable();
    EXPECT_EQ(0, m_backend.GetLeftMotor(0));
    m_driver->Update(0.25f);
    EXPECT_EQ(1.0f, m_driver->GetDeviceState(Pad(0), CTaInputDevicePaddle::CONTROL_PLUG));
    for (uint32_t control = 0; control < 20; ++control)
        EXPECT_EQ(0.0f, m_driver->GetDeviceState(Pad(0), control)) << control;
    EXPECT_EQ(0, m_backend.GetLeftMotor(0));
    m_driver->Enable();
    m_driver->Update(0.0f);
    EXPECT_EQ(1.0f, m_driver->GetDeviceState(Pad(0), CTaInputDevicePaddle::CONTROL_START));
    EXPECT_EQ(65535, m_backend.GetLeftMotor(0));
}

TEST_F(InputDriverScripted, TheMouseReadsZeroForEveryControlAndKeepsItsOwnState)
{
    m_backend.SetCursorPos(640, 360);
    m_backend.MoveMouse(4, -3);
    m_backend.MoveMouse(1, 0);
    m_backend.TurnWheel(-240);
    m_backend.SetMouseButton(TA_INPUT_MOUSE_LEFT, true);
    m_backend.SetMouseButton(TA_INPUT_MOUSE_RIGHT, true);
    m_driver->Update(kFrame);
    m_driver->Update(kFrame);  // a second frame without motion
    m_backend.MoveMouse(5, -3);
    m_driver->Update(kFrame);

    const CTaInputDeviceMouse* mouse = Mouse();
    for (uint32_t control = 0; control < 256; ++control)
    {
        EXPECT_EQ(0.0f, m_driver->GetDeviceState(mouse, control));
        EXPECT_EQ(0.0f, m_driver->GetDevicePreviousState(mouse, control));
    }
    CTaVector2 v;
    mouse->GetDelta(v);
    EXPECT_EQ(5.0f, v.x);
    EXPECT_EQ(-3.0f, v.y);
    mouse->GetAbsolute(v);
    EXPECT_EQ(640.0f, v.x);
    EXPECT_EQ(360.0f, v.y);
    EXPECT_EQ(0.0f, mouse->GetWheelDelta());
    EXPECT_TRUE(mouse->IsPressed(CTaInputDeviceMouse::BUTTON_LEFT));
    EXPECT_TRUE(mouse->IsPressed(CTaInputDeviceMouse::BUTTON_RIGHT));
    EXPECT_FALSE(mouse->IsPressed(CTaInputDeviceMouse::BUTTON_MIDDLE));
    EXPECT_FALSE(mouse->IsPressed(CTaInputDeviceMouse::EButton(3)));

    // A failed read keeps motion, wheel and buttons; the cursor still moves.
    m_backend.TurnWheel(120);
    m_driver->Update(kFrame);
    EXPECT_EQ(120.0f, mouse->GetWheelDelta());
    m_backend.FailMouseReads(true);
    m_backend.SetCursorPos(10, 20);
    m_backend.MoveMouse(50, 50);
    m_backend.SetMouseButton(TA_INPUT_MOUSE_LEFT, false);
    m_driver->Update(kFrame);
    mouse->GetDelta(v);
    EXPECT_EQ(0.0f, v.x);
    EXPECT_EQ(120.0f, mouse->GetWheelDelta());
    EXPECT_TRUE(mouse->IsPressed(CTaInputDeviceMouse::BUTTON_LEFT));
    mouse->GetAbsolute(v);
    EXPECT_EQ(10.0f, v.x);
    EXPECT_EQ(20.0f, v.y);
    m_backend.FailMouseReads(false);
    m_backend.SetMouseButton(TA_INPUT_MOUSE_MIDDLE, true);
    m_driver->Update(kFrame);
    mouse->GetDelta(v);
    EXPECT_EQ(50.0f, v.x);
    EXPECT_FALSE(mouse->IsPressed(CTaInputDeviceMouse::BUTTON_LEFT));
    EXPECT_TRUE(mouse->IsPressed(CTaInputDeviceMouse::BUTTON_MIDDLE));
}

TEST_F(InputDriverScripted, PadsAreFoundByNativeId)
{
    EXPECT_EQ(Pad(0), m_driver->GetAvailablePaddle());
    for (int32_t pad = 0; pad < TA_INPUT_PAD_COUNT; ++pad)
        EXPECT_EQ(TA_INPUT_DEVICE_PAD_0, m_driver->GetEnumFromPad(Pad(pad))) << pad;
    EXPECT_EQ(TA_INPUT_DEVICE_PAD_0, m_driver->GetEnumFromPad(nullptr));

    for (int32_t pad = 0; pad < TA_INPUT_PAD_COUNT; ++pad)
        Pad(pad)->SetNative(uint32_t(100 + pad));
    EXPECT_EQ(nullptr, m_driver->GetAvailablePaddle());
    for (int32_t pad = 0; pad < TA_INPUT_PAD_COUNT; ++pad)
        EXPECT_EQ(pad, m_driver->GetEnumFromPad(Pad(pad))) << pad;
    Pad(2)->Reset();
    EXPECT_EQ(Pad(2), m_driver->GetAvailablePaddle());
    Pad(5)->SetNative(101);  // the first pad with that id answers
    EXPECT_EQ(TA_INPUT_DEVICE_PAD_1, m_driver->GetEnumFromPad(Pad(5)));

    // The user is never read: any reference stands in for one.
    CTaArray<CTaInputDevice*> devices;
    m_driver->GetUserDevices(*reinterpret_cast<const CTaUser*>(&devices), devices);
    ASSERT_EQ(TA_INPUT_DEVICE_COUNT, devices.GetCount());
    for (int32_t device = 0; device < TA_INPUT_DEVICE_COUNT; ++device)
        EXPECT_EQ(m_driver->GetDevice(ETaInputDevice(device)), devices[device]);
    EXPECT_EQ(CTaInputDevice::TYPE_KEYBOARD, devices[TA_INPUT_DEVICE_KEYBOARD]->GetType());
    EXPECT_EQ(CTaInputDevice::TYPE_MOUSE, devices[TA_INPUT_DEVICE_MOUSE]->GetType());
    EXPECT_EQ(CTaInputDevice::TYPE_PAD, devices[6]->GetType());
    EXPECT_EQ(0, m_driver->GetConnectedPadDevicesCount());
}

TEST_F(InputDriverScripted, ResetsKeepWhatTheySay)
{
    m_backend.SetPad(3, PadWith(0xF3FF, 30000, 30000, -30000, -30000, 255, 255));
    m_driver->SetFeedbackIntensityFactor(1.0f);
    m_driver->EnableFeedbackOnDevice(TA_INPUT_DEVICE_PAD_3, true);
    const struct
    {
        const char* Case;
        bool KeepStart;  // ResetAllExceptStart, else ResetAll
        float FeedbackLeft;
    } cases[] = {
        {"ResetAllExceptStart", true, 1.0f},
        {"ResetAll", false, 0.0f},
    };
    for (const auto& c : cases)
    {
        m_driver->StartFeedback(TA_INPUT_DEVICE_PAD_3, 1.0f, 1.0f);
        m_driver->Update(0.5f);
        for (uint32_t control = 0; control < CTaInputDevicePaddle::STATE_COUNT; ++control)
            ASSERT_NE(0.0f, m_driver->GetDeviceState(Pad(3), control)) << c.Case << ", entry " << control;
        const std::vector<float> before = Snapshot(Pad(3));
        if (c.KeepStart)
            m_driver->ResetAllExceptStart(3);
        else
            m_driver->ResetAll(3);
        for (uint32_t control = 0; control < CTaInputDevicePaddle::STATE_COUNT; ++control)
        {
            const bool kept = control == CTaInputDevicePaddle::CONTROL_PLUG ||
                              (c.KeepStart && control == CTaInputDevicePaddle::CONTROL_START);
            EXPECT_EQ(kept ? 1.0f : 0.0f, m_driver->GetDeviceState(Pad(3), control)) << c.Case << ", entry " << control;
            EXPECT_EQ(before[2 * control + 1], m_driver->GetDevicePreviousState(Pad(3), control)) << c.Case;
        }
        EXPECT_EQ(c.FeedbackLeft, Pad(3)->GetFeedBackIntensity()) << c.Case;
        m_driver->ResetFeedback(TA_INPUT_DEVICE_PAD_3);
    }
}

TEST_F(InputDriverScripted, KeysAreJustPressedForOneFrameAndAFailedReadKeepsThem)
{
    const auto key = CTaInputDeviceKeyboard::EKey(11);  // "a", in the place of an English Q
    const uint32_t entry = 20;
    m_backend.SetKey(0x10, true);
    const struct
    {
        bool FailRead, ReleaseFirst;
        bool Pressed, JustPressed;
        float Entry, Previous;
    } frames[] = {
        {false, false, true, true, 1, 0},
        {false, false, true, false, 1, 1},
        {true, true, true, false, 1, 1},   // released, but the read fails: the last bytes stay
        {true, false, true, false, 1, 1},
        {false, false, false, false, 0, 1},
        {false, false, false, false, 0, 0},
    };
    int index = 0;
    for (const auto& f : frames)
    {
        if (f.ReleaseFirst)
            m_backend.SetKey(0x10, false);
        m_backend.FailKeyReads(f.FailRead);
        m_driver->Update(kFrame);
        EXPECT_EQ(f.Pressed, Keyboard()->IsPressed(key)) << "frame " << index;
        EXPECT_EQ(f.JustPressed, Keyboard()->IsJustPressed(key)) << "frame " << index;
        EXPECT_EQ(f.Entry, m_driver->GetDeviceState(Keyboard(), entry)) << "frame " << index;
        EXPECT_EQ(f.Previous, m_driver->GetDevicePreviousState(Keyboard(), entry)) << "frame " << index;
        ++index;
    }
    // Key 0 is no key, and scan code 0 is no key either.
    m_backend.SetKey(0, true);
    m_driver->Update(kFrame);
    EXPECT_FALSE(Keyboard()->IsPressed(CTaInputDeviceKeyboard::EKey(0)));
    EXPECT_FALSE(Keyboard()->IsPressed(CTaInputDeviceKeyboard::EKey(-1)));
    EXPECT_FALSE(Keyboard()->IsJustPressed(CTaInputDeviceKeyboard::KEY_COUNT));
}

// The scan code named for a settings entry (what the runtime launcher's
// scripted presses send) reaches that entry: every named entry, through the
// back-end; unknown names have none.
TEST_F(InputDriverScripted, TheScanCodeOfEachNamedEntryReachesThatEntry)
{
    int named = 0;
    for (uint32_t entry = 0; entry < CTaInputDeviceKeyboard::STATE_COUNT; ++entry)
    {
        const char* name = CTaInputDeviceKeyboard::GetEntryName(entry);
        if (!name)
            continue;
        ++named;
        const uint8_t code = CTaInputDeviceKeyboard::GetScanCodeOfEntry(name);
        ASSERT_NE(0, code) << name;
        m_backend.SetKey(code, true);
        m_driver->Update(kFrame);
        EXPECT_EQ(1.0f, m_driver->GetDeviceState(Keyboard(), entry)) << name;
        m_backend.SetKey(code, false);
        m_driver->Update(kFrame);
        EXPECT_EQ(0.0f, m_driver->GetDeviceState(Keyboard(), entry)) << name;
    }
    EXPECT_GT(named, 80);
    EXPECT_EQ(0x39, CTaInputDeviceKeyboard::GetScanCodeOfEntry("space"));
    EXPECT_EQ(0x2A, CTaInputDeviceKeyboard::GetScanCodeOfEntry("shift"));  // the left one of the pair
    for (const char* unknown : {"", "nokey", "Space", "F1"})
        EXPECT_EQ(0, CTaInputDeviceKeyboard::GetScanCodeOfEntry(unknown)) << unknown;
    EXPECT_EQ(0, CTaInputDeviceKeyboard::GetScanCodeOfEntry(nullptr));
}

TEST_F(InputDriverScripted, ClearZeroesBothArrays)
{
    m_backend.SetPad(0, PadWith(TA_INPUT_PAD_BUTTON_A));
    m_backend.SetKey(0x1E, true);
    m_driver->Update(kFrame);
    m_driver->Update(kFrame);
    ASSERT_EQ(1.0f, m_driver->GetDevicePreviousState(Keyboard(), 36));  // "q"
    m_driver->Clear();
    for (const CTaInputDevice* device : {static_cast<const CTaInputDevice*>(Keyboard()), static_cast<const CTaInputDevice*>(Pad(0))})
    {
        for (uint32_t control = 0; control < device->GetStateCount(); ++control)
        {
            EXPECT_EQ(0.0f, m_driver->GetDeviceState(device, control));
            EXPECT_EQ(0.0f, m_driver->GetDevicePreviousState(device, control));
        }
    }
}

// Device and control numbers come from game code unchecked: outside the
// devices they act on nothing and read 0.
TEST_F(InputDriverScripted, NumbersOutsideTheDevicesActOnNothing)
{
    m_backend.SetPad(0, PadWith(TA_INPUT_PAD_BUTTON_START, 20000));
    m_backend.SetKey(0x53, true);  // the numpad decimal, the last entry
    m_driver->SetFeedbackIntensityFactor(1.0f);
    m_driver->Update(kFrame);
    const std::vector<float> pad = Snapshot(Pad(0));

    const int32_t devices[] = {-1, 9, 10, 100, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (int32_t device : devices)
    {
        EXPECT_EQ(nullptr, m_driver->GetDevice(ETaInputDevice(device))) << device;
        m_driver->EnableFeedbackOnDevice(ETaInputDevice(device), true);
        m_driver->StartFeedback(ETaInputDevice(device), 1.0f, 1.0f);
        m_driver->ResetFeedback(ETaInputDevice(device));
        m_driver->ResetAll(device);
        m_driver->ResetAllExceptStart(device);
    }
    for (int32_t device : {7, 8})
    {
        m_driver->ResetAll(device);  // not pads
        m_driver->ResetAllExceptStart(device);
    }
    EXPECT_EQ(pad, Snapshot(Pad(0)));

    EXPECT_EQ(1.0f, m_driver->GetDeviceState(Keyboard(), 95));
    const struct
    {
        const CTaInputDevice* Device;
        uint32_t Control;
    } reads[] = {
        {nullptr, 0},
        {Keyboard(), 96},
        {Keyboard(), 1000},
        {Keyboard(), 0xFFFFFFFFu},
        {Pad(0), 23},
        {Pad(0), 0x80000000u},
    };
    for (const auto& r : reads)
    {
        EXPECT_EQ(0.0f, m_driver->GetDeviceState(r.Device, r.Control)) << r.Control;
        EXPECT_EQ(0.0f, m_driver->GetDevicePreviousState(r.Device, r.Control)) << r.Control;
    }
}

// A key held by hand counts until the next read of the back-end's table;
// numbers outside the keys are ignored.
TEST_F(InputDriverScripted, KeyHeldByHandLastsUntilTheNextRead)
{
    CTaInputDeviceKeyboard* keyboard = Keyboard();
    const CTaInputDeviceKeyboard::EKey f8 = CTaInputDeviceKeyboard::EKey(67);
    keyboard->SetPressed(f8, true);
    keyboard->SetPressed(CTaInputDeviceKeyboard::EKey(-1), true);
    keyboard->SetPressed(CTaInputDeviceKeyboard::KEY_COUNT, true);
    EXPECT_TRUE(keyboard->IsPressed(f8));
    m_driver->Update(kFrame);  // the table holds F8 up
    EXPECT_FALSE(keyboard->IsPressed(f8));
    m_backend.SetKey(CTaInputDeviceKeyboard::GetScanCode(f8), true);
    m_driver->Update(kFrame);
    EXPECT_TRUE(keyboard->IsPressed(f8));
    keyboard->SetPressed(f8, false);
    EXPECT_FALSE(keyboard->IsPressed(f8));
    m_backend.SetKey(CTaInputDeviceKeyboard::GetScanCode(f8), false);
}

}  // namespace input_driver_tests
