// CTaInputBackendSdl: the input back-end of a game, over SDL2.
//
// Keys go by SDL scan code, the physical key, turned into the PC scan code of
// the same position (TaInputSetOneCodeOfSdlScanCode), so that a key means the
// same place on every layout. Key events come from the window layer's event
// pump, which hands over the events it does not turn into window messages
// (TaWindowSetOtherEventHook). Mouse buttons, motion and the wheel are
// followed by an SDL event watch, which sees every event as it is queued
// (real ones and those a program pushes with SDL_PushEvent) while the window's
// loop still receives them as messages. A host that pumps SDL itself hands
// its events to HandleEvent; one that has no SDL events feeds the base's
// entries.
//
// Pads are SDL game controllers, placed in slots 0 to 3 in the order they
// were connected; a controller that goes away frees its slot. Their state is
// read from SDL once a frame: buttons by position (SDL's A is the lower face
// button), Y axes turned up-positive, triggers scaled to 0..255. Motor speeds
// go out as SDL rumble, left on the low-frequency motor.
//
// When SDL's game controllers cannot be started, a warning is logged (once per
// process) and every pad reads "not connected".
//
// Nothing of SDL leaves this back-end. Main thread only.
#pragma once

#include "platform/input/TaInputBackend.h"

// The PC scan code (set 1) of the key at the place of an SDL scan code; 0 for
// a key the engine does not know.
uint8_t TaInputSetOneCodeOfSdlScanCode(int32_t sdlScanCode);

class CTaInputBackendSdl : public CTaInputBackend
{
public:
    static CTaInputBackendSdl* GetInstance();

    // Starts SDL's game controllers and hooks the key and mouse events.
    bool Start() override;
    // Closes the pads and unhooks; the keys and buttons are released.
    void Stop() override;
    bool GetCursorPos(int32_t& x, int32_t& y) override;
    void PollPads() override;
    ETaInputPadRead ReadPad(uint32_t slot, STaInputPadState& state) override;
    void SetPadMotors(uint32_t slot, uint16_t left, uint16_t right) override;

    // An SDL_Event (as a pointer to it): key presses and releases change the
    // key table; other events are left alone.
    void HandleEvent(const void* sdlEvent);

    // The game controller's instance id in a slot, -1 for an empty slot.
    int32_t GetSlotController(uint32_t slot) const { return slot < TA_INPUT_PAD_SLOT_COUNT ? m_slots[slot] : -1; }

private:
    CTaInputBackendSdl() = default;
    ~CTaInputBackendSdl() override = default;
    // The slot's open controller (an SDL_GameController*), or null.
    void* SlotController(uint32_t slot) const;
    void RefreshSlots();

    int32_t m_slots[TA_INPUT_PAD_SLOT_COUNT] = {-1, -1, -1, -1};
    bool m_started = false;
    bool m_pads = false;  // SDL's game controllers were started by Start
};
