// Reflection informations for data-set values: their types, their
// enumeration tables, and an int value read, written, undone and redone in
// place through the instance.
#include <gtest/gtest.h>

#include <QMainWindow>

#include <string>
#include <vector>

#include "TaEditorActionTestSupport.h"
#include "core/TaReflectionInformation.h"
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"
#include "scene/TaObject.h"
#include "shell/QTaEditorGuiManager.h"
#include "undo/TaEditorActionManager.h"
#include "undo/TaEditorActionSetProperty.h"

namespace
{

using R = CTaReflectionInformation;

// Copies the braced names, in order, into the array type that the enumeration constructor of
// CTaData is given here. The order matters: a name's position becomes its number, so {"low",
// "high"} gives low 0 and high 1.
CTaArray<TTaString<char>> Choices(std::initializer_list<const char*> names)
{
    CTaArray<TTaString<char>> choices;
    for (const char* name : names)
        choices.Add(name);
    return choices;
}

// Puts one value of each type into a single instance and looks the values up by name. The list of
// resources has no row in the table, because it yields no information; it is fetched further down
// as the last value, so a new value has to be added before it.
TEST(DataSetPropertyInformation, EachValueTypeGetsItsInformation)
{
    CTaDataSetInstance instance("settings");
    CTaArray<CTaData>& values = instance.GetDatas();
    values.Add(CTaData("int", 1));
    values.Add(CTaData("float", 1.5f));
    values.Add(CTaData("bool", true));
    values.Add(CTaData("string", TTaString<char>("a")));
    // A value built from text gets the plain string type, as the "string" row shows, so the
    // editable variant needs its type changed before it is added.
    CTaData editable("string_editable", TTaString<char>("b"));
    editable.SetType(CTaData::EType::e_type_string_editable);
    values.Add(editable);
    values.Add(CTaData("vector2", CTaVector2(1, 2)));
    values.Add(CTaData("vector3", CTaVector3(1, 2, 3)));
    values.Add(CTaData("vector4", CTaVector4(1, 2, 3, 4)));
    values.Add(CTaData("euler", CTaEulerAngles(1, 2, 3)));
    values.Add(CTaData("color", CTaRGBA<float>(1, 0, 0, 1)));
    values.Add(CTaData("enum", Choices({"low", "high"}), 1));
    values.Add(CTaData("object", CTaIdentifier("sphere")));
    // Built from an identifier, the value would count as an object, like "sphere" above; SetType
    // turns it into a resource while the identifier stays on as the subtype.
    CTaData resource("resource", CTaIdentifier("texture"));
    resource.SetType(CTaData::EType::e_type_resource);
    values.Add(resource);
    values.Add(CTaData("resources", CTaArray<CTaResource*>()));
    const struct
    {
        const char* name;
        R::EType type;
        const char* subType;
    } rows[] = {
        {"int", R::e_int, nullptr},
        {"float", R::e_float, nullptr},
        {"bool", R::e_bool, nullptr},
        {"string", R::e_string, nullptr},
        {"string_editable", R::e_string_editable, nullptr},
        {"vector2", R::e_vector2, nullptr},
        {"vector3", R::e_vector3, nullptr},
        {"vector4", R::e_vector4, nullptr},
        {"euler", R::e_euler, nullptr},
        {"color", R::e_color, nullptr},
        {"enum", R::e_enum, nullptr},
        {"object", R::e_object, "sphere"},
        {"resource", R::e_resource, "texture"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new array for each row, because the call appends to what it is given: with a shared
        // one the count would be 2 on the second row.
        CTaArray<R> informations;
        CTaArray<CTaDataSetInstance*> instances;
        instances.Add(&instance);
        CTaEditorActionSetPropertyFactory::GetDataSetReflectionInformationArray(instances, row.name, informations);
        ASSERT_EQ(informations.GetCount(), 1);
        EXPECT_EQ(informations[0].GetIdentifier(), CTaIdentifier(row.name));
        EXPECT_EQ(informations[0].GetType(), row.type);
        // Rows without an expected subtype hold nullptr, from which no identifier could be built
        // for the comparison.
        if (row.subType)
        {
            EXPECT_EQ(informations[0].GetSubType(), CTaIdentifier(row.subType));
        }
        EXPECT_EQ(informations[0].GetDefaultValue(), nullptr);
        EXPECT_EQ(informations[0].GetMinValue(), nullptr);
        EXPECT_EQ(informations[0].GetMaxValue(), nullptr);
    }
    // A resource list has none: the output stays as it was.
    R untouched("before", R::e_float, 4, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The information starts with recognisable contents (name "before", float, offset 4), so the
    // three checks below would show a partial overwrite as well as a full one.
    CTaEditorActionSetPropertyFactory::GetDataReflectionInformation(values[values.GetCount() - 1], &instance,
                                                                    untouched);
    EXPECT_EQ(untouched.GetIdentifier(), CTaIdentifier("before"));
    EXPECT_EQ(untouched.GetType(), R::e_float);
    EXPECT_EQ(untouched.GetValueOffset(), 4);
    // Reads go to the value itself.
    CTaArray<R> informations;
    CTaArray<CTaDataSetInstance*> instances;
    instances.Add(&instance);
    CTaEditorActionSetPropertyFactory::GetDataSetReflectionInformationArray(instances, "vector3", informations);
    EXPECT_EQ(informations[0].GetValueVector3(&instance).z, 3.0f);
    // The array still holds the "vector3" information, so this one lands at index 1.
    CTaEditorActionSetPropertyFactory::GetDataSetReflectionInformationArray(instances, "string_editable",
                                                                            informations);
    EXPECT_EQ(informations[1].GetValueString(&instance), "b");
}

// Three enumerations, two of them with the same choices: equal lists must share one table, and a
// different list must get its own numbering.
TEST(DataSetPropertyInformation, EnumerationTablesFollowTheChoices)
{
    CTaData first("first", Choices({"low", "high"}), 0);
    CTaData twin("twin", Choices({"low", "high"}), 1);
    CTaData other("other", Choices({"high", "low", "off"}), 2);
    CTaDataSetInstance instance;
    R a, b, c;
    CTaEditorActionSetPropertyFactory::GetDataReflectionInformation(first, &instance, a);
    CTaEditorActionSetPropertyFactory::GetDataReflectionInformation(twin, &instance, b);
    CTaEditorActionSetPropertyFactory::GetDataReflectionInformation(other, &instance, c);
    // Flattens a table into pairs that can be compared and printed. A null table gives an empty
    // list, so a missing table fails the comparison instead of being dereferenced.
    auto pairs = [](const R& information) {
        std::vector<std::pair<int32_t, std::string>> out;
        const STaEnum::SEntry* table = information.GetEnumReflexionInformation();
        for (int32_t i = 0; table && i < table->GetCount(); ++i)
            out.emplace_back((*table)[i].value, (*table)[i].name);
        return out;
    };
    using P = std::vector<std::pair<int32_t, std::string>>;
    EXPECT_EQ(pairs(a), (P{{0, "low"}, {1, "high"}}));
    EXPECT_EQ(pairs(c), (P{{0, "high"}, {1, "low"}, {2, "off"}}));
    // Compares addresses, not contents: first and twin are separate values with different current
    // choices (0 and 1), yet they share one table.
    EXPECT_EQ(a.GetEnumReflexionInformation(), b.GetEnumReflexionInformation());
    // The instance holds no values at all and still 1 is read, the choice twin was built with.
    EXPECT_EQ(b.GetValueEnum(&instance), 1);
    // The information records the value's own list of choices.
    ASSERT_EQ(a.GetUserList1().GetCount(), 1);
    // The address of the list inside first is what gets recorded, so first has to outlive the use
    // of this information.
    EXPECT_EQ(a.GetUserList1()[0], &first.GetEnumNames());
}

// Follows one value through 3, written to 7, undone to 3 and redone to 7, with the action recorded
// after the write.
TEST(DataSetPropertyInformation, AnIntValueIsEditedInPlaceAndUndone)
{
    QMainWindow window;
    ta_editor_test::AddUndoRedoActions(window);
    // The window is a local variable, so the GUI manager must let go of it again before the test
    // returns; the last line does that.
    QTaEditorGuiManager::GetInstance()->SetMainWindow(&window);
    CTaEditorActionManager* manager = CTaEditorActionManager::GetInstance();
    // The manager is a singleton, so steps left by an earlier test would still be on its stack.
    manager->ResetStackAction();
    CTaObject object("global", "holder");
    CTaDataSetInstance instance("settings");
    instance.GetDatas().Add(CTaData("lives", 3));
    CTaArray<R> informations;
    CTaArray<CTaDataSetInstance*> instances;
    instances.Add(&instance);
    CTaEditorActionSetPropertyFactory::GetDataSetReflectionInformationArray(instances, "lives", informations);
    ASSERT_EQ(informations.GetCount(), 1);
    EXPECT_EQ(informations[0].GetValueInt(&instance), 3);
    // Owners and objects are two lists: the value lives in the data-set instance, while the object
    // list names a scene object.
    CTaArray<void*> owners;
    owners.Add(&instance);
    CTaArray<CTaObject*> objects;
    objects.Add(&object);
    // Built while the value is still 3. Built after the write, it could not know the value that
    // the undo has to bring back.
    CTaEditorAction* action =
        CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(informations, owners, objects, nullptr);
    informations[0].SetValueInt(&instance, 7);
    EXPECT_EQ(instance.GetDatas()[0].GetValueInt(), 7);
    // The value is already 7, so the action is recorded without being carried out.
    manager->PushWithoutDo(action);
    manager->Undo();
    EXPECT_EQ(instance.GetDatas()[0].GetValueInt(), 3);
    manager->Redo();
    EXPECT_EQ(instance.GetDatas()[0].GetValueInt(), 7);
    // The recorded action refers to a value inside the local instance, so the stack is emptied
    // while that instance still exists.
    manager->ResetStackAction();
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
}

} // namespace
