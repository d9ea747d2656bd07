// Template lists: parameter and template records read from script trees,
// inclusions, lookup by name, the node forms written back, and the budget
// that stops runaway inclusion.
#include "tools/converters/TaTemplatesTestSupport.h"

#include "TaTemplates/TaTemplate.h"
#include "TaTemplates/TaTemplateBudget.h"
#include "TaTemplates/TaTemplateParameter.h"

#include "core/TaId.h"

#include <string>

namespace ta_template_list_test
{

using ta_templates_test::Dump;
using ta_templates_test::ParseXml;

// Reads a whole template list from XML text.
ETaTemplateListResult ReadList(const char* xml, CTaArray<CTaTemplate>& list, CTaTemplateBudget* budget = nullptr)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    EXPECT_TRUE(serializer.Parse(tree, xml));
    return tree.GetRootNode() ? TaReadTemplateList(*tree.GetRootNode(), list, budget) : e_template_list_not_loaded;
}

std::string Names(const CTaArray<STaTemplateParameter>& parameters)
{
    std::string text;
    for (const STaTemplateParameter& parameter : parameters)
        text += std::string(text.empty() ? "" : ",") + parameter.Name.GetText();
    return text;
}

TEST(TaTemplateParameterTest, ReadsSingleValuesAndLists)
{
    struct SCase
    {
        const char* Xml;
        int32_t Kind;
        std::vector<std::string> Values;
    };
    const SCase cases[] = {
        {"<parameter name='a' type='int' value='3'/>", STaTemplateParameter::e_kind_single, {"3"}},
        // A present but empty value is still a single value.
        {"<parameter name='a' type='int' value=''/>", STaTemplateParameter::e_kind_single, {""}},
        // No value and no children: an empty list.
        {"<parameter name='a' type='int'/>", STaTemplateParameter::e_kind_list, {}},
        // Children of any name give their "value"; one without gives the empty text.
        {"<parameter name='a' type='list'><parameter value='1'/><item value='2'/><x/></parameter>",
         STaTemplateParameter::e_kind_list,
         {"1", "2", ""}},
        // Attribute names are identifiers: letter case does not matter.
        {"<PARAMETER Name='a' TYPE='int' Value='7'/>", STaTemplateParameter::e_kind_single, {"7"}},
    };
    for (const SCase& entry : cases)
    {
        CTaScriptTree tree;
        ParseXml(tree, entry.Xml);
        STaTemplateParameter parameter;
        parameter.Read(*tree.GetRootNode());
        EXPECT_STREQ(parameter.Name, "a") << entry.Xml;
        EXPECT_EQ(parameter.Kind, entry.Kind) << entry.Xml;
        ASSERT_EQ(parameter.Values.GetCount(), static_cast<int32_t>(entry.Values.size())) << entry.Xml;
        for (size_t i = 0; i < entry.Values.size(); ++i)
            EXPECT_STREQ(parameter.Values[static_cast<int32_t>(i)], entry.Values[i].c_str()) << entry.Xml;
    }
}

TEST(TaTemplateParameterTest, WritesTheNodeForms)
{
    STaTemplateParameter single;
    single.Name = "speed";
    single.Type = "float";
    single.Values.Add("3");
    STaTemplateParameter list;
    list.Kind = STaTemplateParameter::e_kind_list;
    list.Name = "path";
    list.Type = "int";
    list.Values.Add("1");
    list.Values.Add("2");
    STaTemplateParameter empty;
    empty.Kind = STaTemplateParameter::e_kind_list;
    empty.Name = "none";
    empty.Type = "t";

    CTaScriptTreeNode parent(TAID::GetSingleton()->fsm);
    single.WriteTo(parent);
    list.WriteTo(parent);
    empty.WriteTo(parent);
    EXPECT_EQ(Dump(parent), "fsm[parameter(name=speed,type=float,value=3) "
                            "parameter(name=path,type=int)[parameter(value=1) parameter(value=2)] "
                            "parameter(name=none,type=t)]");
    parent.Empty();
}

TEST(TaTemplateTest, InclusionsComeInAtTheirPlace)
{
    CTaArray<CTaTemplate> list;
    ASSERT_EQ(ReadList("<template_list>"
                       "  <template name='bc'><parameter name='b' type='t' value='1'/>"
                       "      <parameter name='c' type='t' value='2'/><sub_object name='s1'/></template>"
                       "  <template name='all'><parameter name='a' type='t' value='0'/><sub_object name='s0'/>"
                       "      <template name='bc'/><parameter name='d' type='t' value='3'/></template>"
                       "  <ignored name='x'/>"
                       "</template_list>",
                       list),
              e_template_list_read);
    ASSERT_EQ(list.GetCount(), 2);
    const CTaTemplate* all = FindTemplate(list, "all");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Names(all->Parameters), "a,b,c,d");
    ASSERT_EQ(all->SubObjects.GetCount(), 2);
    EXPECT_STREQ(all->SubObjects[0].Name, "s0");
    EXPECT_STREQ(all->SubObjects[1].Name, "s1");
    // The included template is a copy: the list's record is unchanged.
    EXPECT_EQ(Names(list[0].Parameters), "b,c");
    EXPECT_EQ(list[0].SubObjects.GetCount(), 1);
}

