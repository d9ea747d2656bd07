/*
 * Builds a tree of editable rows from reflection data and moves values between those rows and the
 * bound objects. BindObjects makes rows by property index and stores each one's widget or item,
 * the carrier, in the user list of the matching reflection entries. UpdateValues reads the objects
 * into the rows, and ApplyValues or ApplyValue write back through WriteRow. Carriers are raw
 * pointers into the tree, so Clear also marks the list unbound. BeginEdit and EndEdit report edits
 * to the callback, the extensions manager and one listener shared by all lists.
 */
#include "properties/QTaPropertyList.h"

#include "core/TaIdentifier.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "files/TaResourceManagerManager.h"
#include "core/TaManaged.h"
#include "objects/TaControlPoint.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "properties/QTaPropertyListItems.h"
#include "scene/TaObject.h"
#include "shell/TaExtensionsManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"

#include "ui_QTaPropertyList.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>

using R = CTaReflectionInformation;

namespace
{
// The function-local static is constructed on first use, so a listener may be set before any list
// exists. Setting another one replaces it.
QTaPropertyList::TChangeListener& PropertyListChangeListener()
{
    static QTaPropertyList::TChangeListener listener;
    return listener;
}

// Makes the two array types known to Qt's meta-type system by name. The static's initialiser runs
// once per process, so both the constructor and TaSetPropertyListProperties can call this freely.
void RegisterPropertyListTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<CTaArray<CTaReflectionInformation>>("CTaArray<CTaReflectionInformation>");
        qRegisterMetaType<CTaArray<void*>>("CTaArray<void*>");
        return true;
    }();
    (void)registered;
}

QString PropertyRowName(const R& info)
{
    return QString::fromUtf8(info.GetIdentifier().DebugString().GetText());
}

TTaString<char> PropertyListLocalText(const QString& text)
{
    return TTaString<char>(text.toUtf8().constData());
}

// The resource manager a resource property lists: its sub-type names one that
// holds at least one resource; null otherwise.
CTaVoidResourceManager* PropertyResourceManager(const R& info)
{
    if (info.GetSubType().IsNull())
        return nullptr;
    CTaVoidResourceManager* manager = CTaResourceManagerManager::GetInstance()->FindManager(info.GetSubType());
    if (!manager)
        return nullptr;
    // A manager without resources counts as none. CreateRow then adds no row, and UpdateRow and
    // WriteRow, which ask again on each call, leave the property alone if the manager has emptied
    // since.
    CTaArray<CTaIdentifier> identifiers;
    manager->GetIdentifierArray(identifiers);
    return identifiers.IsEmpty() ? nullptr : manager;
}

// The pooled-object manager of an object property, as the combo decides it:
// under the sub-type "all" the manager of the object the combo names in the
// top pool, otherwise the manager of the sub-type. Null when none, or when it
// has no object in the top pool. namedOnly: under "all", a combo naming no
// object decides nothing (no fallback to the sub-type).
CTaPooledObjectManager* PropertyObjectManager(const R& info, QTaPropertyListComboBoxWidget* combo, bool namedOnly)
{
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    const CTaIdentifier& top = registry->GetTopPoolIdentifier();
    CTaPooledObjectManager* manager = nullptr;
    const QString text = combo->currentText();
    const bool all = info.GetSubType() == CTaIdentifier("all");
    if (!text.isEmpty() && !combo->IsUndefined() && all)
    {
        const CTaIdentifier name(text.toUtf8().constData());
        // The search ends at the first manager holding the name in the top pool, so if two
        // managers hold it, the lower index wins.
        for (int32_t i = 0; i < registry->GetManagerCount() && !manager; ++i)
            if (registry->GetManager(i)->FindObject(top, name))
                manager = registry->GetManager(i);
        if (!manager && namedOnly)
            return nullptr;
    }
    if (!manager && !info.GetSubType().IsNull())
        manager = registry->FindManagerByObjectType(info.GetSubType());
    if (!manager)
        return nullptr;
    const int32_t pool = manager->FindPoolIndex(top);
    return pool >= 0 && manager->GetObjectCount(pool) > 0 ? manager : nullptr;
}

// Shows the agreed name, or the blank entry while the objects disagree.
void PropertyShowComboValue(QTaPropertyListComboBoxWidget* combo, bool equal, const char* name)
{
    if (equal)
    {
        if (combo->count() > 0 && combo->itemText(0).isEmpty())
            combo->removeItem(0);
        // A null name, as for an enum property without a table, leaves the combo's current entry
        // selected.
        if (name)
            combo->SetValue(TTaString<char>(name));
        combo->SetUndefined(false);
    }
    else
    {
        // An empty combo is tested separately because itemText(0) is empty there too and would
        // pass for the blank entry. The text test keeps repeated updates from stacking blanks: a
        // second disagreeing update inserts nothing.
        if (combo->count() == 0 || !combo->itemText(0).isEmpty())
            combo->insertItem(0, QString());
        combo->setCurrentIndex(0);
        combo->SetUndefined(true);
    }
    // Comes after the entries and the selection have been changed, because WriteRow later asks the
    // combo whether it changed since the fill.
    combo->MarkFilled();
}

