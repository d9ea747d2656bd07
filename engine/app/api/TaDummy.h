// TaDummyAABB2, TaDummyAABB3, TaDummyCircle, TaDummySphere: the game API of
// the invisible marker shapes: create, find, list, destroy (a 2D box is never
// destroyed through the API). Each handle is the dummy's CTaObject address.
// Static functions only. Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"

struct TaLayer;

struct TaDummyAABB2 : TaObject
{
    static TaDummyAABB2* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaDummyAABB2* object);
    static void GetDummyAABB2Array(const CTaIdentifier& pool, CTaArray<TaDummyAABB2*>& out);
    // Null; nothing is copied.
    static TaDummyAABB2* Duplicates(TaDummyAABB2* object);
    // A new object of the layer, made by the game; null when the manager
    // makes none.
    static TaDummyAABB2* Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                                const CTaAABB2& box);
    static void SetAABB(TaDummyAABB2* dummy, const CTaAABB2& box);
    static const CTaAABB2& GetAABB(TaDummyAABB2* dummy);
};

TA_API_OBJECT_HANDLE(TaDummyAABB2, CTaDummyAABB2)

struct TaDummyAABB3 : TaObject
{
    static TaDummyAABB3* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaDummyAABB3* object);
    static void GetDummyAABB3Array(const CTaIdentifier& pool, CTaArray<TaDummyAABB3*>& out);
    // Null; nothing is copied.
    static TaDummyAABB3* Duplicates(TaDummyAABB3* object);
    // A new object of the layer, made by the game; null when the manager
    // makes none.
    static TaDummyAABB3* Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                                const CTaAABB3& box);
    static void SetAABB(TaDummyAABB3* dummy, const CTaAABB3& box);
    static const CTaAABB3& GetAABB(TaDummyAABB3* dummy);
};

TA_API_OBJECT_HANDLE(TaDummyAABB3, CTaDummyAABB3)

struct TaDummyCircle : TaObject
{
    static TaDummyCircle* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaDummyCircle* object);
    static void GetDummyCircleArray(const CTaIdentifier& pool, CTaArray<TaDummyCircle*>& out);
    // Null; nothing is copied.
    static TaDummyCircle* Duplicates(TaDummyCircle* object);
    // A new object of the layer, made by the game; null when the manager
    // makes none.
    static TaDummyCircle* Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                 const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale);
    static void SetCircle(TaDummyCircle* dummy, const CTaCircle& circle);
    static const CTaCircle& GetCircle(TaDummyCircle* dummy);
};

TA_API_OBJECT_HANDLE(TaDummyCircle, CTaDummyCircle)

struct TaDummySphere : TaObject
{
    static TaDummySphere* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaDummySphere* object);
    static void GetDummySphereArray(const CTaIdentifier& pool, CTaArray<TaDummySphere*>& out);
    // Null; nothing is copied.
    static TaDummySphere* Duplicates(TaDummySphere* object);
    // A new object of the layer, made by the game; null when the manager
    // makes none.
    static TaDummySphere* Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                 const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale);
    static void SetSphere(TaDummySphere* dummy, const CTaSphere& sphere);
    static const CTaSphere& GetSphere(TaDummySphere* dummy);
};

TA_API_OBJECT_HANDLE(TaDummySphere, CTaDummySphere)
