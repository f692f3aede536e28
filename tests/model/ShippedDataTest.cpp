// The shipped schema, initialisation file and name mappings agree with what
// the model builds from them.

#include "ModelTestUtils.h"
#include "u_DTDParser.h"
#include "u_FileUtils.h"
#include "u_IniFiles.h"
#include "u_Paths.h"
#include "u_SharedRegistry.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace qv;

namespace {

class ShippedDataTest : public ::testing::Test
{
protected:
    // The steps depend on each other. The shipped data has to be chosen before the registry
    // starts, since the registry reads its files from the program folder, and the registry must be
    // running before the mappings are loaded into it. The schema is parsed into the program-wide
    // element list that the helpers below search.
    void SetUp() override
    {
        qv::test::UseShippedData();
        FinaliseSharedRegistry();
        InitialiseSharedRegistry();
        ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
        LoadComponentPropertyMappings();
    }
    // The element list is shared by the whole program, so it is emptied here; the next SetUp
    // parses the schema again.
    void TearDown() override { ClearElementRegistry(DTDElementList()); }

    // The element tags the model makes instances of, each with the children
    // it leaves out.
    static std::vector<std::pair<QString, QStringList>> CreatedTags()
    {
        // The lists of children to leave out come from the registry, so this must run after its
        // start.
        const TSharedRegistry &registry = SharedRegistry();
        std::vector<std::pair<QString, QStringList>> tags;
        for (const QLatin1StringView tag :
             {ElementTagStaticText, ElementTagTextField, ElementTagImage, ElementTagRectangle, ElementTagLine,
              ElementTagEllipse, ElementTagBreak, ElementTagAdHoc, ElementTagSubreport, ElementTagChart})
            tags.emplace_back(tag, QStringList());
        // All of these are made with the band's list, although only the first is the band itself.
        for (const QLatin1StringView tag :
             {ElementTagBand, ElementTagTitle, ElementTagPageHeader, ElementTagColumnHeader, ElementTagDetail,
              ElementTagColumnFooter, ElementTagPageFooter, ElementTagSummary, ElementTagBackground,
              ElementTagGroupHeader, ElementTagGroupFooter})
            tags.emplace_back(tag, registry.BandIgnoredSubTags);
        tags.emplace_back(ElementTagJasperReport, registry.MainReportIgnoredSubTags);
        tags.emplace_back(ElementTagGroup, registry.GroupIgnoredSubTags);
        for (const char *tag : {"parameter", "queryString", "field", "variable", "style", "subreportParameter"})
            tags.emplace_back(QString::fromLatin1(tag), QStringList());
        return tags;
    }

    // Gathers the names of an element and of the instances below it at any depth. A child that has
    // only a name and no instance is not counted.
    static void CollectNames(const TXMLElement &element, QSet<QString> &names)
    {
        names.insert(element.Name);
        for (const TXMLChild &child : element.Children)
            if (child.Element)
                CollectNames(*child.Element, names);
    }

    // A child whose name has a definition but no instance was cut by the
    // expansion's guard against self-containing models, unless its
    // definition keeps it as written.
    static QStringList CutChildren(const TXMLElement &element)
    {
        QStringList cut;
        for (const TXMLChild &child : element.Children) {
            // Three cases follow. A child with an instance is searched further, a child with a
            // definition but no instance is reported as "parent/child", and a child without a
            // definition, or one kept as written, is passed over.
            const TXMLElement *definition = FindElementDefinition(DTDElementList(), child.Name);
            if (child.Element)
                cut << CutChildren(*child.Element);
            else if (definition && !definition->KeptAsWritten)
                cut << element.Name + QLatin1Char('/') + child.Name;
        }
        return cut;
    }
};

} // namespace

TEST_F(ShippedDataTest, EveryCreatedTagHasAWholeInstance)
{
    // A style's conditional style holds a style: the reader makes that one
    // when a file has it.
    for (const auto &[tag, skip] : CreatedTags()) {
        // Children on the skip list have to be gone entirely. One that stayed in the list by name
        // alone, with a definition not kept as written, would be reported as cut.
        const auto instance = CreateElementInstance(tag, skip);
        ASSERT_NE(instance, nullptr) << tag.toStdString();
        EXPECT_EQ(CutChildren(*instance),
                  tag == QLatin1String("style") ? QStringList{QStringLiteral("conditionalStyle/style")} : QStringList())
            << tag.toStdString();
    }
    // Every name of a content model is declared.
    for (const auto &definition : DTDElementList())
        for (const TXMLChild &child : definition->Children)
            EXPECT_NE(FindElementDefinition(DTDElementList(), child.Name), nullptr)
                << definition->Name.toStdString() << "/" << child.Name.toStdString();
}

