/*
 * Turns the back-end's scan code table into key bytes and those into named float entries, through
 * two constant tables. Update fills the bytes by way of kScanCodes, and UpdateStates then derives
 * the entries from them by way of kEntries, so it has to run second. The previous bytes serve the
 * key-number queries, while the base class keeps its own previous array for the entries. The
 * static lookups use the same two tables, so names, key numbers and scan codes stay in step.
 */
#include "interaction/TaInputDeviceKeyboard.h"

#include <cstring>

#include "platform/input/TaInputBackend.h"

namespace
{

// The PC scan code each key number reads, in key-number order.
constexpr uint8_t kScanCodes[CTaInputDeviceKeyboard::KEY_COUNT] = {
    0x00,                                                              // 0: no key
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,        // 1-10: digits 1 to 9, 0
    0x10, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25,  // 11-21: letters a to k
    0x26, 0x27, 0x31, 0x18, 0x19, 0x1E, 0x13, 0x1F, 0x14, 0x16, 0x2F,  // 22-32: letters l to v
    0x2C, 0x2D, 0x15, 0x11,                                            // 33-36: letters w to z
    0xC8, 0xD0, 0xCB, 0xCD,                                            // 37-40: arrows up, down, left, right
    0xC9, 0xD1, 0xC7, 0xCF, 0xD2, 0xD3,                                // 41-46: page up, page down, home, end, insert, delete
    0x0E, 0x1C, 0x39, 0x35,                                            // 47-50: backspace, return, space, slash
    0x2A, 0x36, 0x1D, 0x9D, 0x38, 0xB8,                                // 51-56: shifts, controls, alts (left, right)
    0x3A, 0x0F, 0x01,                                                  // 57-59: caps lock, tab, escape
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44,        // 60-69: F1 to F10
    0x57, 0x58, 0x46, 0xC5,                                            // 70-73: F11, F12, scroll lock, pause
    0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52,        // 74-83: numpad 1 to 9, 0
    0x4E, 0x9C, 0x4A, 0xB5, 0x37, 0x45, 0x53,                          // 84-90: numpad + enter - / * lock decimal
    0x33, 0x34, 0x32,                                                  // 91-93: comma, period, semicolon
};

// Each state entry: its name and the key number(s) whose byte feeds it (-1:
// none).
struct SEntry
{
    const char* Name;
    // Index into kScanCodes and the key byte tables, not a scan code.
    int8_t Key;
    int8_t OtherKey;
};

// The position in this table is the control number that GetDeviceState takes, so reordering rows
// changes what a stored index means. Rows with a null name can be reached by index only.
constexpr SEntry kEntries[CTaInputDeviceKeyboard::STATE_COUNT] = {
    {"up", 37, -1},        {"down", 38, -1},       {"left", 39, -1},        {"right", 40, -1},
    {"return", 48, -1},    {"escape", 59, -1},     {"space", 49, -1},       {"slash", 50, -1},
    {"tab", 58, -1},       {"del", 46, -1},        {"1", 1, -1},            {"2", 2, -1},
    {"3", 3, -1},          {"4", 4, -1},           {"5", 5, -1},            {"6", 6, -1},
    {"7", 7, -1},          {"8", 8, -1},           {"9", 9, -1},            {"0", 10, -1},
    {"a", 11, -1},         {"b", 12, -1},          {"c", 13, -1},           {"d", 14, -1},
    {"e", 15, -1},         {"f", 16, -1},          {"g", 17, -1},           {"h", 18, -1},
    {"i", 19, -1},         {"j", 20, -1},          {"k", 21, -1},           {"l", 22, -1},
    {"m", 23, -1},         {"n", 24, -1},          {"o", 25, -1},           {"p", 26, -1},
    {"q", 27, -1},         {"r", 28, -1},          {"s", 29, -1},           {"t", 30, -1},
    {"u", 31, -1},         {"v", 32, -1},          {"w", 33, -1},           {"x", 34, -1},
    {"y", 35, -1},         {"z", 36, -1},          {"page_up", 41, -1},     {"page_down", 42, -1},
    {"home", 43, -1},      {"end", 44, -1},        {"ins", 45, -1},         {"back", 47, -1},
    {"shift", 51, 52},     {"left_shift", 51, -1}, {"right_shift", 52, -1}, {"control", 53, 54},
    {"left_control", 53, -1}, {"right_control", 54, -1}, {"alt", 55, 56},   {"left_alt", 55, -1},
    {"right_alt", 56, -1}, {"caps_lock", 57, -1},  {"scroll", 72, -1},      {"pause", 73, -1},
    {"comma", 91, -1},     {"period", 92, -1},     {"semicolon", 93, -1},   {"f1", 60, -1},
    {"f2", 61, -1},        {"f3", 62, -1},         {"f4", 63, -1},          {"f5", 64, -1},
    {"f6", 65, -1},        {"f7", 66, -1},         {"f8", 67, -1},          {"f9", 68, -1},
    {"f10", 69, -1},       {"f11", 70, -1},        {"f12", 71, -1},         {nullptr, 74, -1},
    {nullptr, 75, -1},     {nullptr, 76, -1},      {nullptr, 77, -1},       {nullptr, 78, -1},
    {nullptr, 79, -1},     {nullptr, 80, -1},      {nullptr, 81, -1},       {nullptr, 82, -1},
    {nullptr, 83, -1},     {"plus", 84, -1},       {"enter", 85, -1},       {"minus", 86, -1},
    {"div", 87, -1},       {"mult", 88, -1},       {"lock", 89, -1},        {nullptr, 90, -1},
};

}  // namespace

