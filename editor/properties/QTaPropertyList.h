// QTaPropertyList: the editor's generic property editor -- a two-column tree
// ("Property", "Value") with one row per reflected member of one or more
// bound objects, written straight back into those objects through their
// reflection informations. The list knows nothing of selections, undo or
// documents: its owner hands it the objects and their reflection arrays and
// hears of the start and the end of every edit through
// CTaPropertyListCallBackInterface, which it turns into undo actions.
//
// Rows (properties/QTaPropertyListItems.h) are owned by the tree. Each
// property's row is linked from entry 0 of the first user list of the
// property's reflection information in every bound object (the list's own
// copies). Every editor widget of a row carries the dynamic properties "Ri"
// (the property's informations, one per object), "Ptr" (the objects) and
// "TreeWidgetItem" (its row). GUI thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaReflectionInformation.h"
#include "core/TaString.h"
#include "math/TaColor.h"

#include <QMetaType>
#include <QWidget>

#include <functional>

class CTaIdentifier;
class QTreeWidget;
class QTreeWidgetItem;
class QTaPropertyListGroup;
class Ui_propertyList;

Q_DECLARE_METATYPE(CTaArray<CTaReflectionInformation>)
Q_DECLARE_METATYPE(CTaArray<void*>)

// How a property list reports edits to its owner.
class CTaPropertyListCallBackInterface
{
public:
    virtual ~CTaPropertyListCallBackInterface() = default;
    // An edit starts; the editor carries "Ri" and "Ptr".
    virtual void OnPropertyEditStarted(QObject* editor) = 0;
    // Never called by the list.
    virtual void OnPropertyEditReserved(QObject* editor) = 0;
    // An edit ends; changed: the value differs from the one at the start.
    virtual void OnPropertyEditFinished(QObject* editor, bool changed) = 0;
};

// Gives the object the dynamic properties "Ri", "Ptr" and "TreeWidgetItem".
void TaSetPropertyListProperties(QObject* target, const CTaArray<CTaReflectionInformation>& infos,
                                 const CTaArray<void*>& objects, const QVariant& item);
// The "Ri" and "Ptr" an object carries (empty when it carries none).
CTaArray<CTaReflectionInformation> TaGetPropertyListInfos(const QObject* target);
CTaArray<void*> TaGetPropertyListObjects(const QObject* target);

class QTaPropertyList : public QWidget
{
    Q_OBJECT

public:
    explicit QTaPropertyList(QWidget* parent = nullptr);
    ~QTaPropertyList() override;

    // Reparents the widget, builds the form and keeps the callback (not
    // owned). The name is not used.
    void Initialize(const TTaString<char>& name, QWidget* parent, CTaPropertyListCallBackInterface* callback);
    // Deletes every row and forgets the current group; the expanded names stay.
    void Clear();
    // One row per property of the first object's array (the caller clears
    // first). Nothing for an empty array.
    void BindObjects(const CTaArray<CTaArray<CTaReflectionInformation>>& infos, CTaArray<void*> objects);
    // Reads every property of every object into the rows.
    virtual void UpdateValues();
    // Writes every row the user changed since the last UpdateValues into
    // every object; an unchanged row leaves each object's own value.
    void ApplyValues();
    // Writes one row (its value carrier) through infos into the bound objects.
    void ApplyValue(CTaArray<CTaReflectionInformation>& infos, CTaArray<void*> objects, void* carrier);
    void BeginEdit(QObject* editor);
    // The extensions are told first (when changed and something is selected),
    // then the callback.
    void EndEdit(QObject* editor, bool changed, CTaArray<void*>& objects, CTaArray<CTaReflectionInformation>& infos);

    QTaPropertyListGroup* AddGroup(const QString& name, const CTaArray<CTaReflectionInformation>& infos,
                                   const CTaArray<void*>& objects);
    void* AddCheckBox(const QString& name, bool value, const CTaArray<CTaReflectionInformation>& infos,
                      const CTaArray<void*>& objects);
    void* AddIntLineEdit(const QString& name, int value, int minimum, int maximum,
                         const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void* AddUIntLineEdit(const QString& name, uint32_t value, const CTaArray<CTaReflectionInformation>& infos,
                          const CTaArray<void*>& objects);
    void* AddFloatLineEdit(const QString& name, float value, float minimum, float maximum, int precision,
                           const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void* AddVector(const QString& name, int dimension, float minimum, float maximum, int precision,
                    const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects, float x,
                    float y, float z, float w);
    void* AddColor(const QString& name, const CTaRGBA<float>& color, const CTaArray<CTaReflectionInformation>& infos,
                   const CTaArray<void*>& objects);
    void* AddComboBox(const QString& name, const TTaString<char>& value, const CTaArray<TTaString<char>>& entries,
                      const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void* AddIdentifierComboBox(const QString& name, const TTaString<char>& value,
                                const CTaArray<CTaIdentifier>& identifiers,
                                const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void* AddStringLabel(const QString& name, const TTaString<char>& value,
                         const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void* AddStringLineEdit(const QString& name, const TTaString<char>& value,
                            const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);

    // Null before Initialize.
    QTreeWidget* GetTreeWidget() const;
    bool IsBound() const { return m_bBound; }
    CTaPropertyListCallBackInterface* GetCallBack() const { return m_pCallBack; }
    const CTaArray<TTaString<char>>& GetExpandedNames() const { return m_aExpandedNames; }
    // The list's copies of the bound objects' reflection arrays.
    CTaArray<CTaArray<CTaReflectionInformation>>& GetReflectionInformationArrays() { return m_aInfos; }
    const CTaArray<void*>& GetObjects() const { return m_aObjects; }

    // Told of every changed edit right after the extensions, with the same
    // arguments (objects, informations, the first selected object is among
    // the objects); null removes it.
    using TChangeListener = std::function<void(const CTaArray<void*>& objects,
                                               const CTaArray<CTaReflectionInformation>& infos, bool first)>;
    static void SetChangeListener(TChangeListener listener);

private Q_SLOTS:
    void on_propertyListTreeWidget_itemExpanded(QTreeWidgetItem* pItem);
    void on_propertyListTreeWidget_itemCollapsed(QTreeWidgetItem* pItem);

private:
    bool IsExpandedName(const QString& name) const;
    // Creates the row of property p; its value carrier, or null for no row.
    void* CreateRow(int32_t p, const CTaArray<CTaReflectionInformation>& infos);
    // Reads property p of every object into its row.
    void UpdateRow(int32_t p);
    // Writes one row into the objects; onlyChanged skips a row (or vector
    // component) unchanged since it was last filled.
    void WriteRow(const CTaArray<CTaReflectionInformation>& infos, void* carrier, bool onlyChanged);

    Ui_propertyList* m_pUi = nullptr;
    QTaPropertyListGroup* m_pCurrentGroup = nullptr;
    CTaArray<CTaArray<CTaReflectionInformation>> m_aInfos;
    CTaArray<void*> m_aObjects;
    CTaPropertyListCallBackInterface* m_pCallBack = nullptr;
    bool m_bBound = false;
    CTaArray<TTaString<char>> m_aExpandedNames;
};
