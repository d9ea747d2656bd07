// CTaDataSetInstance: one data set attached to a level object, a level or a
// prefab -- the definition it follows (by identifier), an instance name, its
// own copy of the definition's entries with their current values, and
// optionally the component its plugin generated for it (owned).
//
// Instances are saved into level and prefab files as "data_set" nodes of the
// script tree and read back from them (SerializeTo / SerializeFrom). The
// entries are taken from the definition on Generate or on the first
// SerializeFrom. Copies of an instance never share or copy its component.
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaDataSetData.h"

class CTaComponent;
class CTaDataSetInstance;
class CTaDataSetResource;
class CTaObject;
class CTaPlugin;
class CTaScriptTreeNode;

// What a data-set instance needs of the plugins and components, which the
// layers above the files layer own: the plugin of an identifier and the
// component's life. The scene layer hands its host down
// (TaSetDataSetComponentHost) when its first component or plugin registry is
// made; until then no plugin is found (and so no component is made).
class ITaDataSetComponentHost
{
public:
    // The registered plugin of that identifier, or null.
    virtual CTaPlugin* FindPlugin(const CTaIdentifier& plugin) const = 0;
    // A new component of that kind from the plugin (the caller owns it), or null.
    virtual CTaComponent* CreateComponent(CTaPlugin* plugin, const CTaIdentifier& kind) const = 0;
    virtual void SetOwnerInstance(CTaComponent* component, CTaDataSetInstance* instance) const = 0;
    // Gives the component its object's identifier and its instance name's
    // identifier, then initialises it.
    virtual void InitializeComponent(CTaComponent* component, const CTaIdentifier& object,
                                     const CTaIdentifier& instanceName) const = 0;
    // The component manager's list (null changes nothing).
    virtual void RegisterComponent(CTaComponent* component) const = 0;
    virtual void UnregisterComponent(CTaComponent* component) const = 0;
    virtual void DeleteComponent(CTaComponent* component) const = 0;

protected:
    ~ITaDataSetComponentHost() = default;
};

// Installs the host (not owned; it lives as long as the process).
void TaSetDataSetComponentHost(const ITaDataSetComponentHost* host);

class CTaDataSetInstance
{
public:
    // No entries, plugin, component or object; an empty name.
    CTaDataSetInstance();
    explicit CTaDataSetInstance(const CTaIdentifier& dataSet);
    // An empty instance, then Duplicate: no component, no object.
    CTaDataSetInstance(const CTaDataSetInstance& other);
    // Duplicate.
    CTaDataSetInstance& operator=(const CTaDataSetInstance& other);
    // Releases the component.
    virtual ~CTaDataSetInstance();

    // The data set (its definition's identifier).
    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& dataSet) { m_identifier = dataSet; }

    const TTaString<char>& GetDataSetInstanceName() const { return m_sInstanceName; }
    void SetDataSetInstanceName(const TTaString<char>& name) { m_sInstanceName = name; }
    CTaObject* GetAssociatedObject() const { return m_pAssociatedObject; }
    void SetAssociatedObject(CTaObject* object) { m_pAssociatedObject = object; }
    CTaPlugin* GetAssociatedPlugin() const { return m_pPlugin; }
    void SetAssociatedPlugin(CTaPlugin* plugin) { m_pPlugin = plugin; }
    CTaComponent* GetAssociatedComponent() const { return m_pComponent; }
    // The instance takes the component (a previous one is not released) and
    // becomes its owner.
    void SetAssociatedComponent(CTaComponent* component);
    const CTaIdentifier& GetAssociatedDataSetInPrefabResource() const { return m_prefabDataSet; }
    void SetAssociatedDataSetInPrefabResource(const CTaIdentifier& dataSet) { m_prefabDataSet = dataSet; }

    const CTaArray<CTaData>& GetDatas() const { return m_aEntries; }
    CTaArray<CTaData>& GetDatas() { return m_aEntries; }
    // The first entry with that identifier, or null.
    CTaData* FindData(const CTaIdentifier& identifier);
    const CTaData* FindData(const CTaIdentifier& identifier) const;

    // Takes the definition's plugin (looked up by identifier) and a copy of
    // its entries, replacing any.
    void Generate(const CTaDataSetResource* definition);
    // Asks the plugin for the definition's component once: the component is
    // given the object's identifier and the identifier of the instance name,
    // initialised and registered. Nothing without a plugin, with a component
    // already, without a definition or when the definition names none.
    void GenerateComponent(const CTaIdentifier& objectIdentifier);
    // Unregisters and deletes the component.
    void Release();
    void RegisterAssociatedComponent();
    void UnregisterAssociatedComponent();
    // Copies identifier, plugin, instance name and entries; the component
    // becomes null without being released (callers release it first); the
    // prefab data set and the object are not copied.
    void Duplicate(const CTaDataSetInstance* other);

    // Appends a "data_set" child to the node: "name", "instance_name" and,
    // when set, "associateddatasetinprefabresource", then one "data" child per
    // entry.
    void SerializeTo(CTaScriptTreeNode* node) const;
    // Reads a "data_set" node: the names, then (when the definition is
    // registered) the entries and their values. Unknown entries and type
    // mismatches are skipped. Always true.
    bool SerializeFrom(const CTaScriptTreeNode* node);

private:
    CTaIdentifier m_identifier;
    CTaArray<CTaData> m_aEntries;
    CTaPlugin* m_pPlugin = nullptr;       // not owned
    CTaComponent* m_pComponent = nullptr; // owned
    CTaIdentifier m_prefabDataSet;
    TTaString<char> m_sInstanceName;
    CTaObject* m_pAssociatedObject = nullptr; // not owned
};