TEST_F(ShippedDataTest, IgnoredSubTagsAreChildrenLeftOutOfTheInstances)
{
    const TSharedRegistry &registry = SharedRegistry();
    // Parent and instance differ in the first row: the names are looked up in the band's own
    // content model, but the instance made is a title.
    const struct
    {
        QLatin1StringView Parent;   // whose content model lists the names
        QLatin1StringView Instance; // the instance made without them
        QStringList Names;
    } sections[] = {
        {ElementTagBand, ElementTagTitle, registry.BandIgnoredSubTags},
        {ElementTagJasperReport, ElementTagJasperReport, registry.MainReportIgnoredSubTags},
        {ElementTagGroup, ElementTagGroup, registry.GroupIgnoredSubTags},
    };
    for (const auto &section : sections) {
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(section.Names.isEmpty()) << section.Parent.data();
        const TXMLElement *parent = FindElementDefinition(DTDElementList(), section.Parent);
        const auto instance = CreateElementInstance(section.Instance, section.Names);
        QSet<QString> present;
        CollectNames(*instance, present);
        // Both halves are needed. A misspelt name would be absent from the instance too, so only
        // the lookup in the parent's content model shows that the entry has any effect.
        for (const QString &name : section.Names) {
            EXPECT_GE(parent->IndexOfChild(name), 0) << section.Parent.data() << "/" << name.toStdString();
            EXPECT_FALSE(present.contains(name)) << section.Instance.data() << "/" << name.toStdString();
        }
    }
    // The report's own instance holds no section, group or list: only its
    // properties, imports and templates, and the places of the sub-datasets
    // and scriptlets it keeps as written.
    const auto report = CreateElementInstance(ElementTagJasperReport, registry.MainReportIgnoredSubTags);
    // The list is compared in order, and a child without an instance carries a suffix, so the
    // check covers the names, their sequence and which of them were expanded.
    QStringList children;
    for (const TXMLChild &child : report->Children)
        children << child.Name + (child.Element ? QString() : QStringLiteral(" (kept as written)"));
    EXPECT_EQ(children, (QStringList{QStringLiteral("property"), QStringLiteral("import"), QStringLiteral("template"),
                                     QStringLiteral("subDataset (kept as written)"),
                                     QStringLiteral("scriptlet (kept as written)")}));
}

TEST_F(ShippedDataTest, EveryPropertyMappingResolves)
{
    const std::vector<TPropertyMapping> &mappings = SharedRegistry().ComponentPropertyMappings;
    // Every property number but 20 has a name.
    for (int number = 1; number <= 42; ++number) {
        const bool named = std::any_of(mappings.begin(), mappings.end(),
                                       [&](const TPropertyMapping &mapping) { return mapping.Number == number + 1; });
        // Works both ways: a missing name fails, and so does a name given to 20.
        EXPECT_EQ(named, number != 20) << number;
    }
    // The instances are made once and then searched for every mapping, instead of being built
    // again for each name.
    std::vector<std::unique_ptr<TXMLElement>> kinds;
    for (const auto &[tag, skip] : CreatedTags())
        kinds.push_back(CreateElementInstance(tag, skip));
    for (const TPropertyMapping &mapping : mappings) {
        // A stored 1 would mean the file gave 0, which the loader accepts but which numbers no
        // property here.
        EXPECT_GT(mapping.Number, 1) << mapping.Name.toStdString();
        // One instance containing the name is enough, whichever element it belongs to.
        const bool resolves = std::any_of(kinds.begin(), kinds.end(), [&](const auto &kind) {
            return ElementContainsName(kind.get(), mapping.Name);
        });
        EXPECT_TRUE(resolves) << mapping.Name.toStdString();
    }

    // The report's four numbers resolve in the report's own instance.
    const auto report = CreateElementInstance(ElementTagJasperReport, SharedRegistry().MainReportIgnoredSubTags);
    // A number passes when at least one of its names is found in the report, so other mappings
    // with the same number may belong elsewhere.
    for (const int number : {5, 17, 25, 26}) {
        const bool found = std::any_of(mappings.begin(), mappings.end(), [&](const TPropertyMapping &mapping) {
            return mapping.Number == number + 1 && ElementContainsName(report.get(), mapping.Name);
        });
        EXPECT_TRUE(found) << number;
    }

    // Names shared by several elements resolve to the report element first.
    const auto text = CreateElementInstance(ElementTagStaticText);
    for (const char *name : {"style", "forecolor", "reportFont"})
        EXPECT_EQ(FindElementAttribute(QString::fromLatin1(name), text.get()),
                  FindElementAttribute(QString::fromLatin1(name), text->Children[0].Element.get()))
            << name;
}

