#include "platform/input/TaInputBackendSdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/TaLog.h"
#include "platform/window/TaWindow.h"
#include "platform/window/TaWindowMessages.h"

namespace
{

// SDL scan codes (positions of a USB keyboard) and the PC scan codes of the
// same keys; extended keys carry bit 7.
constexpr std::pair<SDL_Scancode, uint8_t> kSetOneCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},       {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},            {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},            {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},            {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},            {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},            {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},       {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},          {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},            {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},            {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},            {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},            {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},            {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},        {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},            {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},            {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},            {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},            {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},        {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},            {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},            {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},            {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},            {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},       {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},       {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},         {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},     {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},           {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},           {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},           {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},           {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},          {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},   {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},         {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},     {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},         {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},      {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},         {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},         {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},          {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},          {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_KP_EQUALS, 0x8D},    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},  {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},        {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},           {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},         {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},          {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},     {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},       {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},         {SDL_SCANCODE_APPLICATION, 0xDD},
};

// The table above indexed by SDL scan code.
struct SSetOneTable
{
    uint8_t Codes[SDL_NUM_SCANCODES] = {};
    SSetOneTable()
    {
        for (const auto& entry : kSetOneCodes)
            Codes[entry.first] = entry.second;
    }
};

// Pad buttons: SDL's positional names and the bits of the same buttons.
constexpr std::pair<SDL_GameControllerButton, uint16_t> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, TA_INPUT_PAD_BUTTON_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, TA_INPUT_PAD_BUTTON_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, TA_INPUT_PAD_BUTTON_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, TA_INPUT_PAD_BUTTON_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, TA_INPUT_PAD_BUTTON_START},
    {SDL_CONTROLLER_BUTTON_BACK, TA_INPUT_PAD_BUTTON_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, TA_INPUT_PAD_BUTTON_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, TA_INPUT_PAD_BUTTON_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, TA_INPUT_PAD_BUTTON_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, TA_INPUT_PAD_BUTTON_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, TA_INPUT_PAD_BUTTON_A},
    {SDL_CONTROLLER_BUTTON_B, TA_INPUT_PAD_BUTTON_B},
    {SDL_CONTROLLER_BUTTON_X, TA_INPUT_PAD_BUTTON_X},
    {SDL_CONTROLLER_BUTTON_Y, TA_INPUT_PAD_BUTTON_Y},
};

// The speeds are sent every frame; should the frames stop coming (a paused
// driver, a stalled game) the motors stop by themselves after this long.
constexpr Uint32 kRumbleHoldMs = 500;

// SDL's Y axes grow downwards; the pads' grow upwards.
int16_t UpPositive(Sint16 value) { return value == SDL_JOYSTICK_AXIS_MIN ? SDL_JOYSTICK_AXIS_MAX : int16_t(-value); }

// SDL's triggers run from 0 to 32767; the pads' from 0 to 255.
uint8_t TriggerByte(Sint16 value) { return value <= 0 ? 0 : uint8_t(value >> 7); }

void OnOtherEvent(const void* sdlEvent, void* user) { static_cast<CTaInputBackendSdl*>(user)->HandleEvent(sdlEvent); }

// Sees every event as it is queued; only the mouse is taken from here.
int SDLCALL WatchMouse(void* user, SDL_Event* event)
{
    CTaInputBackend* backend = static_cast<CTaInputBackend*>(user);
    switch (event->type)
    {
    case SDL_MOUSEMOTION:
        backend->MoveMouse(event->motion.xrel, event->motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const bool down = event->type == SDL_MOUSEBUTTONDOWN;
        switch (event->button.button)
        {
        case SDL_BUTTON_LEFT: backend->SetMouseButton(TA_INPUT_MOUSE_LEFT, down); break;
        case SDL_BUTTON_RIGHT: backend->SetMouseButton(TA_INPUT_MOUSE_RIGHT, down); break;
        case SDL_BUTTON_MIDDLE: backend->SetMouseButton(TA_INPUT_MOUSE_MIDDLE, down); break;
        default: break;
        }
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        const int32_t notches = event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
        backend->TurnWheel(notches * TA_WHEEL_DELTA);
        break;
    }
    default:
        break;
    }
    return 1;
}

}  // namespace

uint8_t TaInputSetOneCodeOfSdlScanCode(int32_t sdlScanCode)
{
    static const SSetOneTable s_table;
    return sdlScanCode >= 0 && sdlScanCode < SDL_NUM_SCANCODES ? s_table.Codes[sdlScanCode] : 0;
}