// The components of a vector-like value.
int PropertyCopyComponents(float out[4], std::initializer_list<float> values)
{
    int n = 0;
    for (float value : values)
        out[n++] = value;
    return n;
}

// Flattens the vector-like types so that callers can work on components by index. Any other type
// returns 0 and leaves out untouched, so callers zero their arrays first.
int PropertyValueComponents(const R& info, const void* object, float out[4])
{
    switch (info.GetType())
    {
    case R::e_vector2:
    {
        const CTaVector2& v = info.GetValueVector2(object);
        return PropertyCopyComponents(out, {v.x, v.y});
    }
    case R::e_vector3:
    {
        const CTaVector3& v = info.GetValueVector3(object);
        return PropertyCopyComponents(out, {v.x, v.y, v.z});
    }
    case R::e_vector4:
    {
        const CTaVector4& v = info.GetValueVector4(object);
        return PropertyCopyComponents(out, {v.x, v.y, v.z, v.w});
    }
    case R::e_euler:
    {
        const CTaEulerAngles& v = info.GetValueEulerAngles(object);
        return PropertyCopyComponents(out, {v.x, v.y, v.z});
    }
    default: return 0;
    }
}

// Recovers the type of an untyped pointer by finding its address among the selected objects,
// instead of casting it blindly. The address compared is that of the CTaObject, and found is
// written only on success.
bool PropertyListSelectedObject(void* object, CTaObject** found)
{
    for (const auto& member : g_Selection.GetObjectList())
    {
        CTaObject* candidate = member.first ? member.first->GetAsObject() : nullptr;
        if (candidate && static_cast<void*>(candidate) == object)
        {
            *found = candidate;
            return true;
        }
    }
    return false;
}

// Null counts as not selected; without the first test, a selected handle whose GetAsObject gives
// null would match it.
bool PropertyListIsSelected(const CTaObject* object)
{
    if (!object)
        return false;
    for (const auto& member : g_Selection.GetObjectList())
        if (member.first && member.first->GetAsObject() == object)
            return true;
    return false;
}

// A path tangent handle edited through its position: the opposite handle of
// its control point is mirrored, or, when both handles are selected, the
// point becomes breakable.
void MirrorPathTangent(void* object, const CTaVector3& value)
{
    // An object outside the selection, or one that is not a tangent point, ends here, so WriteRow
    // can call this for any vector3 property.
    CTaObject* selected = nullptr;
    if (!PropertyListSelectedObject(object, &selected))
        return;
    if (selected->GetTypeIdentifier() != TAID::GetSingleton()->path_tangent_point)
        return;
    auto* tangent = static_cast<CTaPathTangentPoint*>(selected);
    CTaControlPoint* point = tangent->GetControlPoint();
    if (!point)
        return;
    // If the edited handle is the point's In, the opposite is its Out, otherwise its In. An edit
    // to (1, 2, 3) then sends (-1, -2, -3) to the opposite handle.
    CTaPathTangentPoint* opposite = point->GetIn() == tangent ? point->GetOut() : point->GetIn();
    if (!opposite)
        return;
    // When both handles are being edited, typing (1, 0, 0) gives both that same position, which a
    // mirrored pair cannot have. Mirroring here would also overwrite one handle's edit with the
    // other's.
    if (PropertyListIsSelected(opposite))
    {
        if (auto* pathPoint = dynamic_cast<CTaPathPoint*>(point))
            pathPoint->SetBreakable(true);
    }
    else
        opposite->SetRelativePosition(-value, true);
}
} // namespace

// Attaches the data to a Qt object as dynamic properties, so it can be fetched from that object
// alone. The names "Ri" and "Ptr" must match the two getters below. The object pointers are plain
// addresses and keep nothing alive.
void TaSetPropertyListProperties(QObject* target, const CTaArray<CTaReflectionInformation>& infos,
                                 const CTaArray<void*>& objects, const QVariant& item)
{
    RegisterPropertyListTypes();
    target->setProperty("Ri", QVariant::fromValue(infos));
    target->setProperty("Ptr", QVariant::fromValue(objects));
    target->setProperty("TreeWidgetItem", item);
}

// A property that was never set comes back as an invalid QVariant, which value() turns into an
// empty array, so an unprepared object behaves like a null target.
CTaArray<CTaReflectionInformation> TaGetPropertyListInfos(const QObject* target)
{
    return target ? target->property("Ri").value<CTaArray<CTaReflectionInformation>>()
                  : CTaArray<CTaReflectionInformation>();
}

CTaArray<void*> TaGetPropertyListObjects(const QObject* target)
{
    return target ? target->property("Ptr").value<CTaArray<void*>>() : CTaArray<void*>();
}

QTaPropertyList::QTaPropertyList(QWidget* parent) : QWidget(parent)
{
    RegisterPropertyListTypes();
}

// The generated Ui structure does not own the widgets it points to; they are children of this
// widget, and Qt deletes them with it.
QTaPropertyList::~QTaPropertyList()
{
    delete m_pUi;
}

void QTaPropertyList::SetChangeListener(TChangeListener listener)
{
    PropertyListChangeListener() = std::move(listener);
}

