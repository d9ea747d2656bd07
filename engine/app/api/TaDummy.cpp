/*
 * Puts the same thin layer of handles over the engine managers of four marker shapes. Finding,
 * listing and destroying go through shared templates that are told which manager to use, while
 * creation calls the manager's own method and passes the result through TaApiCreated. The shape
 * accessors convert the handle with TaToEngine and work on the engine object directly. No state is
 * kept here. Two functions break the pattern: destroying a 2D box does nothing, and SetCircle
 * first checks whether it was given the dummy's own circle.
 */
#include "app/api/TaDummy.h"

#include "app/api/TaLayer.h"

TaDummyAABB2* TaDummyAABB2::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    // The template arguments name the manager to search, the engine type it holds and the handle
    // type to return; the three must belong to the same shape.
    return TaApiFind<CTaDummyAABB2Manager, CTaDummyAABB2, TaDummyAABB2>(pool, name);
}

// Boxes are never destroyed through the API.
void TaDummyAABB2::Destroy(TaDummyAABB2*) {}

// The handle type is deduced from `out`, so only the manager and the engine type are spelled out.
void TaDummyAABB2::GetDummyAABB2Array(const CTaIdentifier& pool, CTaArray<TaDummyAABB2*>& out) { TaApiList<CTaDummyAABB2Manager, CTaDummyAABB2>(pool, out); }

// The argument is ignored and the result is null for every input, so callers must test it before
// use.
TaDummyAABB2* TaDummyAABB2::Duplicates(TaDummyAABB2*) { return nullptr; }

TaDummyAABB3* TaDummyAABB3::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaDummyAABB3Manager, CTaDummyAABB3, TaDummyAABB3>(pool, name);
}

void TaDummyAABB3::Destroy(TaDummyAABB3* object) { TaApiDestroy<CTaDummyAABB3Manager>(object); }

void TaDummyAABB3::GetDummyAABB3Array(const CTaIdentifier& pool, CTaArray<TaDummyAABB3*>& out) { TaApiList<CTaDummyAABB3Manager, CTaDummyAABB3>(pool, out); }

TaDummyAABB3* TaDummyAABB3::Duplicates(TaDummyAABB3*) { return nullptr; }

TaDummyCircle* TaDummyCircle::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaDummyCircleManager, CTaDummyCircle, TaDummyCircle>(pool, name);
}

void TaDummyCircle::Destroy(TaDummyCircle* object) { TaApiDestroy<CTaDummyCircleManager>(object); }

void TaDummyCircle::GetDummyCircleArray(const CTaIdentifier& pool, CTaArray<TaDummyCircle*>& out) { TaApiList<CTaDummyCircleManager, CTaDummyCircle>(pool, out); }

TaDummyCircle* TaDummyCircle::Duplicates(TaDummyCircle*) { return nullptr; }

TaDummySphere* TaDummySphere::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaDummySphereManager, CTaDummySphere, TaDummySphere>(pool, name);
}

void TaDummySphere::Destroy(TaDummySphere* object) { TaApiDestroy<CTaDummySphereManager>(object); }

void TaDummySphere::GetDummySphereArray(const CTaIdentifier& pool, CTaArray<TaDummySphere*>& out) { TaApiList<CTaDummySphereManager, CTaDummySphere>(pool, out); }

TaDummySphere* TaDummySphere::Duplicates(TaDummySphere*) { return nullptr; }

TaDummyAABB2* TaDummyAABB2::Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                   const CTaVector3& position, const CTaEulerAngles& rotation,
                                   const CTaVector3& scale, const CTaAABB2& box)
{
    // TaDummy.h only forward-declares TaLayer; converting its handle here is why TaLayer.h is
    // included above.
    return TaApiCreated(CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(pool, name, TaToEngine(layer), show,
                                                                            position, rotation, scale, box));
}

TaDummyAABB3* TaDummyAABB3::Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                   const CTaVector3& position, const CTaEulerAngles& rotation,
                                   const CTaVector3& scale, const CTaAABB3& box)
{
    return TaApiCreated(CTaDummyAABB3Manager::GetInstance()->CreateDummyAABB3(pool, name, TaToEngine(layer), show,
                                                                            position, rotation, scale, box));
}

// Unlike the boxes, a circle takes no shape at creation: it keeps what the engine object starts
// with until SetCircle is called.
TaDummyCircle* TaDummyCircle::Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                     const CTaVector3& position, const CTaEulerAngles& rotation,
                                     const CTaVector3& scale)
{
    return TaApiCreated(CTaDummyCircleManager::GetInstance()->CreateDummyCircle(pool, name, TaToEngine(layer), show,
                                                                              position, rotation, scale));
}

// As with circles, the shape is given afterwards, through SetSphere.
TaDummySphere* TaDummySphere::Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                     const CTaVector3& position, const CTaEulerAngles& rotation,
                                     const CTaVector3& scale)
{
    return TaApiCreated(CTaDummySphereManager::GetInstance()->CreateDummySphere(pool, name, TaToEngine(layer), show,
                                                                              position, rotation, scale));
}

// `dummy` must be a live handle: the converted pointer is used at once, without a null test. The
// same holds for the other accessors below.
void TaDummyAABB2::SetAABB(TaDummyAABB2* dummy, const CTaAABB2& box) { TaToEngine(dummy)->SetAABB(box); }
// The reference comes straight from the engine object's getter, so copy the box if it has to
// outlast the dummy.
const CTaAABB2& TaDummyAABB2::GetAABB(TaDummyAABB2* dummy) { return TaToEngine(dummy)->GetAABB(); }
void TaDummyAABB3::SetAABB(TaDummyAABB3* dummy, const CTaAABB3& box) { TaToEngine(dummy)->SetAABB(box); }
const CTaAABB3& TaDummyAABB3::GetAABB(TaDummyAABB3* dummy) { return TaToEngine(dummy)->GetAABB(); }

void TaDummyCircle::SetCircle(TaDummyCircle* dummy, const CTaCircle& circle)
{
    CTaDummyCircle* engine = TaToEngine(dummy);
    // Addresses are compared, not values. Passing back the reference that GetCircle returned for
    // this dummy does nothing, while an equal circle stored elsewhere is still set.
    if (&circle != &engine->GetCircle())
        engine->SetCircle(circle);
}

const CTaCircle& TaDummyCircle::GetCircle(TaDummyCircle* dummy) { return TaToEngine(dummy)->GetCircle(); }
void TaDummySphere::SetSphere(TaDummySphere* dummy, const CTaSphere& sphere) { TaToEngine(dummy)->SetSphere(sphere); }
const CTaSphere& TaDummySphere::GetSphere(TaDummySphere* dummy) { return TaToEngine(dummy)->GetSphere(); }