TEST_F(ShippedDataTest, StyleCarriesEveryStyleAttribute)
{
    // Looks at the definition as parsed, not at an instance, so no skip list or expansion plays a
    // part.
    const TXMLElement *style = FindElementDefinition(DTDElementList(), QStringLiteral("style"));
    ASSERT_NE(style, nullptr);
    const QStringList names =
        QStringLiteral("name isDefault pdfFontName fontSize isBold isItalic isUnderline isStrikeThrough forecolor "
                       "backcolor pen mode radius scaleImage hAlign vAlign topBorder leftBorder bottomBorder "
                       "rightBorder topBorderColor leftBorderColor bottomBorderColor rightBorderColor topPadding "
                       "leftPadding bottomPadding rightPadding rotation lineSpacing isStyledText isBlankWhenNull "
                       "pattern isPdfEmbedded")
            .split(QLatin1Char(' '));
    // An index of 0 is a valid hit. The check runs one way only: further attributes in the schema
    // do not fail it.
    for (const QString &name : names)
        EXPECT_GE(style->IndexOfAttribute(name), 0) << name.toStdString();
}

TEST_F(ShippedDataTest, NameMappingsUseSchemaNamesAndDistinctDisplayNames)
{
    // Holds lower-case names of elements and attributes and also the values an attribute may take,
    // since a mapping line can name any of these.
    QSet<QString> schemaNames;
    for (const auto &definition : DTDElementList()) {
        schemaNames.insert(definition->Name.toLower());
        for (const TXMLAttribute &attribute : definition->Attributes) {
            schemaNames.insert(attribute.Name().toLower());
            for (const QString &value : attribute.AllowedValues())
                schemaNames.insert(value.toLower());
        }
    }
    // The expression builder names the two kinds of image expression itself,
    // and the hyperlink dialog the kinds of link it makes (files may hold
    // kinds of their own).
    schemaNames.insert(QStringLiteral("image.filename"));
    schemaNames.insert(QStringLiteral("image.blob"));
    for (const char *kind : {"Reference", "LocalAnchor", "LocalPage", "RemoteAnchor", "RemotePage"})
        schemaNames.insert(QString::fromLatin1(kind).toLower());
    const QStringList &lines = SharedRegistry().DTDNameMappings;
    ASSERT_FALSE(lines.isEmpty());
    // Java class names have a set of their own. Their display names may equal those of schema
    // entries but not one another.
    QSet<QString> names, displayNames, classDisplayNames;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The separator must exist and must not come first, so the name is never empty. Stopping
        // here also keeps the split below from working with -1.
        ASSERT_GT(equals, 0) << line.toStdString();
        const QString name = line.left(equals), displayName = line.mid(equals + 1);
        // Java class names: distinct display names among themselves; some
        // ("Double", "Float", "Image") read like schema names.
        if (name.startsWith(QLatin1String("java."))) {
            EXPECT_FALSE(displayName.isEmpty()) << line.toStdString();
            EXPECT_FALSE(classDisplayNames.contains(displayName)) << line.toStdString();
            classDisplayNames.insert(displayName);
            // Skips the schema checks and the way back: with display names shared between the two
            // groups, a reverse lookup could find the other entry.
            continue;
        }
        EXPECT_TRUE(schemaNames.contains(name.toLower())) << line.toStdString();
        EXPECT_FALSE(displayName.isEmpty()) << line.toStdString();
        // Names are compared without regard to case, as in the lookup by name. Two lines that
        // differ only in case would compete for the same lookup.
        EXPECT_FALSE(names.contains(name.toLower())) << line.toStdString();
        // Display names are compared exactly, which matches the case-sensitive lookup in that
        // direction.
        EXPECT_FALSE(displayNames.contains(displayName)) << line.toStdString();
        names.insert(name.toLower());
        displayNames.insert(displayName);
        // The full way back through the registry. It gives the original spelling only if no other
        // line has the same display name.
        EXPECT_EQ(DisplayNameToDtdName(displayName), name);
    }
    // Adding or removing a Java class in the shipped mappings means changing this number as well.
    EXPECT_EQ(classDisplayNames.size(), 15);
}