// Can be called again to change the parent or the callback. The interface is built the first time
// only, as a second setupUi would create another set of child widgets. A null callback is
// accepted.
void QTaPropertyList::Initialize(const TTaString<char>&, QWidget* parent, CTaPropertyListCallBackInterface* callback)
{
    setParent(parent);
    if (!m_pUi)
    {
        m_pUi = new Ui_propertyList;
        // setupUi also connects the on_propertyListTreeWidget_ slots by matching the tree's object
        // name, so renaming the widget or the slots would stop the expanded names from being
        // recorded.
        m_pUi->setupUi(this);
    }
    m_pCallBack = callback;
}

QTreeWidget* QTaPropertyList::GetTreeWidget() const
{
    return m_pUi ? m_pUi->propertyListTreeWidget : nullptr;
}

// With the bound flag down, UpdateValues, ApplyValues and ApplyValue return early, which matters
// because the user lists still hold carriers deleted by clear(). The current group is deleted as
// well and must be forgotten, or the next row would be added to it. The expanded names are kept,
// so a rebuilt tree opens the same rows.
void QTaPropertyList::Clear()
{
    m_bBound = false;
    m_pCurrentGroup = nullptr;
    if (m_pUi)
        m_pUi->propertyListTreeWidget->clear();
}

bool QTaPropertyList::IsExpandedName(const QString& name) const
{
    return m_aExpandedNames.Find(PropertyListLocalText(name)) >= 0;
}

// Creates an item of class Item under the current group or at the end of the
// tree; the group records it as its child.
template <class Item>
static Item* TaNewPropertyRow(QTreeWidget* tree, QTaPropertyListGroup* group)
{
    if (group)
    {
        // The cast on the null pointer selects the constructor taking a parent item rather than
        // the one taking a tree. AddPropertyChild then receives the parentless row.
        auto* item = new Item(static_cast<QTreeWidgetItem*>(nullptr));
        group->AddPropertyChild(item);
        return item;
    }
    return new Item(tree);
}

// Makes the new group current, so rows added later go under it until another group is added or
// Clear runs. Groups are created on the tree itself and therefore do not nest.
QTaPropertyListGroup* QTaPropertyList::AddGroup(const QString& name, const CTaArray<CTaReflectionInformation>& infos,
                                                const CTaArray<void*>& objects)
{
    if (!m_pUi)
        return nullptr;
    auto* group = new QTaPropertyListGroup(m_pUi->propertyListTreeWidget);
    group->Initialize(name, infos, objects);
    m_pCurrentGroup = group;
    m_pUi->propertyListTreeWidget->setExpandsOnDoubleClick(true);
    // Has to follow the creation in the tree, because QTreeWidgetItem ignores setExpanded while it
    // belongs to no view.
    group->setExpanded(IsExpandedName(name));
    return group;
}

// Common opening of the Add functions: returns null from the enclosing function while the
// interface is not built, otherwise declares the local variable row. It expands to several
// statements, so it must not follow an unbraced if.
#define TA_PROPERTY_ROW(Class)                                                                                  \
    if (!m_pUi)                                                                                                 \
        return nullptr;                                                                                         \
    auto* row = TaNewPropertyRow<Class>(m_pUi->propertyListTreeWidget, m_pCurrentGroup)

// Returns the check box inside the row, not the row itself, because UpdateRow and WriteRow cast a
// bool property's carrier to QTaPropertyListCheckBoxWidget. AddComboBox does the same with its
// combo.
void* QTaPropertyList::AddCheckBox(const QString& name, bool value, const CTaArray<CTaReflectionInformation>& infos,
                                   const CTaArray<void*>& objects)
{
    TA_PROPERTY_ROW(QTaPropertyListCheckBox);
    row->Initialize(this, name, value, infos, objects);
    // The name is read back from column 0, where the expand and collapse slots read it too, so
    // both sides use the same text.
    row->setExpanded(IsExpandedName(row->text(0)));
    return row->GetCheckBoxWidget();
}

void* QTaPropertyList::AddIntLineEdit(const QString& name, int value, int minimum, int maximum,
                                      const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects)
{
    TA_PROPERTY_ROW(QTaPropertyListIntLineEdit);
    row->Initialize(this, name, value, minimum, maximum, infos, objects);
    row->setExpanded(IsExpandedName(row->text(0)));
    return row;
}

void* QTaPropertyList::AddUIntLineEdit(const QString& name, uint32_t value,
                                       const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects)
{
    TA_PROPERTY_ROW(QTaPropertyListIntLineEdit);
    row->InitializeUnsigned(this, name, value, infos, objects);
    row->setExpanded(IsExpandedName(row->text(0)));
    return row;
}

void* QTaPropertyList::AddFloatLineEdit(const QString& name, float value, float minimum, float maximum,
                                        int precision, const CTaArray<CTaReflectionInformation>& infos,
                                        const CTaArray<void*>& objects)
{
    TA_PROPERTY_ROW(QTaPropertyListFloatLineEdit);
    row->Initialize(this, name, value, minimum, maximum, precision, infos, objects, -1);
    row->setExpanded(IsExpandedName(row->text(0)));
    return row;
}

void* QTaPropertyList::AddVector(const QString& name, int dimension, float minimum, float maximum, int precision,
                                 const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects,
                                 float x, float y, float z, float w)
{
    TA_PROPERTY_ROW(QTaPropertyListVector);
    row->Initialize(this, name, dimension, minimum, maximum, precision, infos, objects, x, y, z, w);
    row->setExpanded(IsExpandedName(row->text(0)));
    return row;
}

