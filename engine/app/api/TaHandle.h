// The one conversion pair of each game-API handle kind: TaToHandle(engine
// object) and TaToEngine(handle), plain casts with no table and no check.
//   TA_API_HANDLE(Handle, Engine)         the handle is the object's address;
//   TA_API_OBJECT_HANDLE(Handle, Engine)  for level-object kinds: through
//                                         CTaObject*, so the handle seen as
//                                         TaObject* (app/api/TaObject.h) is
//                                         the object's CTaObject address.
#pragma once

#define TA_API_HANDLE(Handle, Engine)                                                                              \
    inline Handle* TaToHandle(Engine* object) { return reinterpret_cast<Handle*>(object); }                        \
    inline Engine* TaToEngine(Handle* handle) { return reinterpret_cast<Engine*>(handle); }

#define TA_API_OBJECT_HANDLE(Handle, Engine)                                                                       \
    inline Handle* TaToHandle(Engine* object)                                                                      \
    {                                                                                                              \
        return static_cast<Handle*>(TaToHandle(static_cast<CTaObject*>(object)));                                  \
    }                                                                                                              \
    inline Engine* TaToEngine(Handle* handle) { return static_cast<Engine*>(TaToEngine(static_cast<TaObject*>(handle))); }
