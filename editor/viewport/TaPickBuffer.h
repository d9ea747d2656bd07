// CTaPickBuffer: how the editor finds what lies under the mouse. The scene
// is drawn a second time into an off-screen A8R8G8B8 target in which every
// pickable thing is painted in the colour of its 32-bit pick id (the id
// registry's, 0 for nothing); the target is read back into system memory and
// pixels are looked up: an id resolves through the registry to its object,
// then through the editor object manager to its handle, never by a cast.
//
// Owns the target, three system-memory read-back surfaces used in turn, the
// copy of the pixels (width x height 32-bit values, rows top-down) and the
// transform manipulator. Drawn and read back only on demand, so a pick reads
// the last rendered state. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "math/TaVector2.h"
#include "objects/TaPickableObject.h"
#include "viewport/TaManipulator.h"

class CTaObject;
class CTaPickableContainer;
class CTaRenderTexture;
class ITaGpuSurface;

class CTaPickBuffer
{
public:
    CTaPickBuffer() = default;
    CTaPickBuffer(const CTaPickBuffer&) = delete;
    CTaPickBuffer& operator=(const CTaPickBuffer&) = delete;
    // Release.
    virtual ~CTaPickBuffer();

    // At the display window's size: the colour and depth targets, the three
    // read-back surfaces, the pixels (none when their byte count would not
    // fit 32 bits), then the manipulator.
    void Initialize();
    // The manipulator, the target, the surfaces and the pixels.
    void Release();

    // Copies the colour target into the next read-back surface and that into
    // the pixels. Nothing without pixels; a failed lock keeps the old ones.
    void UpdateOffscreenSurface();

    // The handle of the object under a pixel: without local modification a
    // child gives its parent (one level); a prefab under local modification
    // gives nothing. Nothing is the one shared empty handle; callers never
    // free the result.
    CTaPickableObject* PickObject(int x, int y);
    // The handle under the pixel when its kind is `type`, else the empty one.
    CTaPickableObject* PickObject(CTaPickableObject::EType type, int x, int y);
    // Adds the objects seen in the rectangle [floor(min), ceil(max)) of the
    // two corners, each distinct pixel value once, frozen movables left out.
    void PickMultipleObject(const CTaVector2& start, const CTaVector2& end, CTaPickableContainer& container);
    // Does nothing.
    void PickMultipleObject(CTaPickableObject::EType type, const CTaVector2& start, const CTaVector2& end,
                            CTaPickableContainer& container);
    // True when a manipulator handle is under the position; its flags are
    // stored in the manipulator (0 otherwise).
    bool PickManipulator(const CTaVector2& position);
    // Highlights the handles, then draws the manipulator in the view.
    void RenderManipulator(bool dragging);

    CTaRenderTexture* GetRenderTexture() const { return m_pRenderTexture; }
    // The colour target's surface; null before Initialize.
    ITaGpuSurface* GetRenderTargetSurface() const;
    CTaManipulator& GetManipulator() { return m_manipulator; }
    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    int GetRingIndex() const { return m_iRingIndex; }
    // The read-back surface of a ring slot; null when none.
    ITaGpuSurface* GetReadBackSurface(int index) const;
    const std::vector<uint32_t>& GetPixels() const { return m_pixels; }

    // The shared empty handle.
    static CTaPickableObject* GetEmptyHandle();
    // The handle of the object a pick value names: the camera of a camera
    // target's id as that camera's target; null for none.
    static CTaPickableObject* FindHandleOfPickValue(uint32_t value);

protected:
    // The pixel value at (x, y); 0 outside the buffer.
    uint32_t Pick(int x, int y) const;
    // Every handle its normal colour; while dragging the handles of the
    // current flags, otherwise the handle under the cursor, in the bright one.
    void UpdateManipulatorsColors(bool dragging);
    // The pick value under the cursor mapped into the widget "Render View";
    // 0 when there is no such widget, it has no area or the pixel is outside.
    uint32_t HoveredValue() const;

private:
    CTaRenderTexture* m_pRenderTexture = nullptr;
    std::vector<ITaGpuSurface*> m_readBack;
    std::vector<uint32_t> m_pixels;
    int m_iRingIndex = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
    CTaManipulator m_manipulator;
};

// A thing drawn into the pick buffer, named for extensions: its kind and an
// untyped pointer. Nothing in the editor makes or reads one.
class CTaPickBufferRenderable
{
public:
    enum EType : int32_t
    {
        e_type_entity3 = 0,
        e_type_arrow = 1,
        e_type_box = 2,
        e_type_circle_strip = 3,
        e_type_cone = 4,
        e_type_cylinder = 5,
        e_type_grid_patch = 6,
        e_type_sphere = 7,
        e_type_vector_basis = 8,
    };
    CTaPickBufferRenderable(EType type, void* pointer) : m_eType(type), m_pPointer(pointer) {}
    CTaPickBufferRenderable(const CTaPickBufferRenderable&) = default;
    CTaPickBufferRenderable& operator=(const CTaPickBufferRenderable&) = default;
    virtual ~CTaPickBufferRenderable() = default;
    EType GetType() const { return m_eType; }
    void* GetPointer() const { return m_pPointer; }

private:
    EType m_eType;
    void* m_pPointer;
};
