// The sixteen creation tools, one per object type the Add modifier places
// (spot and directional lights have none), each one static instance for the
// whole run, reached through TaGetCreator. A tool creates through the editor
// object manager, which leaves the creation action in the action manager's
// saved slot; the tool writes the gesture's final values into that action
// and records it with PushWithoutDo when the gesture ends. Escape destroys
// the object under construction without an undo step.
#pragma once

#include "math/TaVector2.h"
#include "shell/ITaEditorInterface.h"
#include "viewport/TaCreator.h"

class CTaCamera;
class CTaCollisionSegment;
class CTaCollisionShape;
class CTaCollisionShapePoint;
class CTaAABB2;
class CTaDummyAABB2;
class CTaLight;
class CTaObject;
class CTaPath;
class CTaPathPoint;
class CTaSegment2;
class CTaTextZone;

// What the tools share: the object under construction, the gesture's state
// (0 idle) and its end.
class CTaCreatorObject : public CTaCreator
{
public:
    void OnRButtonDown(const CTaVector2&, const CTaRay3&) override {}
    void OnRButtonUp(const CTaVector2&, const CTaRay3&) override {}
    // Destroys the object without an undo step, then finishes.
    void OnEscape() override;
    CTaObject* GetObject() const { return m_pObject; }
    int GetState() const { return m_iState; }

protected:
    // The object under construction selected, in that state; false (and
    // finished) for none.
    bool Begin(CTaObject* object, int state);
    // The object scaled by its distance to the ground point, z too unless flat.
    void ScaleToPoint(const CTaRay3& ray, bool flat);
    // Forgets the object, back to state 0, no current tool.
    void Finish();
    // Finishes and records the saved creation action without performing it.
    void FinishAndPush();

    CTaObject* m_pObject = nullptr;
    int m_iState = 0;
};

// Press creates at the ground point, drag moves it, release completes.
class CTaCreatorPlacement : public CTaCreatorObject
{
public:
    void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnLButtonUp(const CTaVector2& position, const CTaRay3& ray) override;
    void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) override;

protected:
    // The kind's creation at the point; null when refused.
    virtual CTaObject* Create(const CTaVector3& point) = 0;
    // Whether release writes the final position into the saved action.
    virtual bool WritesPosition() const { return true; }
};

class CTaCreatorBillboard : public CTaCreatorPlacement
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
};

// The mesh named in the entity selection window, upper-cased.
class CTaCreatorEntity : public CTaCreatorPlacement
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
};

class CTaCreatorParticleSystemInstance : public CTaCreatorPlacement
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
};

class CTaCreatorRuler : public CTaCreatorPlacement
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
};

class CTaCreatorSprite : public CTaCreatorPlacement
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
};

// Refused for a missing prefab and, while a prefab is edited, for that
// prefab or one containing it.
class CTaCreatorPrefab : public CTaCreatorPlacement
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
    bool WritesPosition() const override { return false; }
};

// First click creates with scale 0, moves size it, the second click completes.
class CTaCreatorTwoClickDummy : public CTaCreatorObject
{
public:
    void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnLButtonUp(const CTaVector2&, const CTaRay3&) override {}
    void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) override;

protected:
    virtual CTaObject* Create(const CTaVector3& point) = 0;
};

class CTaCreatorDummyAABB3 : public CTaCreatorTwoClickDummy
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
};

class CTaCreatorDummySphere : public CTaCreatorTwoClickDummy
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
};

// First click places the camera, the second its target; a target on the
// camera's own position cancels.
class CTaCreatorCamera : public CTaCreatorObject
{
public:
    void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnLButtonUp(const CTaVector2&, const CTaRay3&) override {}
    void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) override;
    void OnEscape() override;
};

// Press anchors a corner; drag and release span the box around the
// midpoint, release records it.
class CTaCreatorSpan : public CTaCreatorObject
{
public:
    void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnLButtonUp(const CTaVector2& position, const CTaRay3& ray) override;
    void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) override;

protected:
    virtual CTaObject* Create(const CTaVector3& point) = 0;
    // The kind's rounding of ground points and midpoints.
    virtual CTaVector2 Quantise(const CTaVector2& point) const { return point; }
    virtual void SetBox(const CTaAABB2& box) = 0;
    // The final position and box into the saved creation action.
    virtual void Record(const CTaVector3& position) = 0;

private:
    void Span(const CTaVector3& point);
    CTaVector2 m_anchor;
};

class CTaCreatorDummyAABB2 : public CTaCreatorSpan
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
    void SetBox(const CTaAABB2& box) override;
    void Record(const CTaVector3& position) override;
};

class CTaCreatorDummyCircle : public CTaCreatorObject
{
public:
    void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnLButtonUp(const CTaVector2& position, const CTaRay3& ray) override;
    void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) override;
};

// As the 2D box, on whole units (truncated toward zero).
class CTaCreatorTextZone : public CTaCreatorSpan
{
protected:
    CTaObject* Create(const CTaVector3& point) override;
    CTaVector2 Quantise(const CTaVector2& point) const override;
    void SetBox(const CTaAABB2& box) override;
    void Record(const CTaVector3& position) override;
};

// Press places the light, the drag moves it; after release moves set the
// far attenuation; the second release completes.
class CTaCreatorLight : public CTaCreatorObject
{
public:
    void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnLButtonUp(const CTaVector2& position, const CTaRay3& ray) override;
    void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) override;
};

// First click places both ends, moves carry the second, the second click
// completes.
class CTaCreatorCollisionSegment : public CTaCreatorObject
{
public:
    void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnLButtonUp(const CTaVector2&, const CTaRay3&) override {}
    void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) override;
};

// Clicks add points, a right click closes the shape (fewer than 3 points
// cancel it); a crossing with any shape's segment marks it prohibited.
class CTaCreatorCollisionShape : public CTaCreatorObject
{
public:
    void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnLButtonUp(const CTaVector2&, const CTaRay3&) override {}
    void OnRButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) override;
    void OnEscape() override;

    // Whether AB and CD cross: the ends of each lie on different sides of
    // (or one on) the other's line, and the lines are not parallel.
    static bool Cross(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c, const CTaVector2& d);

private:
    CTaCollisionShape* Shape() const;
    // Marks the shape under construction prohibited when the segment crosses
    // a segment of a shape of the pool "global".
    void TestConflict(const CTaVector2& a, const CTaVector2& b, bool closing);
    CTaCollisionShapePoint* m_pFloating = nullptr;
};

// Clicks add control points, a drag after a click shapes the point's
// tangents, a right click completes (a single point deletes the path).
class CTaCreatorPath : public CTaCreatorObject
{
public:
    void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnLButtonUp(const CTaVector2& position, const CTaRay3& ray) override;
    void OnRButtonDown(const CTaVector2& position, const CTaRay3& ray) override;
    void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) override;
    void OnEscape() override;

private:
    CTaPath* m_pPath = nullptr;
    CTaPathPoint* m_pLastPoint = nullptr;
};

// The tool of an object type; null for spot and directional lights and
// values outside the table.
CTaCreator* TaGetCreator(ITaEditorInterface::EObjectType type);
