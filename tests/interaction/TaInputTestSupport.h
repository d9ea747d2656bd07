// The input conditions and the input manager on the scripted back-end, with
// the process-wide frame timer on a clock the test moves: a frame sets the
// clock, updates the timer, the driver and the manager, as the application's
// frame does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/TaTimer.h"
#include "interaction/TaInputDriver.h"
#include "interaction/TaInputManager.h"
#include "platform/input/TaInputBackendScripted.h"

namespace ta_input_test
{

// Set-1 scan codes of the keys in the "a" and "b" entries (20 and 21) of the
// keyboard's table.
constexpr uint32_t kScanA = 0x10;
constexpr uint32_t kScanB = 0x30;
constexpr uint32_t kEntryA = 20;
constexpr uint32_t kEntryB = 21;
// The pad's left stick, x.
constexpr uint32_t kLeftThumbX = 14;

// A counter in microseconds that the test sets.
class CTestClock final : public ITaTimerClock
{
public:
    int64_t GetCounter() const override { return m_micro; }
    int64_t GetFrequency() const override { return 1000000; }
    void SetMilliseconds(double ms) { m_micro = static_cast<int64_t>(ms * 1000.0 + 0.5); }

private:
    int64_t m_micro = 0;
};

class InputFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTaTimer::GetInstance()->SetClock(&m_clock);
        m_driver = CTaInputDriver::GetInstance();
        m_driver->SetBackend(&m_backend);
        m_driver->Initialize(nullptr);
        m_driver->Resume();
        m_driver->Clear();
        m_manager = CTaInputManager::GetInstance();
    }
    void TearDown() override
    {
        m_manager->Release();
        m_driver->Release();
        m_driver->SetBackend(nullptr);
        CTaTimer::GetInstance()->SetClock(nullptr);
    }

    // One frame at `ms` on the engine clock, `dt` seconds long.
    void Frame(double ms, float dt = 1.0f / 60.0f)
    {
        m_clock.SetMilliseconds(ms);
        CTaTimer::GetInstance()->Update();
        m_driver->Update(dt);
        m_manager->Update(dt);
    }
    // The left stick of pad 0 at x (-1 to 1).
    void SetStick(float x)
    {
        STaInputPadState state;
        state.ThumbLX = static_cast<int16_t>(x * 32768.0f >= 32767.0f ? 32767 : x * 32768.0f);
        m_backend.SetPad(0, state);
    }
    CTaInputDevice* Keyboard() const { return m_driver->GetDevice(TA_INPUT_DEVICE_KEYBOARD); }
    CTaInputDevice* Pad0() const { return m_driver->GetDevice(TA_INPUT_DEVICE_PAD_0); }

    CTestClock m_clock;
    CTaInputBackendScripted m_backend;
    CTaInputDriver* m_driver = nullptr;
    CTaInputManager* m_manager = nullptr;
};

} // namespace ta_input_test