TEST(TaTemplateTest, LookupsTakeTheLaterOfTwoNamesAndOnlyEarlierTemplates)
{
    CTaArray<CTaTemplate> list;
    ASSERT_EQ(ReadList("<template_list>"
                       "  <template name='t'><parameter name='first' type='t' value='1'/></template>"
                       "  <template name='uses_t'><template name='t'/></template>"
                       "  <template name='t'><parameter name='second' type='t' value='2'/></template>"
                       "  <template name='uses_t_again'><template name='t'/></template>"
                       "  <template name='early'><template name='late'/><template name='early'/></template>"
                       "  <template name='late'><parameter name='l' type='t' value='3'/></template>"
                       "</template_list>",
                       list),
              e_template_list_read);
    ASSERT_EQ(list.GetCount(), 6);
    EXPECT_EQ(FindTemplate(list, "t"), &list[2]);
    EXPECT_EQ(Names(FindTemplate(list, "uses_t")->Parameters), "first");
    EXPECT_EQ(Names(FindTemplate(list, "uses_t_again")->Parameters), "second");
    // A name defined later, and the template's own name, include nothing.
    EXPECT_TRUE(FindTemplate(list, "early")->Parameters.IsEmpty());
    // Names compare exactly.
    EXPECT_EQ(FindTemplate(list, "T"), nullptr);
    EXPECT_EQ(FindTemplate(list, "missing"), nullptr);
}

TEST(TaTemplateTest, NestedSubObjectsResolveInclusionsAndWriteBack)
{
    CTaArray<CTaTemplate> list;
    ASSERT_EQ(ReadList("<template_list>"
                       "  <template name='base'><parameter name='hp' type='int' value='10'/></template>"
                       "  <template name='t'>"
                       "    <sub_object name='outer'><parameter name='x' type='int' value='1'/>"
                       "      <sub_object name='inner'><template name='base'/></sub_object></sub_object>"
                       "  </template>"
                       "</template_list>",
                       list),
              e_template_list_read);
    const CTaTemplate* found = FindTemplate(list, "t");
    ASSERT_NE(found, nullptr);
    CTaScriptTreeNode parent(TAID::GetSingleton()->fsm);
    found->SubObjects[0].WriteSubObjectTo(parent);
    EXPECT_EQ(Dump(parent), "fsm[sub_object(name=outer)[parameter(name=x,type=int,value=1) "
                            "sub_object(name=inner)[parameter(name=hp,type=int,value=10)]]]");
    parent.Empty();
    EXPECT_EQ(found->CountRecords(), 1 + (2 + 1 + 2)); // outer, x and its value, inner, hp and its value
}

TEST(TaTemplateTest, ListsFromOtherFilesFeedOneList)
{
    CTaArray<CTaTemplate> list;
    ASSERT_EQ(ReadList("<template_list><template name='a'><parameter name='p' type='t' value='1'/></template>"
                       "</template_list>",
                       list),
              e_template_list_read);
    ASSERT_EQ(ReadList("<template_list><template name='b'><template name='a'/></template></template_list>", list),
              e_template_list_read);
    EXPECT_EQ(Names(FindTemplate(list, "b")->Parameters), "p");
    // A root of another name is refused and adds nothing.
    EXPECT_EQ(ReadList("<templates><template name='c'/></templates>", list), e_template_list_invalid);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(TaTemplateTest, IncludingARecordIntoItselfDoublesIt)
{
    CTaTemplate record;
    STaTemplateParameter parameter;
    parameter.Name = "p";
    parameter.Values.Add("1");
    record.Parameters.Add(parameter);
    record.SubObjects.Add(CTaTemplate());
    ASSERT_TRUE(record.Include(record));
    EXPECT_EQ(record.Parameters.GetCount(), 2);
    EXPECT_EQ(record.SubObjects.GetCount(), 2);
}

// Each template includes the one before it twice: the sizes double, so
// forty of them would ask for 2^40 copies. The budget stops the reading.
TEST(TaTemplateTest, DoublingInclusionsRunOutOfBudget)
{
    std::string xml = "<template_list><template name='t0'><parameter name='p' type='t' value='1'/></template>";
    for (int i = 1; i <= 40; ++i)
    {
        const std::string previous = "t" + std::to_string(i - 1);
        xml += "<template name='t" + std::to_string(i) + "'><template name='" + previous + "'/><template name='" +
               previous + "'/></template>";
    }
    xml += "</template_list>";

    CTaArray<CTaTemplate> list;
    CTaTemplateBudget budget(1 << 12);
    EXPECT_EQ(ReadList(xml.c_str(), list, &budget), e_template_list_too_large);
    EXPECT_TRUE(budget.IsExhausted());
    // t0 costs 2 records, t1 4, t2 8... t10 (2048) is the last that fits.
    EXPECT_EQ(list.GetCount(), 11);
    EXPECT_EQ(list[10].Parameters.GetCount(), 1024);

    // A spent budget stays spent.
    EXPECT_FALSE(budget.Take(0));
}

} // namespace ta_template_list_test