void* QTaPropertyList::AddColor(const QString& name, const CTaRGBA<float>& color,
                                const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects)
{
    TA_PROPERTY_ROW(QTaPropertyListColor);
    row->Initialize(this, name, color, infos, objects);
    row->setExpanded(IsExpandedName(row->text(0)));
    return row;
}

void* QTaPropertyList::AddComboBox(const QString& name, const TTaString<char>& value,
                                   const CTaArray<TTaString<char>>& entries,
                                   const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects)
{
    TA_PROPERTY_ROW(QTaPropertyListComboBox);
    row->Initialize(this, name, value, entries, infos, objects);
    row->setExpanded(IsExpandedName(row->text(0)));
    return row->GetComboBoxWidget();
}

// Entries are the DebugString texts of the identifiers. UpdateRow selects an entry by the same
// conversion and WriteRow builds an identifier from the text again, so the three must stay in
// step.
void* QTaPropertyList::AddIdentifierComboBox(const QString& name, const TTaString<char>& value,
                                             const CTaArray<CTaIdentifier>& identifiers,
                                             const CTaArray<CTaReflectionInformation>& infos,
                                             const CTaArray<void*>& objects)
{
    CTaArray<TTaString<char>> entries;
    for (const CTaIdentifier& identifier : identifiers)
        entries.Add(identifier.DebugString());
    return AddComboBox(name, value, entries, infos, objects);
}

// For strings that are shown but not edited: WriteRow has no case for e_string or e_wstring, so
// this row is not written back.
void* QTaPropertyList::AddStringLabel(const QString& name, const TTaString<char>& value,
                                      const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects)
{
    TA_PROPERTY_ROW(QTaPropertyListStringLabel);
    row->Initialize(this, name, value, infos, objects);
    row->setExpanded(IsExpandedName(row->text(0)));
    return row;
}

void* QTaPropertyList::AddStringLineEdit(const QString& name, const TTaString<char>& value,
                                         const CTaArray<CTaReflectionInformation>& infos,
                                         const CTaArray<void*>& objects)
{
    TA_PROPERTY_ROW(QTaPropertyListStringLineEdit);
    row->Initialize(this, name, value, infos, objects);
    row->setExpanded(IsExpandedName(row->text(0)));
    return row;
}

#undef TA_PROPERTY_ROW

// Creates the row with neutral values that stand until UpdateValues runs. infos must not be empty,
// which BindObjects ensures by counting p over the first object's properties. A null result means
// that there is nothing to fill or write for this property.
void* QTaPropertyList::CreateRow(int32_t p, const CTaArray<CTaReflectionInformation>& infos)
{
    const R& info = infos[0];
    const QString name = PropertyRowName(info);
    const TTaString<char> none;
    switch (info.GetType())
    {
    // A title creates a group yet returns null, since it carries no value; the rows that follow go
    // under it.
    case R::e_title: AddGroup(name, infos, m_aObjects); return nullptr;
    case R::e_bool: return AddCheckBox(name, false, infos, m_aObjects);
    case R::e_int: return AddIntLineEdit(name, 0, 0, 0, infos, m_aObjects);
    case R::e_uint: return AddUIntLineEdit(name, 0, infos, m_aObjects);
    case R::e_float: return AddFloatLineEdit(name, 0.0f, 0.0f, 0.0f, 4, infos, m_aObjects);
    case R::e_color: return AddColor(name, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), infos, m_aObjects);
    case R::e_vector2: return AddVector(name, 2, 0.0f, 0.0f, 4, infos, m_aObjects, 0, 0, 0, 0);
    case R::e_vector3:
    case R::e_euler: return AddVector(name, 3, 0.0f, 0.0f, 4, infos, m_aObjects, 0, 0, 0, 0);
    case R::e_vector4: return AddVector(name, 4, 0.0f, 0.0f, 4, infos, m_aObjects, 0, 0, 0, 0);
    case R::e_enum:
    {
        // Entries keep the order of the first object's table, and a pair with a null name becomes
        // an empty text.
        CTaArray<TTaString<char>> entries;
        if (const STaEnum::SEntry* table = info.GetEnumReflexionInformation())
            for (const STaEnum::SPair& pair : *table)
                entries.Add(TTaString<char>(pair.name ? pair.name : ""));
        return AddComboBox(name, none, entries, infos, m_aObjects);
    }
    case R::e_string:
    case R::e_wstring: return AddStringLabel(name, none, infos, m_aObjects);
    case R::e_string_editable:
    case R::e_wstring_editable: return AddStringLineEdit(name, none, infos, m_aObjects);
    case R::e_resource:
    {
        CTaVoidResourceManager* manager = PropertyResourceManager(info);
        if (!manager)
            return nullptr;
        CTaArray<CTaIdentifier> identifiers;
        manager->GetIdentifierArray(identifiers);
        return AddIdentifierComboBox(name, none, identifiers, infos, m_aObjects);
    }
    case R::e_object:
    {
        CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
        // With a null sub-type, or one that has no manager, the combo offers the identifiers of
        // the whole registry instead.
        CTaPooledObjectManager* manager =
            info.GetSubType().IsNull() ? nullptr : registry->FindManagerByObjectType(info.GetSubType());
        const CTaArray<CTaIdentifier> identifiers =
            manager ? manager->GetObjectIdentifierArray() : registry->GetAllObjectIdentifierArray();
        return AddIdentifierComboBox(name, none, identifiers, infos, m_aObjects);
    }
    default: (void)p; return nullptr;
    }
}