CTaInputBackendSdl* CTaInputBackendSdl::GetInstance()
{
    static CTaInputBackendSdl s_backend;
    return &s_backend;
}

bool CTaInputBackendSdl::Start()
{
    if (m_started)
        return m_pads;
    m_started = true;
    m_pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_pads)
    {
        static bool s_warned = false;
        if (!s_warned)
        {
            s_warned = true;
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "Input: game pads unavailable, SDL could not start them: %s",
                  SDL_GetError());
        }
    }
    TaWindowSetOtherEventHook(&OnOtherEvent, this);
    SDL_AddEventWatch(&WatchMouse, this);
    return m_pads;
}

void CTaInputBackendSdl::Stop()
{
    if (!m_started)
        return;
    SDL_DelEventWatch(&WatchMouse, this);
    TaWindowSetOtherEventHook(nullptr, nullptr);
    for (uint32_t slot = 0; slot < TA_INPUT_PAD_SLOT_COUNT; ++slot)
    {
        if (SDL_GameController* controller = static_cast<SDL_GameController*>(SlotController(slot)))
        {
            SDL_GameControllerRumble(controller, 0, 0, 0);
            SDL_GameControllerClose(controller);
        }
        m_slots[slot] = -1;
    }
    if (m_pads)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_pads = false;
    m_started = false;
    ReleaseAll();
}

bool CTaInputBackendSdl::GetCursorPos(int32_t& x, int32_t& y) { return TaWindowGetCursorPos(x, y); }

void CTaInputBackendSdl::HandleEvent(const void* sdlEvent)
{
    const SDL_Event* event = static_cast<const SDL_Event*>(sdlEvent);
    if (event && (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP))
        SetKey(TaInputSetOneCodeOfSdlScanCode(event->key.keysym.scancode), event->type == SDL_KEYDOWN);
}

void* CTaInputBackendSdl::SlotController(uint32_t slot) const
{
    // Looked up by instance id each time: a controller closed behind our back
    // (SDL shut down by someone else) is then simply gone.
    if (!m_pads || slot >= TA_INPUT_PAD_SLOT_COUNT || m_slots[slot] < 0 || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return nullptr;
    return SDL_GameControllerFromInstanceID(m_slots[slot]);
}

void CTaInputBackendSdl::RefreshSlots()
{
    for (uint32_t slot = 0; slot < TA_INPUT_PAD_SLOT_COUNT; ++slot)
    {
        if (m_slots[slot] < 0)
            continue;
        SDL_GameController* controller = static_cast<SDL_GameController*>(SlotController(slot));
        if (controller && SDL_GameControllerGetAttached(controller))
            continue;
        if (controller)
            SDL_GameControllerClose(controller);
        m_slots[slot] = -1;
    }
    // New controllers take the free slots in the order they were connected
    // (instance ids grow with each connection).
    std::vector<std::pair<SDL_JoystickID, int>> fresh;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index)
    {
        if (!SDL_IsGameController(index))
            continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        if (id >= 0 && std::find(std::begin(m_slots), std::end(m_slots), id) == std::end(m_slots))
            fresh.emplace_back(id, index);
    }
    std::sort(fresh.begin(), fresh.end());
    for (const auto& candidate : fresh)
    {
        int32_t* freeSlot = std::find(std::begin(m_slots), std::end(m_slots), -1);
        if (freeSlot == std::end(m_slots))
            break;
        if (SDL_GameControllerOpen(candidate.second))
            *freeSlot = candidate.first;
    }
}

void CTaInputBackendSdl::PollPads()
{
    if (!m_pads || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return;
    SDL_GameControllerUpdate();
    RefreshSlots();
}

ETaInputPadRead CTaInputBackendSdl::ReadPad(uint32_t slot, STaInputPadState& state)
{
    SDL_GameController* controller = static_cast<SDL_GameController*>(SlotController(slot));
    if (!controller)
        return TA_INPUT_PAD_NOT_CONNECTED;
    state = STaInputPadState();
    for (const auto& button : kPadButtons)
    {
        if (SDL_GameControllerGetButton(controller, button.first))
            state.Buttons |= button.second;
    }
    state.ThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    state.ThumbLY = UpPositive(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    state.ThumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    state.ThumbRY = UpPositive(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    state.LeftTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.RightTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    return TA_INPUT_PAD_READ_OK;
}

void CTaInputBackendSdl::SetPadMotors(uint32_t slot, uint16_t left, uint16_t right)
{
    if (SDL_GameController* controller = static_cast<SDL_GameController*>(SlotController(slot)))
        SDL_GameControllerRumble(controller, left, right, (left || right) ? kRumbleHoldMs : 0);
}
