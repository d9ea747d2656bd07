// A plain structure published with one record of every value type, the
// owner's callback recording the edit protocol, and a property list bound to
// such structures.
#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QTreeWidget>

#include <functional>

#include <string>
#include <vector>

#include "core/TaArray.h"
#include "core/TaEnum.h"
#include "core/TaReflectionInformation.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix22.h"
#include "math/TaMatrix33.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"
#include "properties/QTaPropertyList.h"
#include "properties/QTaPropertyListItems.h"

namespace ta_property_test
{

using R = CTaReflectionInformation;

// Binds property lists to plain structures, so that a test can edit through the widgets and read
// the result straight from memory. Record turns a value type into a reflection record holding the
// byte offset of the matching member, and SBoundList gives the same records to every object, binds
// them to a QTaPropertyList and refreshes its rows. The list reports edits to the CRecordingOwner
// beside it, which logs them and passes them on to optional hooks. The list writes through the
// object pointers it was given, so the structures must outlive the binding.
struct SAllTypes
{
    bool b = false;
    int32_t i = 0;
    uint32_t u = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0.0f;
    CTaRGBA<float> color{0.0f, 0.0f, 0.0f, 0.0f};
    CTaVector2 v2;
    CTaVector3 v3;
    CTaVector4 v4;
    CTaMatrix22 m22;
    CTaMatrix33 m33;
    CTaMatrix44 m44;
    CTaEulerAngles euler;
    int32_t choice = 0;
    TTaString<char> label;
    TTaString<char> text;
    TTaString<wchar_t> wideLabel;
    TTaString<wchar_t> wideText;
    void* resource = nullptr;
    void* object = nullptr;
    int32_t spare = 0;
};

inline const STaEnum::SEntry* ChoiceTable()
{
    // Static because the records carry its address and the lists read it after this call has
    // returned; the lambda fills it once, on first use.
    static const STaEnum::SEntry table = [] {
        STaEnum::SEntry t;
        t.AddPair(0, "Zero");
        t.AddPair(1, "One");
        t.AddPair(2, "Two");
        return t;
    }();
    return &table;
}

// The record of value type `type` in SAllTypes (types without a member of
// their own read `spare`), named `name`.
inline R Record(int type, const char* name)
{
    // Used for measuring only: the distance from its start to a member is the same in every
    // SAllTypes, and none of its values are read.
    static SAllTypes p;
    const void* member = &p.spare;
    switch (type)
    {
    case R::e_bool: member = &p.b; break;
    case R::e_int: member = &p.i; break;
    case R::e_uint: member = &p.u; break;
    case R::e_int64: member = &p.i64; break;
    case R::e_uint64: member = &p.u64; break;
    case R::e_float: member = &p.f; break;
    case R::e_color: member = &p.color; break;
    case R::e_vector2: member = &p.v2; break;
    case R::e_vector3: member = &p.v3; break;
    case R::e_vector4: member = &p.v4; break;
    case R::e_matrix22: member = &p.m22; break;
    case R::e_matrix33: member = &p.m33; break;
    case R::e_matrix44: member = &p.m44; break;
    case R::e_euler: member = &p.euler; break;
    case R::e_enum: member = &p.choice; break;
    case R::e_string: member = &p.label; break;
    case R::e_string_editable: member = &p.text; break;
    case R::e_wstring: member = &p.wideLabel; break;
    case R::e_wstring_editable: member = &p.wideText; break;
    case R::e_resource: member = &p.resource; break;
    case R::e_object: member = &p.object; break;
    default: break;
    }
    // The distance in bytes from the structure's start to the member. `b` is the first member, so
    // an e_bool record gets 0.
    const int32_t at = static_cast<int32_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(&p));
    // An enumeration goes through another constructor, which takes no type but the table of
    // entries its combo box offers.
    if (type == R::e_enum)
        return R(CTaIdentifier(name), at, nullptr, nullptr, nullptr, ChoiceTable(), nullptr, nullptr);
    return R(CTaIdentifier(name), static_cast<R::EType>(type), at, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Records the callbacks as "start <object name>" and "end <object name> <0|1>".
class CRecordingOwner : public CTaPropertyListCallBackInterface
{
public:
    void OnPropertyEditStarted(QObject* editor) override
    {
        log.push_back("start " + editor->objectName().toStdString());
        if (onStart)
            onStart(editor);
    }
    void OnPropertyEditReserved(QObject*) override { log.push_back("reserved"); }
    void OnPropertyEditFinished(QObject* editor, bool changed) override
    {
        // An editor without an object name leaves two blanks in a row, as in "end  1".
        log.push_back("end " + editor->objectName().toStdString() + (changed ? " 1" : " 0"));
        if (onEnd)
            onEnd(editor, changed);
    }
    std::vector<std::string> log;
    // Optional hooks, skipped while empty. Each runs after its callback has been logged.
    std::function<void(QObject*)> onStart;
    std::function<void(QObject*, bool)> onEnd;
};

// A list bound to the objects, each published with the same records.
struct SBoundList
{
    SBoundList(const std::vector<R>& records, const std::vector<SAllTypes*>& objects)
    {
        // The list gets the owner's address before anything is bound, so the first edit is already
        // recorded.
        list.Initialize("test", nullptr, &owner);
        Bind(records, objects);
    }
    // Can be called again after a Clear. Both arrays grow in step, so entry i of `infos` and entry
    // i of `pointers` belong to the same object.
    void Bind(const std::vector<R>& records, const std::vector<SAllTypes*>& objects)
    {
        CTaArray<CTaArray<R>> infos;
        CTaArray<void*> pointers;
        for (SAllTypes* object : objects)
        {
            CTaArray<R> one;
            for (const R& record : records)
                one.Add(record);
            infos.Add(one);
            pointers.Add(object);
        }
        list.BindObjects(infos, pointers);
        // Fills the rows from the objects at once; the tests read the shown texts right after
        // binding.
        list.UpdateValues();
    }
    // The value carrier of property p.
    template <class T>
    T* Carrier(int p)
    {
        // Reads the link in the first object's copy of the record. It is a void*, so the cast
        // checks nothing: T must fit the row, and p must not be a group header or a type without a
        // row, whose user list is empty.
        return static_cast<T*>(list.GetReflectionInformationArrays()[0][p].GetUserList1()[0]);
    }
    QTreeWidget* Tree() { return list.GetTreeWidget(); }

    // Declared before the list, so it is destroyed after it and the list's pointer to it stays
    // valid.
    CRecordingOwner owner;
    QTaPropertyList list;
};

// Sends a focus event of that type (FocusIn, FocusOut) to the widget.
inline void SendFocusEvent(QObject* target, QEvent::Type type)
{
    QFocusEvent event(type, Qt::OtherFocusReason);
    QApplication::sendEvent(target, &event);
}

} // namespace ta_property_test
