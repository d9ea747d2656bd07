// Switches the process to a comma-decimal locale for the lifetime of the
// object and puts the previous locale back afterwards.
#pragma once

#include <clocale>
#include <string>

namespace ta_project_test
{

class CScopedCommaLocale
{
public:
    CScopedCommaLocale()
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_previous = previous ? previous : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
        {
            if (std::setlocale(LC_ALL, name))
            {
                m_active = std::localeconv()->decimal_point[0] == ',';
                break;
            }
        }
    }
    ~CScopedCommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    CScopedCommaLocale(const CScopedCommaLocale&) = delete;
    CScopedCommaLocale& operator=(const CScopedCommaLocale&) = delete;

    bool IsActive() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

} // namespace ta_project_test
