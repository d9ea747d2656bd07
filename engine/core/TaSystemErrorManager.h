#pragma once
/*
    CTaSystemErrorManager: the system errors currently raised, each an error code
    and a 32-bit value, kept sorted by code; the error with the highest code (the
    newest among equal codes) is the active one. Each code may have callbacks for
    becoming active, for every frame while active and for becoming inactive; the
    default callbacks run after them for every code. Main thread only.

    Cost: two small arrays (one configuration per code, the raised errors);
    Push and Pop are linear in the number of raised errors.
*/

#include "core/TaArray.h"
#include "core/TaSingleton.h"

#include <cstdint>

class CTaSystemErrorManager : public CTaSingleton<CTaSystemErrorManager>
{
    friend class CTaSingleton<CTaSystemErrorManager>;

public:
    // An error code: the index of its configuration and its priority (higher wins).
    enum ESystemErrorCode : int32_t
    {
    };

    typedef void (*TaSystemErrorCallback)(ESystemErrorCode code, int32_t value);

    struct SErrorConfiguration
    {
        ESystemErrorCode code = ESystemErrorCode(0);
        TaSystemErrorCallback activate = nullptr;
        TaSystemErrorCallback update = nullptr;
        TaSystemErrorCallback deactivate = nullptr;
    };

    struct SPushedError
    {
        int32_t value = 0;
        ESystemErrorCode code = ESystemErrorCode(0);
        bool operator==(const SPushedError& other) const { return value == other.value && code == other.code; }
    };

    virtual ~CTaSystemErrorManager() = default;

    // n configurations without callbacks; the raised errors are dropped.
    void Initialize(int32_t n);
    // Callbacks of one code; ignored for a code outside the table given to Initialize.
    void ConfigureError(ESystemErrorCode code, TaSystemErrorCallback activate, TaSystemErrorCallback update,
                        TaSystemErrorCallback deactivate);
    void SetDefaultCallbacks(TaSystemErrorCallback activate, TaSystemErrorCallback update,
                             TaSystemErrorCallback deactivate);

    // Raises an error; a pair already raised changes nothing. Callbacks run only
    // when the new error becomes the active one.
    void Push(ESystemErrorCode code, int32_t value);
    // Clears a raised error; the error then on top is activated (again).
    void Pop(ESystemErrorCode code, int32_t value);
    // The update callbacks of the active error, when there is one.
    void Update();

    bool IsErrorPushed(ESystemErrorCode code, int32_t value) const;
    // The active error's code; 0 when none is raised.
    ESystemErrorCode GetCurrentErrorCode() const;
    int32_t GetPushedErrorCount() const { return m_stack.GetCount(); }

    // Empty the configuration table; the raised errors stay.
    void Clear();
    void Release();

protected:
    CTaSystemErrorManager() = default;

    void ActivateTopError();
    void DeactivateTopError();

private:
    // The configuration of code, or null when the code is outside the table.
    const SErrorConfiguration* FindConfiguration(ESystemErrorCode code) const;

    CTaArray<SErrorConfiguration> m_configurations;
    TaSystemErrorCallback m_defaultActivate = nullptr;
    TaSystemErrorCallback m_defaultUpdate = nullptr;
    TaSystemErrorCallback m_defaultDeactivate = nullptr;
    CTaArray<SPushedError> m_stack; // sorted by code ascending; the last one is active
};