// infos[i] describes objects[i], and the first object decides the number and type of the rows. The
// others are matched purely by position, so index p must mean the same property in all of them.
// Rows already in the tree are not removed, so call Clear before rebinding.
void QTaPropertyList::BindObjects(const CTaArray<CTaArray<CTaReflectionInformation>>& infos, CTaArray<void*> objects)
{
    if (infos.IsEmpty() || !m_pUi)
        return;
    m_aInfos = infos;
    m_aObjects = objects;
    const int32_t count = m_aInfos[0].GetCount();
    for (int32_t p = 0; p < count; ++p)
    {
        // With property counts of 5 and 3, rows 0 to 2 get two entries each, while rows 3 and 4
        // get one.
        CTaArray<CTaReflectionInformation> rowInfos;
        for (int32_t i = 0; i < m_aInfos.GetCount(); ++i)
            if (p < m_aInfos[i].GetCount())
                rowInfos.Add(m_aInfos[i][p]);
        void* carrier = CreateRow(p, rowInfos);
        if (!carrier)
            continue;
        for (int32_t i = 0; i < m_aInfos.GetCount(); ++i)
        {
            if (p >= m_aInfos[i].GetCount())
                continue;
            // Emptying the list first leaves exactly one carrier, at index 0, where UpdateRow and
            // ApplyValues look for it.
            CTaArray<void*>& link = m_aInfos[i][p].GetUserList1();
            link.SetCount(0);
            link.Add(carrier);
        }
    }
    m_bBound = true;
    m_pUi->propertyListTreeWidget->resizeColumnToContents(0);
}

void QTaPropertyList::UpdateValues()
{
    if (!m_bBound || m_aInfos.IsEmpty())
        return;
    for (int32_t p = 0; p < m_aInfos[0].GetCount(); ++p)
        UpdateRow(p);
}

