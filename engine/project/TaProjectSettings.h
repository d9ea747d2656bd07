// CTaProjectSettings: one group of a project's settings (general, desktop,
// one per platform ...) and the base of every group class. The groups form a
// fixed tree, built whole by the root's constructor
// (CTaProjectSettingsGeneral) and owned group by group: each group deletes
// its children.
//
// A group publishes its settings as reflection records (name, value type and
// the member's byte offset), so that one generic writer and reader store
// every group in the project file and the editor builds its settings pages
// from the same description. A group element of the file holds one
// <setting name="key" value="text"/> per stored setting, then the elements of
// its child groups:
//   text     the text as it stands, always written ("" gives value="")
//   integer  decimal
//   float    the engine's "%f" form ('.' as decimal point in every locale)
//   boolean  "1" when true; a false boolean is not written at all
// Keys and group names are matched without regard to case (identifiers) and
// written in lower case.
//
// Records are built once per class, on the first call; a group costs its
// identifier, an array of child pointers and its own members.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaReflectionInformation.h"
#include "core/TaRtti.h"
#include "core/TaString.h"

#include <cstdint>

class CTaProject;
class CTaScriptTreeNode;

class CTaProjectSettings
{
public:
    // The root record of the settings classes ("CTaProjectSettings", no parent).
    static const CTaRTTI TYPE;

    // An empty group without children.
    explicit CTaProjectSettings(const CTaIdentifier& identifier);
    CTaProjectSettings(const CTaProjectSettings&) = delete;
    CTaProjectSettings& operator=(const CTaProjectSettings&) = delete;
    // Deletes the child groups.
    virtual ~CTaProjectSettings();

    // The class's TYPE record.
    virtual const CTaRTTI& GetRtti() const;
    // The class's settings in the order they are written: the parent class's
    // records, then the class's own. The base publishes none.
    virtual const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const;

    // Resets the group's own settings: false, 0, 0.0, empty text. Child groups
    // are not touched.
    void Initialize();

    // The group's name, also the name of its element in the project file.
    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    int32_t GetChildCount() const { return m_aChildren.GetCount(); }
    CTaProjectSettings* GetChild(int32_t index) const { return m_aChildren[index]; }

    // Depth-first search below this group (the group itself excluded): each
    // child in order, then that child's subtree. Null when nothing matches.
    CTaProjectSettings* FindChild(const CTaIdentifier& identifier) const;

    // Copies the record of this group's own setting `key` into out; false (out
    // untouched) when the group has no such setting. Child groups are not
    // searched.
    bool FindReflectionInformation(const CTaIdentifier& key, CTaReflectionInformation& out) const;
    // The same without the copy; null when the group has no such setting.
    const CTaReflectionInformation* FindSetting(const CTaIdentifier& key) const;

    // Appends the group's element, its settings and its child groups to
    // parent. The project is only handed down to the children. True (false
    // only for a null parent).
    bool SerializeTo(CTaScriptTreeNode* parent, CTaProject* project);
    // Reads settings and child groups from an element: "setting" children set
    // this group's keys (unknown keys skipped), any other child names a group
    // -- this one or one below it -- and is read into it (elements naming no
    // group are skipped). Settings absent from the element keep their values.
    // False only for a null element.
    bool SerializeFrom(const CTaScriptTreeNode* element);

    // True for the settings that hold a password (the Android key store and
    // key passwords). Their values are stored in the file like any text, but
    // code that logs or shows settings must mask them.
    static bool IsPasswordSetting(const CTaIdentifier& key);

protected:
    // Appends a child group; the group takes ownership.
    void AddChild(CTaProjectSettings* child) { m_aChildren.Add(child); }

    // Appends one setting record (no default, limits, table or accessors).
    static void AddSetting(CTaArray<CTaReflectionInformation>& records, const char* key,
                           CTaReflectionInformation::EType type, int32_t offset);

private:
    // The address the records' offsets are relative to: the group object.
    void* ObjectAddress() { return static_cast<void*>(this); }
    const void* ObjectAddress() const { return static_cast<const void*>(this); }
    // Reads the "value" attribute of a "setting" element into the record's member.
    void ReadSetting(const CTaReflectionInformation& record, const CTaScriptTreeNode* setting);

    CTaIdentifier m_identifier;
    CTaArray<CTaProjectSettings*> m_aChildren;
};
