// TaFBXObject.h -- CTaFBXObject, the named base of every object of the FBX
// scene layer, and CTaFBXTime, the layer's time value.
//
// Ownership follows the scene: objects are made by their class's Create on a
// manager (settings, scenes, importers, converters) or on a scene (nodes,
// attributes, materials, textures, deformers) and are deleted with it. No
// object is reference-counted; pointers stay valid until the owner goes.
#pragma once

#include "core/TaString.h"

#include <cstdint>

class CTaFBXObject
{
public:
    CTaFBXObject(const CTaFBXObject&) = delete;
    CTaFBXObject& operator=(const CTaFBXObject&) = delete;
    virtual ~CTaFBXObject() = default;

    // Never null; an unnamed object has "".
    const char* GetName() const { return m_name.GetText(); }
    void SetName(const char* name) { m_name = name ? name : ""; }
    // The name without its name-space prefix: the text after the last ':'.
    const char* GetNameOnly() const;

protected:
    explicit CTaFBXObject(const char* name) : m_name(name ? name : "") {}

private:
    TTaString<char> m_name;
};

// A time as a count of ticks of 1/46,186,158,000 second, the unit FBX files
// store their key times in (it divides evenly by every common frame rate).
class CTaFBXTime
{
public:
    static constexpr int64_t TICKS_PER_SECOND = 46186158000LL;

    CTaFBXTime() = default;
    explicit CTaFBXTime(int64_t ticks) : m_ticks(ticks) {}

    int64_t Get() const { return m_ticks; }
    void Set(int64_t ticks) { m_ticks = ticks; }
    // Seconds, rounded to the nearest tick.
    void SetSecondDouble(double seconds);
    double GetSecondDouble() const { return static_cast<double>(m_ticks) / static_cast<double>(TICKS_PER_SECOND); }
    // Frame number at 30 frames per second: 1,539,538,600 ticks per frame.
    void SetFrame30(int64_t frame) { m_ticks = frame * (TICKS_PER_SECOND / 30); }
    void SetFrame(int64_t frame) { SetFrame30(frame); }

    bool operator==(const CTaFBXTime& other) const { return m_ticks == other.m_ticks; }
    bool operator!=(const CTaFBXTime& other) const { return m_ticks != other.m_ticks; }
    bool operator<(const CTaFBXTime& other) const { return m_ticks < other.m_ticks; }
    bool operator>(const CTaFBXTime& other) const { return m_ticks > other.m_ticks; }
    bool operator<=(const CTaFBXTime& other) const { return m_ticks <= other.m_ticks; }
    bool operator>=(const CTaFBXTime& other) const { return m_ticks >= other.m_ticks; }

private:
    int64_t m_ticks = 0;
};

struct STaFBXTimeSpan
{
    CTaFBXTime Start;
    CTaFBXTime Stop;
};