// The inspector's grouping sections: bare names of the schema (or one of
// the three names that stand for a forecolor), each label once, and
// subgroups that join two labels.
TEST_F(ShippedDataTest, GroupingSectionsNameSchemaNamesAndKnownLabels)
{
    const QString ini = ProgramFolder() + QStringLiteral("/QVReportBuilder.ini");
    QStringList labels;
    ReadIniSectionLines(ini, QStringLiteral("GroupingLabels"), labels, true);
    ASSERT_FALSE(labels.isEmpty());
    // A set drops repeats, so equal sizes mean that no label occurs twice. The joined labels are
    // printed to make a repeat easy to find.
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(',').toStdString();

    // Starts with the three names that are accepted although the schema need not declare them; the
    // loop adds the rest in their original case.
    QSet<QString> schemaNames = {QStringLiteral("fontColor"), QStringLiteral("lineColor"),
                                 QStringLiteral("borderColor")};
    for (const auto &definition : DTDElementList()) {
        schemaNames.insert(definition->Name);
        for (const TXMLAttribute &attribute : definition->Attributes)
            schemaNames.insert(attribute.Name());
    }
    // Lives across all labels, so a name is caught whether it is repeated within one group or in
    // two different ones.
    QSet<QString> grouped;
    for (const QString &label : labels) {
        EXPECT_FALSE(label.trimmed().isEmpty());
        QStringList names;
        // Each label leads to its own section: a label "Font" would be read from "Group:Font". A
        // label without a section gives no names and fails below.
        ReadIniSectionLines(ini, QStringLiteral("Group:") + label, names, true);
        EXPECT_FALSE(names.isEmpty()) << label.toStdString();
        for (const QString &name : names) {
            EXPECT_TRUE(schemaNames.contains(name)) << label.toStdString() << ": '" << name.toStdString() << "'";
            // Case is ignored here, though the schema check just above needs the exact spelling.
            EXPECT_FALSE(grouped.contains(name.toLower())) << "in two groups: " << name.toStdString();
            grouped.insert(name.toLower());
        }
    }

    QStringList subgroups;
    ReadIniSectionLines(ini, QStringLiteral("Subgroups"), subgroups, true);
    // Subgroups are optional: with no lines the loop does nothing and the test still passes.
    for (const QString &line : subgroups) {
        const QStringList parts = line.split(QLatin1Char(':'));
        // Exactly one colon is allowed. The test stops otherwise, because both parts are indexed
        // below.
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        EXPECT_TRUE(labels.contains(parts[0])) << line.toStdString();
        EXPECT_TRUE(labels.contains(parts[1])) << line.toStdString();
        EXPECT_NE(parts[0], parts[1]) << line.toStdString();
    }
}

// The element editor's layout sections: every row names an attribute or a
// child of that element, and every group that opens closes.
TEST_F(ShippedDataTest, ElementLayoutSectionsNameTheElementsItems)
{
    const QString ini = ProgramFolder() + QStringLiteral("/QVReportBuilder.ini");
    // Counts the sections that were checked, so that a file without any cannot pass by skipping
    // the loop body.
    int sections = 0;
    for (const QString &section : TIniFile(ini).ReadSections()) {
        if (!section.startsWith(QLatin1String("Element:")))
            continue;
        ++sections;
        // "Element:" is 8 characters long, so what remains is the element's name: "Element:band"
        // gives "band".
        const TXMLElement *definition = FindElementDefinition(DTDElementList(), section.mid(8));
        // Stops at an unknown element, since the definition is used for every row that follows.
        ASSERT_NE(definition, nullptr) << section.toStdString();
        QStringList lines;
        ReadIniSectionLines(ini, section, lines, true);
        int depth = 0;
        for (const QString &line : lines) {
            // Group markers are recognised by how they begin, so text after the word does not
            // matter. They are not items and skip the name check.
            if (line.startsWith(QLatin1String("*begingroup"))) {
                ++depth;
                continue;
            }
            if (line.startsWith(QLatin1String("*endgroup"))) {
                // Compares the depth before lowering it. An end without a beginning finds 0 and
                // fails, while a proper pair goes from 1 back to 0.
                EXPECT_GT(depth--, 0) << section.toStdString();
                continue;
            }
            // Takes what stands before the first colon, or the whole line if there is none; the
            // rest of the row is not checked.
            const QString name = line.section(QLatin1Char(':'), 0, 0);
            EXPECT_TRUE(definition->IndexOfAttribute(name) >= 0 || definition->IndexOfChild(name) >= 0)
                << section.toStdString() << ": " << name.toStdString();
        }
        // Anything above 0 is a group that was opened and not closed before its section ended.
        EXPECT_EQ(depth, 0) << section.toStdString();
    }
    EXPECT_GE(sections, 1);
}