void QTaPropertyList::UpdateRow(int32_t p)
{
    R& first = m_aInfos[0][p];
    if (first.GetUserList1().IsEmpty() || m_aObjects.IsEmpty())
        return;
    void* carrier = first.GetUserList1()[0];
    const void* object0 = m_aObjects[0];
    // Object i is read through its own information (the classes may differ).
    const int32_t count = std::min(m_aObjects.GetCount(), m_aInfos.GetCount());
    auto info = [&](int32_t i) -> const R* { return p < m_aInfos[i].GetCount() ? &m_aInfos[i][p] : nullptr; };
    // Compares the other objects with the first and stops at a difference: 5, 5, 7 gives false at
    // i = 2. Objects lacking property p are passed over, and a single object always agrees. The
    // comparison is exact, so floats of 1.0 and 1.00001 disagree.
    auto allEqual = [&](auto read) {
        const auto v0 = read(first, object0);
        for (int32_t i = 1; i < count; ++i)
            if (const R* r = info(i); r && !(read(*r, m_aObjects[i]) == v0))
                return false;
        return true;
    };
    // The casts below rely on CreateRow having returned that class for the same property type, so
    // the two switches must change together.
    switch (first.GetType())
    {
    case R::e_bool:
    {
        auto* box = static_cast<QTaPropertyListCheckBoxWidget*>(carrier);
        if (allEqual([](const R& r, const void* o) { return r.GetValueBool(o); }))
            box->setCheckState(first.GetValueBool(object0) ? Qt::Checked : Qt::Unchecked);
        else
        {
            // WriteRow refuses a partially checked or undefined box, so the objects keep their
            // differing values until the user picks one.
            box->setCheckState(Qt::PartiallyChecked);
            box->SetUndefined(true);
        }
        box->MarkFilled();
        break;
    }
    case R::e_int:
    case R::e_uint:
    case R::e_float:
    {
        auto* row = static_cast<QTaPropertyListLineEditRow*>(carrier);
        bool equal = false;
        switch (first.GetType())
        {
        case R::e_float: equal = allEqual([](const R& r, const void* o) { return r.GetValueFloat(o); }); break;
        case R::e_int: equal = allEqual([](const R& r, const void* o) { return r.GetValueInt(o); }); break;
        default: equal = allEqual([](const R& r, const void* o) { return r.GetValueUInt(o); }); break;
        }
        // Disagreement leaves the field undefined and empty, a combination WriteRow skips. Once it
        // holds text that can be pushed, that text may be written to all objects.
        row->SetUndefined(!equal);
        if (!equal)
            row->Clear();
        else if (first.GetType() == R::e_float)
            static_cast<QTaPropertyListFloatLineEdit*>(carrier)->SetValue(first.GetValueFloat(object0));
        else if (first.GetType() == R::e_int)
            static_cast<QTaPropertyListIntLineEdit*>(carrier)->SetValue(first.GetValueInt(object0));
        else
            static_cast<QTaPropertyListIntLineEdit*>(carrier)->SetValue(first.GetValueUInt(object0));
        row->MarkFilled();
        break;
    }
    case R::e_color:
    {
        auto* row = static_cast<QTaPropertyListColor*>(carrier);
        // Alpha is not compared: the first object's shows.
        if (allEqual([](const R& r, const void* o) {
                const CTaRGBA<float>& c = r.GetValueColor(o);
                return CTaVector3(c.r, c.g, c.b);
            }))
        {
            row->SetColor(first.GetValueColor(object0));
            row->SetUndefined(false);
        }
        else
        {
            // White is only a placeholder here, because WriteRow does not write an undefined
            // colour.
            row->SetUndefined(true);
            row->SetColor(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
        }
        row->UpdateValueText();
        row->MarkFilled();
        break;
    }
    case R::e_vector2:
    case R::e_vector3:
    case R::e_vector4:
    case R::e_euler:
    {
        auto* row = static_cast<QTaPropertyListVector*>(carrier);
        float v0[4] = {};
        const int n = PropertyValueComponents(first, object0, v0);
        for (int c = 0; c < n; ++c)
        {
            QTaPropertyListFloatLineEdit* field = row->Component(c);
            if (!field)
                continue;
            // Agreement is judged per component: (1, 2, 3) and (1, 5, 3) show 1 and 3 and leave y
            // empty.
            bool equal = true;
            for (int32_t i = 1; i < count && equal; ++i)
            {
                float vi[4] = {};
                // A value with another number of components is not compared, as its components
                // would not correspond to these.
                if (const R* r = info(i); r && PropertyValueComponents(*r, m_aObjects[i], vi) == n)
                    equal = vi[c] == v0[c];
            }
            field->SetUndefined(!equal);
            if (equal)
                field->SetValue(v0[c]);
            else
                field->Clear();
            // The fields are marked one by one because WriteRow asks them, not the row, whether
            // they changed.
            field->MarkFilled();
        }
        row->UpdateValueText();
        break;
    }
    case R::e_enum:
    {
        auto* combo = static_cast<QTaPropertyListComboBoxWidget*>(carrier);
        const bool equal = allEqual([](const R& r, const void* o) { return r.GetValueEnum(o); });
        const STaEnum::SEntry* table = first.GetEnumReflexionInformation();
        PropertyShowComboValue(combo, equal, table ? table->FindName(first.GetValueEnum(object0)) : nullptr);
        break;
    }
    case R::e_string:
    case R::e_string_editable:
    case R::e_wstring:
    case R::e_wstring_editable:
    {
        const bool wide = first.GetType() == R::e_wstring || first.GetType() == R::e_wstring_editable;
        const bool equal = wide ? allEqual([](const R& r, const void* o) { return r.GetValueWString(o); })
                                : allEqual([](const R& r, const void* o) { return r.GetValueString(o); });
        // Labels leave the case without being marked as filled, since they are not written back.
        if (first.GetType() == R::e_string || first.GetType() == R::e_wstring)
        {
            auto* label = static_cast<QTaPropertyListStringLabel*>(carrier);
            if (!equal)
                label->Clear();
            else if (wide)
                label->SetValue(first.GetValueWString(object0));
            else
                label->SetValue(first.GetValueString(object0));
            break;
        }
        auto* field = static_cast<QTaPropertyListStringLineEdit*>(carrier);
        field->SetUndefined(!equal);
        if (!equal)
            field->Clear();
        else if (wide)
            field->SetValue(first.GetValueWString(object0));
        else
            field->SetValue(first.GetValueString(object0));
        field->MarkFilled();
        break;
    }
    case R::e_resource:
    {
        auto* combo = static_cast<QTaPropertyListComboBoxWidget*>(carrier);
        CTaResource* v0 = first.GetValueResource(object0);
        if (!PropertyResourceManager(first) || !v0)
            break;
        const TTaString<char> name = v0->GetIdentifier().DebugString();
        // Pointers are compared here, so two different resources with the same name count as a
        // disagreement.
        PropertyShowComboValue(combo, allEqual([](const R& r, const void* o) { return r.GetValueResource(o); }),
                       name.GetText());
        break;
    }
    case R::e_object:
    {
        auto* combo = static_cast<QTaPropertyListComboBoxWidget*>(carrier);
        CTaManaged* v0 = first.GetValueObject(object0);
        // Passing false allows the fallback to the sub-type, because the combo's text may not yet
        // name the object about to be shown.
        if (!PropertyObjectManager(first, combo, false) || !v0)
            break;
        const TTaString<char> name = v0->GetIdentifier().DebugString();
        PropertyShowComboValue(combo, allEqual([](const R& r, const void* o) { return r.GetValueObject(o); }),
                       name.GetText());
        break;
    }
    default: break;
    }
}

void QTaPropertyList::ApplyValues()
{
    if (!m_bBound || m_aObjects.IsEmpty() || m_aInfos.IsEmpty())
        return;
    for (int32_t p = 0; p < m_aInfos[0].GetCount(); ++p)
    {
        if (m_aInfos[0][p].GetUserList1().IsEmpty())
            continue;
        CTaArray<CTaReflectionInformation> infos;
        for (int32_t i = 0; i < m_aInfos.GetCount() && i < m_aObjects.GetCount(); ++i)
            if (p < m_aInfos[i].GetCount())
                infos.Add(m_aInfos[i][p]);
        // WriteRow pairs infos[i] with m_aObjects[i], so a gap would shift the pairs: if the
        // second of three objects lacked property p, the third one's entry would be used on the
        // second object. Such a property is therefore not written at all.
        if (infos.GetCount() != std::min(m_aInfos.GetCount(), m_aObjects.GetCount()))
            continue;
        WriteRow(infos, m_aInfos[0][p].GetUserList1()[0], true);
    }
}

// Writes a single row, passing false so that it is not held back for being unchanged; WriteRow's
// other refusals still hold. The carrier must be the one CreateRow returned for this property.
void QTaPropertyList::ApplyValue(CTaArray<CTaReflectionInformation>& infos, CTaArray<void*> objects, void* carrier)
{
    if (!m_bBound || infos.IsEmpty() || infos.GetCount() != objects.GetCount() || !carrier)
        return;
    WriteRow(infos, carrier, false);
}

// Pushes one row into the bound objects. The first entry's type decides how the carrier is cast,
// so the carrier must belong to that property. With onlyChanged set, rows untouched since the last
// fill are left out.
void QTaPropertyList::WriteRow(const CTaArray<CTaReflectionInformation>& infos, void* carrier, bool onlyChanged)
{
    const int32_t count = std::min(infos.GetCount(), m_aObjects.GetCount());
    const R& first = infos[0];
    switch (first.GetType())
    {
    case R::e_bool:
    {
        auto* box = static_cast<QTaPropertyListCheckBoxWidget*>(carrier);
        if (box->checkState() == Qt::PartiallyChecked || box->IsUndefined() ||
            (onlyChanged && !box->IsChangedSinceFill()))
            return;
        for (int32_t i = 0; i < count; ++i)
            infos[i].SetValueBool(m_aObjects[i], box->checkState() == Qt::Checked);
        return;
    }
    case R::e_int:
    case R::e_uint:
    case R::e_float:
    case R::e_string_editable:
    case R::e_wstring_editable:
    {
        // A text that does not parse (or an emptied field) leaves every
        // object's own value.
        auto* row = static_cast<QTaPropertyListLineEditRow*>(carrier);
        // An undefined row that holds valid text is let through, so typing over a disagreement
        // gives all objects the new value.
        if ((onlyChanged && !row->IsChangedSinceFill()) || (row->IsUndefined() && row->IsEmpty()) ||
            !row->IsPushable())
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            void* object = m_aObjects[i];
            // The first entry's type selects the setter for all objects, so they must share it.
            // The default case stands for e_wstring_editable, the one type of this group not
            // named.
            switch (first.GetType())
            {
            // The int row's value lies in the member type's range.
            case R::e_int:
                infos[i].SetValueInt(object,
                                     static_cast<int32_t>(static_cast<QTaPropertyListIntLineEdit*>(row)->GetValue()));
                break;
            case R::e_uint:
                infos[i].SetValueUInt(object,
                                      static_cast<uint32_t>(static_cast<QTaPropertyListIntLineEdit*>(row)->GetValue()));
                break;
            case R::e_float:
                infos[i].SetValueFloat(object, static_cast<QTaPropertyListFloatLineEdit*>(row)->GetValue());
                break;
            case R::e_string_editable:
                infos[i].SetValueString(object, static_cast<QTaPropertyListStringLineEdit*>(row)->GetValue());
                break;
            default:
                infos[i].SetValueWString(object,
                                         static_cast<QTaPropertyListStringLineEdit*>(row)->GetValueAsWString());
                break;
            }
        }
        return;
    }
    case R::e_color:
    {
        auto* row = static_cast<QTaPropertyListColor*>(carrier);
        if (row->IsUndefined() || (onlyChanged && !row->IsChangedSinceFill()))
            return;
        for (int32_t i = 0; i < count; ++i)
            infos[i].SetValueColor(m_aObjects[i], row->GetColor());
        return;
    }
    case R::e_vector2:
    case R::e_vector3:
    case R::e_vector4:
    case R::e_euler:
    {
        auto* row = static_cast<QTaPropertyListVector*>(carrier);
        for (int32_t i = 0; i < count; ++i)
        {
            void* object = m_aObjects[i];
            float v[4] = {};
            // Starting from the object's present value preserves the unedited components. With
            // objects at (1, 2, 3) and (4, 5, 6) and 9 typed for y, the results are (1, 9, 3) and
            // (4, 9, 6).
            const int n = PropertyValueComponents(infos[i], object, v);
            if (n != row->GetDimension())
                continue;
            // A component field left alone, undefined and empty, or not
            // parsing leaves the object's own component.
            bool any = false;
            for (int c = 0; c < n; ++c)
            {
                QTaPropertyListFloatLineEdit* field = row->Component(c);
                if (!field || !field->IsChangedSinceFill() || !field->IsPushable())
                    continue;
                v[c] = field->GetValue();
                any = true;
            }
            // When onlyChanged is false, the setter runs even if no field was edited, and the
            // object gets its own value back.
            if (!any && onlyChanged)
                continue;
            // Here the object's own type decides: a vector3 and an euler both have three
            // components and pass the dimension test, but they need different setters.
            switch (infos[i].GetType())
            {
            case R::e_vector2: infos[i].SetValueVector2(object, CTaVector2(v[0], v[1])); break;
            case R::e_vector3:
                MirrorPathTangent(object, CTaVector3(v[0], v[1], v[2]));
                infos[i].SetValueVector3(object, CTaVector3(v[0], v[1], v[2]));
                break;
            case R::e_vector4: infos[i].SetValueVector4(object, CTaVector4(v[0], v[1], v[2], v[3])); break;
            default: infos[i].SetValueEulerAngles(object, CTaEulerAngles(v[0], v[1], v[2])); break;
            }
        }
        return;
    }
    case R::e_enum:
    {
        auto* combo = static_cast<QTaPropertyListComboBoxWidget*>(carrier);
        const QString text = combo->currentText();
        if (text.isEmpty() || combo->IsUndefined() || (onlyChanged && !combo->IsChangedSinceFill()))
            return;
        const QByteArray name = text.toUtf8();
        for (int32_t i = 0; i < count; ++i)
        {
            // The name is looked up in each object's own table, since two classes may number the
            // same name differently. Without a table the -1 stays in place.
            int32_t value = -1;
            if (const STaEnum::SEntry* table = infos[i].GetEnumReflexionInformation())
                table->FindValue(name.constData(), value);
            infos[i].SetValueEnum(m_aObjects[i], value);
        }
        return;
    }
    case R::e_resource:
    {
        auto* combo = static_cast<QTaPropertyListComboBoxWidget*>(carrier);
        CTaVoidResourceManager* manager = PropertyResourceManager(first);
        const QString text = combo->currentText();
        if (!manager || text.isEmpty() || combo->IsUndefined() || (onlyChanged && !combo->IsChangedSinceFill()))
            return;
        const CTaIdentifier name(text.toUtf8().constData());
        // The sub-type "all" searches through the registry, any other through its own manager. One
        // lookup serves all objects, so they end up pointing at the same resource.
        CTaResource* resource = first.GetSubType() == CTaIdentifier("all")
                                    ? CTaResourceManagerManager::GetInstance()->FindResourceA(name)
                                    : manager->FindVoidObject(name);
        for (int32_t i = 0; i < count; ++i)
            infos[i].SetValueResource(m_aObjects[i], resource);
        return;
    }
    case R::e_object:
    {
        auto* combo = static_cast<QTaPropertyListComboBoxWidget*>(carrier);
        const QString text = combo->currentText();
        if (text.isEmpty() || combo->IsUndefined() || (onlyChanged && !combo->IsChangedSinceFill()))
            return;
        // Passing true ends the write when, under "all", no manager holds the chosen name in the
        // top pool, instead of trying an unrelated manager.
        CTaPooledObjectManager* manager = PropertyObjectManager(first, combo, true);
        if (!manager)
            return;
        CTaManaged* object = manager->FindObject(CTaPooledObjectManagerManager::GetInstance()->GetTopPoolIdentifier(),
                                                 CTaIdentifier(text.toUtf8().constData()));
        for (int32_t i = 0; i < count; ++i)
            infos[i].SetValueObject(m_aObjects[i], object);
        return;
    }
    default: return;
    }
}

