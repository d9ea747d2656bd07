// CTaFSMManager: the process-wide owner of machines that no component holds;
// advances them once a frame in creation order. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"

class CTaFSM;

class CTaFSMManager : public CTaSingleton<CTaFSMManager>
{
    friend class CTaSingleton<CTaFSMManager>;

public:
    // Releases.
    virtual ~CTaFSMManager();

    // Nothing to set up.
    void Initialize(const TTaString<char>& path) { (void)path; }
    // A new empty machine, owned by the manager, appended.
    CTaFSM* CreateFSM();
    // Update(elapsed) of every non-null machine in order.
    void Update(float elapsed);
    // Releases and deletes every machine; the list becomes empty.
    void Release();

    CTaFSM* GetFSM(int index) const { return m_aFSMs[index]; }
    int GetFSMCount() const { return m_aFSMs.GetCount(); }

private:
    CTaFSMManager() = default;

    TTaString<char> m_typeName;
    CTaArray<CTaFSM*> m_aFSMs; // owned
};
