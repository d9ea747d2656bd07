/*
 * Builds a plugin's table of reflected members, resets those members from the table, and keeps the
 * list of plugins it depends on. Reinitialize asks the virtual GetReflectionInformationArray for
 * the records, so a deriving class's table decides what is reset. Each record's type then selects
 * the setter that writes its default into the complete object.
 */
#include "app/TaPlugin.h"

#include "core/TaId.h"

namespace
{

// The reflected identifier reads as its text. Plugin offsets are taken from
// the complete object, which starts with its CTaPlugin part.
const void* GetIdentifierText(const void* object)
{
    // Outlives the return, so the address handed out stays valid. The next call on the same thread
    // overwrites the text, so a caller comparing two identifiers must copy the first.
    thread_local TTaString<char> text;
    const char* name = static_cast<const CTaPlugin*>(object)->GetIdentifier().GetName();
    text = name ? name : "";
    return &text;
}

} // namespace

CTaPlugin::CTaPlugin(const CTaIdentifier& identifier, CTaComponentFactory* factory)
    : m_pComponentFactory(factory), m_identifier(identifier), m_aDependencies(16)
{
    TaInstallDataSetComponentHost();
}

const CTaArray<CTaReflectionInformation>& CTaPlugin::GetReflectionInformationArray() const
{
    // Static because callers get a reference; the records must outlive the call.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [] {
        CTaArray<CTaReflectionInformation> records;
        records.Add(CTaReflectionInformation(CTaIdentifier("Plugin Name"), CTaReflectionInformation::e_title, 0,
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Identifier"), CTaReflectionInformation::e_string,
                                             TA_REFLECTION_OFFSET(CTaPlugin, m_identifier), nullptr, nullptr,
                                             nullptr, nullptr, &GetIdentifierText));
        return records;
    }();
    return s_aRecords;
}

void CTaPlugin::Reinitialize()
{
    // A copy: the array of a deriving class may be built by this call.
    const CTaArray<CTaReflectionInformation> records = GetReflectionInformationArray();
    // The address of the most derived object, which is where record offsets start, even when
    // called through a base pointer.
    void* object = dynamic_cast<void*>(this);
    for (int32_t i = 0; i < records.GetCount(); ++i)
    {
        const CTaReflectionInformation& record = records[i];
        const void* value = record.GetDefaultValue();
        // The scalar and vector cases below dereference the default, so a null one must stop here.
        // A null resource default goes on, since it means resetting the member to no resource.
        if (!value && record.GetType() != CTaReflectionInformation::e_resource)
            continue;
        switch (record.GetType())
        {
        // The default is untyped: a record's type must match what its default points to, or the
        // cast reads the wrong bytes.
        case CTaReflectionInformation::e_bool: record.SetValueBool(object, *static_cast<const bool*>(value)); break;
        case CTaReflectionInformation::e_int: record.SetValueInt(object, *static_cast<const int32_t*>(value)); break;
        case CTaReflectionInformation::e_float: record.SetValueFloat(object, *static_cast<const float*>(value)); break;
        case CTaReflectionInformation::e_color:
            record.SetValueColor(object, *static_cast<const CTaRGBA<float>*>(value));
            break;
        case CTaReflectionInformation::e_vector2:
            record.SetValueVector2(object, *static_cast<const CTaVector2*>(value));
            break;
        case CTaReflectionInformation::e_vector3:
            record.SetValueVector3(object, *static_cast<const CTaVector3*>(value));
            break;
        case CTaReflectionInformation::e_vector4:
            record.SetValueVector4(object, *static_cast<const CTaVector4*>(value));
            break;
        case CTaReflectionInformation::e_euler:
            record.SetValueEulerAngles(object, *static_cast<const CTaEulerAngles*>(value));
            break;
        case CTaReflectionInformation::e_enum: record.SetValueEnum(object, *static_cast<const int32_t*>(value)); break;
        case CTaReflectionInformation::e_resource:
            // The default of a resource is the resource itself (none: null).
            record.SetValueResource(object, static_cast<CTaResource*>(const_cast<void*>(value)));
            break;
        default: break;
        }
    }
}

void CTaPlugin::AddDependencie(const CTaIdentifier& plugin)
{
    // Find gives a negative index when nothing matches. Adding A, B, A leaves A, B: the first
    // position is kept.
    if (m_aDependencies.Find(plugin) < 0)
        m_aDependencies.Add(plugin);
}

const CTaIdentifier& CTaPlugin::GetDependencie(int32_t i) const
{
    if (i >= 0 && i < m_aDependencies.GetCount())
        return m_aDependencies[i];
    // The result is a reference, so an out-of-range index needs an object that outlives the call.
    return TAID::GetSingleton()->empty_identifier;
}
