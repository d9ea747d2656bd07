// A lazily created process-wide instance of T: created by T's default
// construction on the first GetInstance and destroyed by DeleteInstance.
// Costs one static pointer per T. Not thread-safe: used from the main thread.
#pragma once

template <class T>
class CTaSingleton
{
public:
    // The instance, created on the first call.
    static T* GetInstance()
    {
        if (!m_instance)
            m_instance = new T();
        return m_instance;
    }

    static bool IsInstanced() { return m_instance != nullptr; }

    // Destroys the instance when there is one; the next GetInstance makes a new one.
    static void DeleteInstance()
    {
        if (m_instance)
        {
            T* instance = m_instance;
            m_instance = nullptr;
            delete instance;
        }
    }

protected:
    static inline T* m_instance = nullptr;
};