void QTaPropertyList::BeginEdit(QObject* editor)
{
    if (m_pCallBack)
        m_pCallBack->OnPropertyEditStarted(editor);
}

// Writes no values; it reports an edit in a fixed order: extensions manager, listener, callback.
// The first two are left out when nothing changed or nothing is selected, while the callback hears
// of the end in either case, matching BeginEdit.
void QTaPropertyList::EndEdit(QObject* editor, bool changed, CTaArray<void*>& objects,
                              CTaArray<CTaReflectionInformation>& infos)
{
    if (changed && !g_Selection.IsEmpty())
    {
        CTaPickableObject* firstHandle = g_Selection.GetPickedObject(0);
        void* first = firstHandle ? static_cast<void*>(firstHandle->GetAsObject()) : nullptr;
        // True when the first selected object is among the edited ones; a first handle that has no
        // object gives false.
        const bool flag = first && objects.Find(first) >= 0;
        CTaExtensionsManager::GetInstance()->OnChangeProperties(objects, infos, flag);
        if (PropertyListChangeListener())
            PropertyListChangeListener()(objects, infos, flag);
    }
    if (m_pCallBack)
        m_pCallBack->OnPropertyEditFinished(editor, changed);
}

// Remembers the name so that rows rebuilt after Clear open again. Restoring a row expands it and
// can lead back here, where the Find test prevents a duplicate entry.
void QTaPropertyList::on_propertyListTreeWidget_itemExpanded(QTreeWidgetItem* pItem)
{
    const TTaString<char> name = PropertyListLocalText(pItem->text(0));
    if (name.GetLength() > 0 && m_aExpandedNames.Find(name) < 0)
        m_aExpandedNames.Add(name);
}

// Forgets the name, so the row stays closed at the next build. Rows are known by name alone, so
// others with the same name will stay closed too.
void QTaPropertyList::on_propertyListTreeWidget_itemCollapsed(QTreeWidgetItem* pItem)
{
    m_aExpandedNames.Remove(PropertyListLocalText(pItem->text(0)));
}