CTaInputDeviceKeyboard::CTaInputDeviceKeyboard() : CTaInputDevice(STATE_COUNT)
{
    // The key tables have no initialisers of their own, so without this the key queries would read
    // indeterminate bytes before the first Update.
    std::memset(m_previousKeys, 0, sizeof(m_previousKeys));
    std::memset(m_currentKeys, 0, sizeof(m_currentKeys));
}

void CTaInputDeviceKeyboard::Initialize(void* /*instance*/)
{
    std::memset(m_previousKeys, 0, sizeof(m_previousKeys));
    std::memset(m_currentKeys, 0, sizeof(m_currentKeys));
}

void CTaInputDeviceKeyboard::Update(float /*dt*/)
{
    // The copy comes before the read and happens even when the read fails. Both tables are then
    // equal, so IsJustPressed gives false instead of reporting the same press for a second frame.
    std::memcpy(m_previousKeys, m_currentKeys, sizeof(m_currentKeys));
    uint8_t table[TA_INPUT_KEY_TABLE_SIZE];
    if (!m_backend || !m_backend->ReadKeys(table))
        return;
    // Keeps just the down bit of each table byte, as 0 or 1. Key 11, for example, looks at
    // table[0x10].
    for (int32_t key = 0; key < KEY_COUNT; ++key)
        m_currentKeys[key] = (table[kScanCodes[key]] & TA_INPUT_KEY_DOWN) ? 1 : 0;
}

void CTaInputDeviceKeyboard::UpdateStates(float /*dt*/)
{
    // Every entry is rewritten, which is needed because after SwapStates this array holds the
    // values of an older frame.
    float* state = CurrentState();
    for (uint32_t entry = 0; entry < STATE_COUNT; ++entry)
    {
        const SEntry& e = kEntries[entry];
        // The test for -1 must come before the index is used. For "shift" (keys 51 and 52),
        // letting go of the left key while the right one is held keeps the entry at 1.
        const bool down = (e.Key >= 0 && m_currentKeys[e.Key]) || (e.OtherKey >= 0 && m_currentKeys[e.OtherKey]);
        state[entry] = down ? 1.0f : 0.0f;
    }
}

// Zeroes the float entries but not the key bytes, so a key whose byte is still 1 shows again at
// the next UpdateStates.
void CTaInputDeviceKeyboard::Clear() { ClearStates(); }

// EKey can carry any 32-bit value, so both ends of the range are checked before the table is
// indexed.
uint8_t CTaInputDeviceKeyboard::GetScanCode(EKey key) { return key >= 0 && key < KEY_COUNT ? kScanCodes[key] : 0; }

const char* CTaInputDeviceKeyboard::GetEntryName(uint32_t entry)
{
    return entry < STATE_COUNT ? kEntries[entry].Name : nullptr;
}

// Searches the names in table order, with case counting. "a" is found with key 11 and gives 0x10;
// "shift" has keys 51 and 52, and only the first is used, giving 0x2A.
uint8_t CTaInputDeviceKeyboard::GetScanCodeOfEntry(const char* name)
{
    if (!name)
        return 0;
    // The null test guards strcmp, since the numpad digit and decimal rows have no name.
    for (const SEntry& entry : kEntries)
        if (entry.Name && std::strcmp(entry.Name, name) == 0)
            return GetScanCode(EKey(entry.Key));
    return 0;
}
