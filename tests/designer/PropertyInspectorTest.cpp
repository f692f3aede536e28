// The main window's property inspector: its rules as tables, and edits
// typed into the real inspector tree of an open report.

#include "ReportEditingTest.h"

#include "FormElementPropertiesDialog.h"
#include "FormXMLElementEditor.h"
#include "QvTestMain.h"
#include "SurfaceInput.h"
#include "u_Color.h"
#include "u_DTDParser.h"
#include "u_ElementList.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_PropertyInspector.h"
#include "u_ReportBand.h"
#include "u_ReportGroup.h"
#include "u_ReportItemUtils.h"
#include "u_Settings.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

using namespace qv;

namespace {

TEST(InspectorRules, ColourTexts)
{
    struct Case
    {
        const char *Typed;
        bool Fore;
        const char *Stored;
    };
    // Surrounding spaces are dropped, missing digits are filled up with zeros on the right, and
    // digits past the sixth are cut: " #abc " becomes "#ABC000" and "#1234567" becomes "#123456".
    // Empty or unknown text falls back to black when Fore is true and to white otherwise.
    const Case cases[] = {
        {"f00", true, "#F00000"},      {"#1234567", true, "#123456"}, {"", true, "#000000"},
        {"", false, "#FFFFFF"},        {"zzz", true, "#000000"},      {"zzz", false, "#FFFFFF"},
        {"red", true, "#FF0000"},      {"Blue", false, "#0000FF"},    {" #abc ", true, "#ABC000"},
        {"#00ff7f", false, "#00FF7F"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NormaliseColourText(QString::fromUtf8(c.Typed), c.Fore), QLatin1String(c.Stored)) << c.Typed;
}

TEST(InspectorRules, ItemNamesTakeLettersAndDigitsOfEveryScript)
{
    // The names go through fromUtf8 because they reach beyond Latin-1. "𝔘" lies outside the basic
    // plane and takes two UTF-16 units, so a check looking at single QChars would refuse it.
    for (const char *valid : {"Sales_2", "Überblick", "売上", "٣", "𝔘", "_"})
        EXPECT_TRUE(IsValidItemName(QString::fromUtf8(valid))) << valid;
    // "Ⅻ" is a single character of the category letter number, which counts neither as a letter
    // nor as a decimal digit. The empty name is refused too.
    for (const char *invalid : {"a b", "", "a-b", "Ⅻ", "x.y", " "})
        EXPECT_FALSE(IsValidItemName(QString::fromUtf8(invalid))) << invalid;
}

TEST(InspectorRules, HyperlinkSummaries)
{
    struct Case
    {
        const char *Type;
        const char *AnchorName;
        const char *Shown;
    };
    // The address, anchor and page passed below are the same for each row, so the type alone
    // decides which of them appear; the remote kinds join two of them with "#". An anchor name
    // replaces the plain "None".
    const Case cases[] = {
        {"None", "", "None"},
        {"None", "top", "Anchor Name: top"},
        {"LocalAnchor", "", "Local Anchor Link: anchor"},
        {"LocalPage", "", "Local Page Link: 3"},
        {"Reference", "", "Remote URL: http://x"},
        {"RemoteAnchor", "", "Remote Anchor: http://x#anchor"},
        {"RemotePage", "", "Remote Page: http://x#3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HyperlinkSummary(QLatin1String(c.Type), QLatin1String(c.AnchorName), QStringLiteral("http://x"),
                                   QStringLiteral("anchor"), QStringLiteral("3")),
                  QLatin1String(c.Shown))
            << c.Type;
}

TEST(InspectorRules, ValueTypes)
{
    // Builds a bare element without a report or schema; HasText is set by hand because the type
    // depends on it as well as on the name.
    const auto element = [](const char *name, bool text) {
        auto made = std::make_unique<TXMLElement>(QLatin1String(name));
        made->HasText = text;
        return made;
    };
    struct ElementCase
    {
        const char *Name;
        bool Text;
        TValueDataType Type;
    };
    // Names decide before the general rule: an element with text but no special name, such as
    // "fieldDescription", is a plain string, while "subreportParameter" gets a button even without
    // text. "box", with neither, has nothing to edit.
    const ElementCase elements[] = {
        {"text", true, vtExtended},
        {"chartExpression", true, vtGrayExtended},
        {"textFieldExpression", true, vtComboExtended},
        {"imageExpression", true, vtComboExtended},
        {"printWhenExpression", true, vtExtended},
        {"anchorNameExpression", true, vtExtended},
        {"fieldDescription", true, vtString},
        {"subreportParameter", false, vtGrayExtended},
        {"box", false, vtNone},
    };
    // The temporary element lives until the end of the full expression, so the raw pointer is
    // valid during the call. Exactly one of the two parameters is set, here the element and
    // further down the attribute.
    for (const ElementCase &c : elements)
        EXPECT_EQ(InspectorValueDataType(element(c.Name, c.Text).get(), nullptr), c.Type) << c.Name;

    struct AttributeCase
    {
        const char *Name;
        bool Allowed;
        TValueDataType Type;
    };
    // An allowed value makes "mode" a combo, but "hyperlinkType" and "border" keep their read-only
    // type with a button in spite of one. "style", "pdfFontName" and "resetGroup" are combos
    // without any allowed value.
    const AttributeCase attributes[] = {
        {"hyperlinkType", true, vtReadOnlyExtended},
        {"border", true, vtReadOnlyExtended},
        {"mode", true, vtCombo},
        {"style", false, vtCombo},
        {"pdfFontName", false, vtCombo},
        {"resetGroup", false, vtCombo},
        {"previewURL", false, vtExtended},
        {"forecolor", false, vtColor},
        {"topBorderColor", false, vtColor},
        {"x", false, vtMeasurement},
        {"columnSpacing", false, vtMeasurement},
        {"size", false, vtString},
        {"key", false, vtString},
        // Attributes ending in "Expression" are never taken for expressions.
        {"someExpression", false, vtString},
    };
    for (const AttributeCase &c : attributes) {
        TXMLAttribute attribute(QLatin1String(c.Name), QString());
        // A single allowed value is enough, because only the presence of a list matters here and
        // not its contents.
        if (c.Allowed)
            attribute.AddAllowedValue(QStringLiteral("A"));
        EXPECT_EQ(InspectorValueDataType(nullptr, &attribute), c.Type) << c.Name;
    }
}

// Title: label T; Detail: text field F, image I, rectangle R, line L; a
// group "byCity"; two fields, a variable and a parameter, one field without
// a name.
const char *const kInspectorReport = R"(<jasperReport name="Inspector">
<parameter name="Since" class="java.util.Date"/>
<field name="name" class="java.lang.String"/>
<field name="city" class="java.lang.String"/>
<field class="java.lang.String"/>
<variable name="Total" class="java.lang.Integer"/>
<group name="byCity"><groupExpression><![CDATA[query.city]]></groupExpression>
<groupHeader><band height="20"/></groupHeader><groupFooter><band height="20"/></groupFooter></group>
<title><band height="40">
<staticText><reportElement key="T" x="10" y="10" width="100" height="20"/><text><![CDATA[Title]]></text></staticText>
</band></title>
<detail><band height="100">
<textField><reportElement key="F" x="10" y="10" width="100" height="20"/><textElement><font size="10"/></textElement><textFieldExpression><![CDATA[query.name]]></textFieldExpression></textField>
<textField><reportElement key="G" x="10" y="40" width="100" height="20"/><textElement><font size="14"/></textElement><textFieldExpression><![CDATA[query.city]]></textFieldExpression></textField>
<image><reportElement key="I" x="200" y="10" width="50" height="50"/><imageExpression class="java.lang.String"><![CDATA["a.png"]]></imageExpression></image>
<rectangle><reportElement key="R" x="300" y="10" width="50" height="50"/></rectangle>
<line><reportElement key="L" x="400" y="10" width="50" height="50"/></line>
</band></detail>
</jasperReport>)";

// Runs each test on kInspectorReport in an open main window, with measurements in inches and the
// property groups loaded. The tests select elements by their key, type or pick in inspector rows,
// and compare the stored attribute and the undo list. The helpers here add the shown text of a
// row, the newest undo message and the detail band.
class PropertyInspectorTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        // The groups of the initialisation file now in the program folder.
        LoadPropertyGrouping();
        // The report stores points and the rows show inches at 72 points each, so the typed "0.5"
        // is stored as 36. The numbers in the tests below rely on this unit.
        GlobalMeasurementUnit = muInches;
        Open(kInspectorReport, "/t/inspector.qvr");
    }
    void TearDown() override
    {
        // The loaded language is shared by the whole process, and one test loads a German file;
        // without this, later tests would compare against translated texts.
        LoadLanguageFile(QStringLiteral("English"));
        TReportEditingTest::TearDown();
    }

    // Gives a readable "<no row>" for a missing row, so that a comparison fails with that text
    // instead of passing a null node to the tree.
    QString Shown(const QString &row, int column) const
    {
        const PVirtualNode node = Row(row);
        return node ? Window->Areas().Inspector->PropertyTree()->GetText(node, column) : QStringLiteral("<no row>");
    }
    // The undo list is kept newest first. The text is empty when nothing has been recorded, which
    // spares the callers a check before first().
    QString Newest() const { return Report->UndoCount() ? UndoGroupMessage(Report->UndoList().first()) : QString(); }
    // Found as the parent widget of text field F, so it needs a report that holds an F; it would
    // dereference null in the test that opens a report with only a chart and an image.
    TReportBand *Detail() const { return dynamic_cast<TReportBand *>(Element("F")->parentWidget()); }
};

TEST_F(PropertyInspectorTest, RowsOfSomeElementsShowTheirOwnNames)
{
    struct Case
    {
        const char *Element;
        // The row is looked up by its schema name, while Name is the text expected in its first
        // column.
        const char *Row;
        const char *Name;
    };
    const Case cases[] = {
        {"R", "forecolor", "borderColor"}, {"L", "forecolor", "lineColor"}, {"T", "forecolor", "fontColor"},
        {"F", "forecolor", "fontColor"},   {"I", "class", "imageType"},     {"F", "key", "key"},
    };
    for (const Case &c : cases) {
        Select({QLatin1String(c.Element)});
        EXPECT_EQ(Shown(QLatin1String(c.Row), 0), QLatin1String(c.Name)) << c.Element << " " << c.Row;
        // The way back from the shown name to the schema name. A row that is not renamed, such as
        // "key", has to map to itself.
        EXPECT_EQ(InspectorRowSchemaName(QLatin1String(c.Name)), QLatin1String(c.Row));
    }
    // An image's class reads as the kind of picture, and is picked back as a
    // Java class.
    Select({QStringLiteral("I")});
    EXPECT_EQ(Shown(QStringLiteral("class"), 1), DtdNameToDisplayName(QStringLiteral("image.FileName")));
    // The pick is made by display name and has to end up as the Java class in the report, so this
    // covers the translation in both directions together with the undo of it.
    PickInRow(QStringLiteral("class"), DtdNameToDisplayName(QStringLiteral("image.BLOB")));
    EXPECT_EQ(Value("I", "class"), QStringLiteral("java.io.InputStream"));
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("I", "class"), QStringLiteral("java.lang.String"));
    // A field's class shows its display name.
    EXPECT_EQ(DtdNameToDisplayName(QStringLiteral("java.math.BigDecimal")), QStringLiteral("Big Decimal"));
    EXPECT_EQ(DtdNameToDisplayName(QStringLiteral("java.sql.Timestamp")), QStringLiteral("Time Stamp"));
}

TEST_F(PropertyInspectorTest, RenamedRowsSortUnderTheirShownNames)
{
    // Asks the tree's comparison handler directly for column 0, so no sorting has to take place.
    // The result starts at 0, which matches neither expectation if the handler leaves it
    // untouched.
    const auto compare = [this](const char *first, const char *second) {
        int result = 0;
        Window->Areas().Inspector->PropertyTree()->OnCompareNodes(Row(QLatin1String(first)), Row(QLatin1String(second)),
                                                                  0, result);
        return result;
    };
    // "imageType" sorts after "height", where "class" would sort before it.
    Select({QStringLiteral("I")});
    EXPECT_EQ(compare("class", "height"), 1);
    EXPECT_EQ(compare("height", "class"), -1);
}

// A commit and a drag fill the inspector again for the same element: the
// focused row and how far the rows were scrolled stay as the author left
// them.
TEST_F(PropertyInspectorTest, ACommitAndADragKeepTheFocusedRowAndTheScrollPosition)
{
    TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
    // A low tree is needed for the rows to overflow; the events are then processed so that the new
    // height has taken effect before the scroll range is read.
    tree->setFixedHeight(160);
    QApplication::processEvents();
    Select({QStringLiteral("R")});
    QApplication::processEvents();
    // Scrolled by rows.
    QScrollBar *bar = tree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 5);
    const auto focusedName = [tree] {
        const auto *row = tree->GetNodeData<TPropertyRowData>(tree->FocusedNode());
        return row && row->Attribute ? row->Attribute->Name() : QStringLiteral("<none>");
    };

    // Key_unknown leaves the editor open with the typed text in it. The macro is needed because a
    // fatal failure inside the helper would otherwise end only the helper.
    ASSERT_NO_FATAL_FAILURE(TypeInRow(QStringLiteral("y"), QStringLiteral("0.25"), Qt::Key_unknown));
    // Read after typing, since going to the row may itself scroll the tree. At 0 the later
    // comparisons would prove nothing, as a refill that jumps to the top would pass too.
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    // Return goes to whatever editor holds the focus and commits the value: 0.25 inches at 72
    // points each is 18.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Value("R", "y"), QStringLiteral("18"));
    EXPECT_EQ(focusedName(), QStringLiteral("y"));
    EXPECT_EQ(bar->value(), scrolled);

    // A sideways drag changes x and refills the inspector a second time, now from the surface; the
    // row of y, which the drag leaves alone, has to keep the focus.
    test::DragWidget(Element("R"), {30, 0});
    EXPECT_GT(Value("R", "x").toInt(), 300);
    EXPECT_EQ(focusedName(), QStringLiteral("y"));
    EXPECT_EQ(bar->value(), scrolled);
}

// The same attribute of the five pens of a box reads with its pen's name,
// in the Border group and under the box row alike, and a refill finds the
// focused one of them again.
TEST_F(PropertyInspectorTest, RowsOfOneNameInAGroupSayWhichElementTheyBelongTo)
{
    TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
    // The pens appear under different parents in the two orders, in a group or below the box row,
    // so both are checked.
    for (const char *sort : {"acPropertiesGrouped", "acPropertiesAlphabetical"}) {
        SCOPED_TRACE(sort);
        Action(sort)->trigger();
        Select({QStringLiteral("T")});
        QStringList widths;
        // Visits each node of the tree and compares only its direct children with one another,
        // because two rows of one name are confusing only under the same parent.
        for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node)) {
            QStringList names;
            for (PVirtualNode child = tree->GetFirstChild(node); child; child = tree->GetNextSibling(child))
                names << tree->GetText(child, 0);
            for (const QString &name : names)
                EXPECT_EQ(names.count(name), 1) << name.toStdString();
            for (const QString &name : names)
                if (name.endsWith(QLatin1String("lineWidth")))
                    widths << name;
        }
        widths.sort();
        // Sorted first, so the order in the tree does not matter, while a pen that is missing or
        // listed twice still fails.
        EXPECT_EQ(widths, QStringList({"bottomPen lineWidth", "leftPen lineWidth", "pen lineWidth",
                                       "rightPen lineWidth", "topPen lineWidth"}));
        // A name that is unambiguous among its siblings stays as it is, without an element in
        // front of it.
        EXPECT_EQ(Shown(QStringLiteral("x"), 0), QStringLiteral("x"));

        PVirtualNode bottom = nullptr;
        for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
            if (tree->GetText(node, 0) == QLatin1String("bottomPen lineWidth"))
                bottom = node;
        ASSERT_NE(bottom, nullptr);
        tree->SetFocusedNode(bottom);
        // Selecting the same element again refills the tree. The old node is not touched after
        // this; the focused row is compared by its text, as the refill may have made new nodes.
        Select({QStringLiteral("T")});
        EXPECT_EQ(tree->GetText(tree->FocusedNode(), 0), QStringLiteral("bottomPen lineWidth"));
    }
    // The last pass of the loop leaves the alphabetical order chosen; this returns to the grouped
    // one.
    Action("acPropertiesGrouped")->trigger();
}

// A chart and an image hold a box and a graphic element, each with a pen:
// their outline is the box's, listed once.
TEST_F(PropertyInspectorTest, AChartAndAnImageListEachPenRowOnce)
{
    Open(R"(<jasperReport name="Pens">
<detail><band height="200">
<chart><reportElement key="C" x="10" y="10" width="150" height="80"/><chartExpression><![CDATA[Report.GetChartData_0(query, calc, param)]]></chartExpression></chart>
<image><reportElement key="I" x="200" y="10" width="50" height="50"/><imageExpression class="java.lang.String"><![CDATA["a.png"]]></imageExpression></image>
</band></detail>
</jasperReport>)",
         "/t/pens.qvr");
    TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
    for (const char *sort : {"acPropertiesGrouped", "acPropertiesAlphabetical"}) {
        Action(sort)->trigger();
        for (const char *element : {"C", "I"}) {
            SCOPED_TRACE(std::string(sort) + " " + element);
            Select({QLatin1String(element)});
            QStringList names;
            for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
                if (tree->GetNodeData<TPropertyRowData>(node)->Attribute)
                    names << tree->GetText(node, 0);
            for (const char *pen : {"pen lineStyle", "pen lineWidth", "pen lineColor"})
                EXPECT_EQ(names.count(QLatin1String(pen)), 1) << pen;
            // No two rows under one parent read alike.
            for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node)) {
                QStringList siblings;
                for (PVirtualNode child = tree->GetFirstChild(node); child; child = tree->GetNextSibling(child))
                    siblings << tree->GetText(child, 0);
                for (const QString &name : siblings)
                    EXPECT_EQ(siblings.count(name), 1) << name.toStdString();
            }
        }
    }
    Action("acPropertiesGrouped")->trigger();
}

TEST_F(PropertyInspectorTest, ComboListsOfTheOpenReport)
{
    Select({QStringLiteral("F")});
    QStringList expressions;
    // Calls the handler that fills the drop-down list directly, without opening an editor in the
    // row.
    Window->Areas().Inspector->PropertyTree()->OnGetComboValue(Row(QStringLiteral("textFieldExpression")), expressions);
    // The order is part of the check: fields, the fixed query entries, the report's variable and
    // the built-in ones, then parameters. The report's field without a name must not leave an
    // empty entry.
    EXPECT_EQ(expressions,
              (QStringList{"query.name", "query.city", "query.CurrentRow", "query.ColumnList", "query.RecordCount",
                           "query.ExecutionTime", "calc.Total", "calc.PAGE_NUMBER", "calc.COLUMN_NUMBER",
                           "calc.REPORT_COUNT", "calc.COLUMN_COUNT", "param.Since"}));
    QStringList groups;
    Window->Areas().Inspector->PropertyTree()->OnGetComboValue(Row(QStringLiteral("evaluationGroup")), groups);
    // The empty first entry allows the group to be cleared again.
    EXPECT_EQ(groups, (QStringList{QString(), "byCity"}));
    QStringList modes;
    Window->Areas().Inspector->PropertyTree()->OnGetComboValue(Row(QStringLiteral("mode")), modes);
    ASSERT_FALSE(modes.isEmpty());
    EXPECT_EQ(modes.first(), QString()) << "an attribute without default offers the empty value first";
}

TEST_F(PropertyInspectorTest, TheElementListHoldsTheReportItsBandsAndTheirElements)
{
    Select({QStringLiteral("G")});
    Window->Areas().Inspector->RefillElementList();
    QComboBox *list = Window->Areas().Inspector->ElementList();
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    ASSERT_GE(entries.size(), 4);
    // The caption comes from the file name "/t/inspector.qvr" and not from the report's name
    // attribute, which is written "Inspector".
    EXPECT_EQ(entries.first(), QStringLiteral("inspector: Quavindrel Report"));
    EXPECT_TRUE(entries.contains(Detail()->BandCaption() + QStringLiteral(": Report Band")));
    // Entries carry their object as item data, and the refill makes the selected element's entry
    // the current one.
    EXPECT_EQ(list->currentData().value<QObject *>(), Element("G"));
    const int detail = int(entries.indexOf(Detail()->BandCaption() + QStringLiteral(": Report Band")));
    // Elements follow their band directly, indented by three spaces, and F stands before G. The
    // clicks below rely on F being at detail + 1.
    EXPECT_EQ(entries.at(detail + 1), QStringLiteral("   ") + GetElementDescription(Element("F"), true, -1));

    // A click on a band entry shows the band and makes it current; Enter on
    // an element entry gives the handle the keyboard.
    list->setCurrentIndex(detail);
    // Setting the index in code does not count as a choice by the user for a combo box, so the
    // click handler is called by hand.
    Window->Areas().Inspector->ElementListClick();
    EXPECT_FALSE(Window->Areas().Surface->shReport->HasChildren());
    // Choosing a band empties the selection and makes the band current; its "height" row shows
    // that the inspector followed.
    EXPECT_EQ(Window->Areas().Surface->CurrentBand, Detail());
    EXPECT_NE(Row(QStringLiteral("height")), nullptr);
    list->setCurrentIndex(detail + 1);
    Window->Areas().Inspector->ElementListClick();
    ASSERT_TRUE(Window->Areas().Surface->shReport->HasChildren());
    EXPECT_EQ(Window->Areas().Surface->shReport->GetChild(0), Element("F"));
    list->setCurrentIndex(0);
    Window->Areas().Inspector->ElementListClick();
    // The report entry clears both the selection and the current band. "orientation" is a row of
    // the report, and "height" must be gone with the band.
    EXPECT_FALSE(Window->Areas().Surface->shReport->HasChildren());
    EXPECT_EQ(Window->Areas().Surface->CurrentBand, nullptr);
    EXPECT_EQ(Row(QStringLiteral("height")), nullptr);
    EXPECT_NE(Row(QStringLiteral("orientation")), nullptr);
}

TEST(ElementListColumns, SplitAtTheLastColonAndStandAtTheirPlaces)
{
    struct TCase
    {
        const char *Entry;
        // The left edge and the width of the area the two columns have to share.
        int Left, Width;
        const char *LeftText, *RightText;
        int LeftX, RightX;
    };
    // For an area from 0, 300 wide, the split line is at 300 - 120 = 180 and the right text at
    // 185; a left edge of 10 shifts both texts by 10. At a width of 200 the line would fall at 80,
    // below the middle at 100, so it moves to 95 and the text to 100. The last colon splits
    // "Label: a:b", leading spaces stay and trailing ones go.
    const TCase cases[] = {
        // 120 points from the right edge, 5 past the split line.
        {"Detail: Report Band", 0, 300, "Detail", "Report Band", 2, 185},
        {"Detail: Report Band", 10, 300, "Detail", "Report Band", 12, 195},
        // The split line would leave less than half: 5 left of the middle.
        {"Detail: Report Band", 0, 200, "Detail", "Report Band", 2, 100},
        {"   Label: a:b  ", 0, 300, "   Label: a", "b", 2, 185},
        {"   no colon", 0, 300, "   no colon", "", 2, 185},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(testing::Message() << test.Entry << " in " << test.Width);
        const TElementListColumns columns = ElementListColumns(QLatin1String(test.Entry), test.Left, test.Width);
        EXPECT_EQ(columns.Left, QLatin1String(test.LeftText));
        EXPECT_EQ(columns.Right, QLatin1String(test.RightText));
        EXPECT_EQ(columns.LeftX, test.LeftX);
        EXPECT_EQ(columns.RightX, test.RightX);
    }
}

// The columns of the image that hold a pixel other than the background
// within the rows of the region.
static std::vector<int> InkColumns(const QImage &image, const QRect &region, QRgb background)
{
    // Returns ascending x positions in image coordinates. Pixels are compared whole, alpha
    // included, so the images passed in are RGB32, which reads back as opaque, like the palette
    // colours.
    std::vector<int> columns;
    for (int x = region.left(); x <= region.right(); ++x)
        for (int y = region.top(); y <= region.bottom(); ++y)
            if (image.pixel(x, y) != background) {
                columns.push_back(x);
                // One differing pixel is enough, and stopping here keeps each column in the list
                // only once.
                break;
            }
    return columns;
}

TEST_F(PropertyInspectorTest, TheElementListIsLabelledAndDrawsItsEntriesInTwoColumns)
{
    QComboBox *list = Window->Areas().Inspector->ElementList();
    const auto *label = Window->findChild<QLabel *>(QStringLiteral("lblPropertyItems"));
    ASSERT_NE(label, nullptr);
    // The window's translation shows it trimmed.
    EXPECT_EQ(label->text(), TranslateText(QStringLiteral(" Elements: ")));
    // As the label's buddy, the list receives the focus from the label's keyboard shortcut.
    EXPECT_EQ(label->buddy(), list);
    EXPECT_EQ(list->toolTip(), QStringLiteral("Available Report Elements"));

    Window->Areas().Inspector->RefillElementList();
    const QString entry = Detail()->BandCaption() + QStringLiteral(": Report Band");
    const int index = list->findText(entry);
    ASSERT_GE(index, 0);
    // Showing the popup once has its view polished and laid out before the font and palette are
    // copied from it into the option.
    list->showPopup();
    list->hidePopup();
    QStyleOptionViewItem option;
    option.initFrom(list->view());
    // The same area as in the first row of the column table, so the right text is expected from
    // 185 on.
    option.rect = QRect(0, 0, 300, 18);
    EXPECT_EQ(list->itemDelegate()->sizeHint(option, list->model()->index(index, 0)).height(), 18);

    // The left column from 2 points in, the right one past the split line;
    // nothing between them.
    QImage row(300, 18, QImage::Format_RGB32);
    {
        // The painter has to end before the image is read, hence the block. The image starts
        // uninitialised, so the delegate must also fill the background for the checks below to
        // hold.
        QPainter painter(&row);
        list->itemDelegate()->paint(&painter, option, list->model()->index(index, 0));
    }
    const QRgb base = option.palette.color(QPalette::Base).rgb();
    const std::vector<int> ink = InkColumns(row, row.rect(), base);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.front(), 2);
    // The text starts at 2, but the first glyph may leave a little room at its left, so up to 4 is
    // accepted; the right column gets a similar allowance.
    EXPECT_LE(ink.front(), 4);
    // The 2 points before the text, its width and 2 more for glyphs that reach past their advance.
    const int leftEnd = 2 + QFontMetrics(option.font).horizontalAdvance(Detail()->BandCaption()) + 2;
    // The first ink beyond the left text. Since it has to lie at 185 or later, this also proves
    // the space in between empty.
    const auto right = std::find_if(ink.begin(), ink.end(), [&](int x) { return x > leftEnd; });
    ASSERT_NE(right, ink.end());
    EXPECT_GE(*right, 185);
    EXPECT_LE(*right, 188);
    // The right column in the grey text colour, lighter than the left one.
    auto darkest = [&](int from, int to) {
        // Finds the lowest grey value in the columns from "from" up to but not including "to". The
        // darkest pixel stands for the text colour, as the smoothed edges of glyphs are lighter.
        int least = 255;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < row.height(); ++y)
                least = std::min(least, qGray(row.pixel(x, y)));
        return least;
    };
    EXPECT_LT(darkest(0, leftEnd), darkest(185, 300));

    // The closed list shows its current entry the same way.
    list->setCurrentIndex(index);
    QStyleOptionComboBox box;
    box.initFrom(list);
    box.editable = false;
    box.frame = true;
    // Asks the style where the text of a closed combo box goes, because frame and arrow take a
    // share that differs between styles.
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, list);
    // The expected places come from the same function as in the table test, now with the text
    // field of the closed list as the area.
    const TElementListColumns columns = ElementListColumns(entry, field.left(), field.width());
    const QImage shown = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // From the end of the left text to one point before the right one, moved by the field's left
    // edge because leftEnd was measured from 0.
    const QRect gap(leftEnd + field.left(), field.top(), columns.RightX - leftEnd - field.left() - 1, field.height());
    ASSERT_GT(gap.width(), 0);
    EXPECT_TRUE(InkColumns(shown, gap, list->palette().color(QPalette::Base).rgb()).empty());
    // Ink within the first 10 points shows that the right column begins where it should; the gap
    // check alone would also pass with no right text drawn.
    EXPECT_FALSE(InkColumns(shown, QRect(columns.RightX, field.top(), 10, field.height()),
                            list->palette().color(QPalette::Base).rgb())
                     .empty());
}

TEST_F(PropertyInspectorTest, ReleasesOnABandAndOnTheReportMarkTheirEntries)
{
    Select({QStringLiteral("G")});
    Window->Areas().Inspector->RefillElementList();
    QComboBox *list = Window->Areas().Inspector->ElementList();
    // The list has to stand on G first, so that the changes below are known to come from the
    // releases.
    ASSERT_EQ(list->currentData().value<QObject *>(), Element("G"));
    // The handlers are called directly with a release and no press before it; this alone has to
    // move the list and the inspector to the band.
    Window->Areas().Surface->BandMouseUp(Detail(), mbLeft, {}, 0, 8);
    EXPECT_EQ(list->currentData().value<QObject *>(), Detail());
    EXPECT_NE(Row(QStringLiteral("height")), nullptr);
    Window->Areas().Surface->ReportMouseUp();
    EXPECT_EQ(list->currentData().value<QObject *>(), Report);
    EXPECT_NE(Row(QStringLiteral("orientation")), nullptr);
}

TEST_F(PropertyInspectorTest, EnterOnTheElementListsBandAndReportEntries)
{
    Window->Areas().Inspector->RefillElementList();
    QComboBox *list = Window->Areas().Inspector->ElementList();
    const int detail = list->findText(Detail()->BandCaption() + QStringLiteral(": Report Band"));
    ASSERT_GT(detail, 0);
    list->setCurrentIndex(detail);
    Window->Areas().Inspector->ElementListClick();
    ASSERT_EQ(Window->Areas().Surface->CurrentBand, Detail());

    // Enter on a band entry releases the band as a click on it would: an
    // edit under way is committed and the band's rows are shown afresh
    // with nothing selected.
    Select({QStringLiteral("F")});
    // Moves the list back to the band without the click handler, so F stays selected and the Enter
    // below has something to change.
    list->setCurrentIndex(detail);
    Window->Areas().Surface->CurrentBand = Detail();
    // Leaves an edit open in the "height" row; the undo count of 0 confirms that nothing is
    // recorded before Enter.
    TypeInRow(QStringLiteral("height"), QStringLiteral("2"), Qt::Key_unknown);
    EXPECT_EQ(Report->UndoCount(), 0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Report->UndoCount(), 1);
    EXPECT_FALSE(Window->Areas().Surface->shReport->HasChildren());
    EXPECT_EQ(Window->Areas().Surface->CurrentBand, Detail());
    EXPECT_NE(Row(QStringLiteral("height")), nullptr);
    EXPECT_EQ(Row(QStringLiteral("key")), nullptr) << "the band is shown, not the element";

    // Enter on the report entry activates the report's window again; with
    // a modifier it does nothing.
    list->setCurrentIndex(0);
    // Emptied by hand so that a new activation can be seen: only activating the report's window
    // fills it with the file name again.
    Window->ActiveFileName.clear();
    QTest::keyClick(list, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Window->ActiveFileName, QString());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Window->ActiveFileName, Report->FileName());
}

TEST_F(PropertyInspectorTest, ACollapsedGroupListsItsChangedRows)
{
    // False chooses the grouped order; the alphabetical one has no group rows to collapse.
    Window->Areas().Inspector->SortPropertiesExecute(false);
    Select({QStringLiteral("F")});
    TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
    PVirtualNode position = nullptr;
    // The first child of null is the first top-level row, so this walks the groups only.
    for (PVirtualNode node = tree->GetFirstChild(nullptr); node; node = tree->GetNextSibling(node))
        if (tree->GetText(node, 0) == QStringLiteral("Position and Size"))
            position = node;
    ASSERT_NE(position, nullptr);
    // An open group shows nothing in its value cell, as its rows are visible; the summary appears
    // only once it is collapsed.
    EXPECT_EQ(tree->GetText(position, 1), QString());
    tree->SetExpanded(position, false);
    const QString summary = tree->GetText(position, 1);
    // x is 10 points, about 0.139 inches, so only the leading "0.1" is compared and the number of
    // decimals shown does not matter.
    EXPECT_TRUE(summary.contains(DtdNameToDisplayName(QStringLiteral("x")) + QStringLiteral(":0.1")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral(", "))) << summary.toStdString();
}

TEST_F(PropertyInspectorTest, CollapsingAGroupCommitsTheEditUnderIt)
{
    Window->Areas().Inspector->SortPropertiesExecute(false);
    Select({QStringLiteral("F")});
    TypeInRow(QStringLiteral("size"), QStringLiteral("12"), Qt::Key_unknown);
    EXPECT_EQ(Report->UndoCount(), 0);
    PVirtualNode group = Row(QStringLiteral("size"));
    ASSERT_NE(group, nullptr);
    // Climbs to the top-level row. The loop stops below the tree's hidden root, for which
    // GetNodeLevel is negative.
    while (group->Parent && Window->Areas().Inspector->PropertyTree()->GetNodeLevel(group->Parent) >= 0)
        group = group->Parent;
    // Makes sure the loop moved at all; collapsing the edited row itself would not test a group.
    ASSERT_NE(group, Row(QStringLiteral("size")));
    Window->Areas().Inspector->PropertyTree()->SetExpanded(group, false);
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(Newest(), QStringLiteral("Update Property"));
    // The undo has to bring back 10, the size before typing, although the typed value may already
    // have reached the element while the editor was open.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("F", "size"), QStringLiteral("10"));
}

// A value typed but not yet entered is recorded once the surface takes
// over: a press on an element, a release on a band or on the report, or an
// undo, which then takes it back.
TEST_F(PropertyInspectorTest, ASurfaceTakingOverRecordsTheValueTypedInTheInspector)
{
    TSurfaceEditing *surface = Window->Areas().Surface;
    const struct
    {
        const char *Label;
        // Looks its element up when it is called and not when the table is built, because the
        // report is opened anew for each row.
        std::function<void()> TakeOver;
        // The undo row expects 14 and a redo entry: the typed 12 is first recorded and then taken
        // back, so nothing is left to undo.
        const char *Size;
        int UndoCount, RedoCount;
    } cases[] = {
        {"press on another element",
         [this] { SharedRegistry().ElementMouseDownHandler(Element("F"), Qt::LeftButton, Qt::NoModifier, 1, 1); }, "12",
         1, 0},
        {"release on the band", [this, surface] { surface->BandMouseUp(Detail(), mbLeft, {}, 0, 0); }, "12", 1, 0},
        {"release on the report", [surface] { surface->ReportMouseUp(); }, "12", 1, 0},
        {"undo", [surface] { surface->PerformUndoRedo(true); }, "14", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // A fresh report for each row brings back the size of 14 and empty undo and redo lists, on
        // which the expected counts rest.
        Open(kInspectorReport, "/t/inspector.qvr");
        Select({QStringLiteral("G")});
        TypeInRow(QStringLiteral("size"), QStringLiteral("12"), Qt::Key_unknown);
        ASSERT_EQ(Report->UndoCount(), 0);
        c.TakeOver();
        EXPECT_EQ(Value("G", "size"), QLatin1String(c.Size));
        EXPECT_EQ(Report->UndoCount(), c.UndoCount);
        EXPECT_EQ(Report->RedoCount(), c.RedoCount);
    }
}

// The element list and the tree follow a deletion on the surface: the
// deleted element's entry goes, and the tree shows its band.
TEST_F(PropertyInspectorTest, DeletingTheSelectionTakesItsEntryOffTheListAndShowsItsBand)
{
    Select({QStringLiteral("G")});
    Window->Areas().Inspector->RefillElementList();
    QComboBox *list = Window->Areas().Inspector->ElementList();
    const int listed = list->count();
    // Built before the deletion, because afterwards there is no element left to describe.
    const QString entry = QStringLiteral("   ") + GetElementDescription(Element("G"), true, -1);
    ASSERT_GE(list->findText(entry), 0);
    Window->Areas().Surface->acDeleteObjectExecute();
    ASSERT_EQ(Element("G"), nullptr);
    // Exactly one entry less: the rest of the list has to stay.
    EXPECT_EQ(list->count(), listed - 1);
    EXPECT_EQ(list->findText(entry), -1);
    // "size" belongs to the text field and must be gone, while "height" remains because the band
    // now shown has one as well.
    EXPECT_EQ(Row(QStringLiteral("size")), nullptr);
    EXPECT_NE(Row(QStringLiteral("height")), nullptr);
}

TEST_F(PropertyInspectorTest, CellBackgroundsSetGroupsApart)
{
    TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
    // An arbitrary colour that the handler does not use; a cell that still has it afterwards was
    // left alone.
    const QColor preset(1, 2, 3), face = ToQColor(clBtnFace), window = ToQColor(clWindow);
    // Calls the paint handler directly. The colour goes in as the preset and comes back changed or
    // not, so no pixels have to be read.
    const auto background = [&](PVirtualNode node, int column) {
        QColor colour = preset;
        tree->OnBeforeCellPaint(node, column, colour);
        return colour;
    };
    Window->Areas().Inspector->SortPropertiesExecute(false);
    Select({QStringLiteral("F")});
    const PVirtualNode group = tree->GetFirstChild(nullptr);
    ASSERT_NE(group, nullptr);
    // A group index of 0 or more marks a group row, in contrast to the rows of attributes and
    // elements.
    ASSERT_EQ(tree->GetNodeData<TPropertyRowData>(group)->GroupIndex >= 0, true);
    const PVirtualNode size = Row(QStringLiteral("size"));
    ASSERT_NE(size, nullptr);
    struct Case
    {
        PVirtualNode Node;
        int Column;
        QColor Expected;
    };
    // Only two of the four cells are coloured: the value cell of a group and the name cell of a
    // row inside it.
    const Case grouped[] = {{group, 0, preset}, {group, 1, face}, {size, 0, window}, {size, 1, preset}};
    for (const Case &c : grouped)
        EXPECT_EQ(background(c.Node, c.Column), c.Expected) << tree->GetText(c.Node, 0).toStdString() << c.Column;
    // Sorted alphabetically the name cells keep their column's colour.
    Window->Areas().Inspector->SortPropertiesExecute(true);
    Select({QStringLiteral("F")});
    // The row is looked up again, because the change of order and the new selection refill the
    // tree and nodes from before may be gone.
    EXPECT_EQ(background(Row(QStringLiteral("size")), 0), preset);
    Window->Areas().Inspector->SortPropertiesExecute(false);
}

TEST_F(PropertyInspectorTest, TwoSizesTypedTogetherUndoToTheirOwnValues)
{
    Select({QStringLiteral("F"), QStringLiteral("G")});
    // With two elements selected the typed size goes to both at once while the editor is still
    // open; the undo entry waits for the commit.
    TypeInRow(QStringLiteral("size"), QStringLiteral("12"), Qt::Key_unknown);
    EXPECT_EQ(Value("F", "size"), QStringLiteral("12"));
    EXPECT_EQ(Value("G", "size"), QStringLiteral("12"));
    EXPECT_EQ(Report->UndoCount(), 0) << "the live change records nothing";
    QTest::keyClick(Window->Areas().Inspector->PropertyTree()->MainEdit(), Qt::Key_Return);
    // One entry covers both elements, so a single undo has to return two different values, 10 and
    // 14.
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(Newest(), QStringLiteral("Update Property"));
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("F", "size"), QStringLiteral("10"));
    EXPECT_EQ(Value("G", "size"), QStringLiteral("14"));

    // Escape after typing gives each its own value back and leaves no entry.
    Select({QStringLiteral("F"), QStringLiteral("G")});
    // Escape must restore the sizes one by one; writing back a single remembered value would give
    // F and G the same size.
    TypeInRow(QStringLiteral("size"), QStringLiteral("8"), Qt::Key_Escape);
    EXPECT_EQ(Value("F", "size"), QStringLiteral("10"));
    EXPECT_EQ(Value("G", "size"), QStringLiteral("14"));
    // Return after Escape finds nothing left to commit and must not record an entry without a
    // change.
    QTest::keyClick(Window->Areas().Inspector->PropertyTree()->MainEdit(), Qt::Key_Return);
    EXPECT_EQ(Report->UndoCount(), 0);
}

TEST_F(PropertyInspectorTest, GeometryMovesOnlyOnEnterAndAnInvalidOneNotAtAll)
{
    QStringList messages;
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        messages << request.Text;
        return mrOk;
    });
    Select({QStringLiteral("F")});
    const int left = Element("F")->Left();
    // Without a key argument the helper commits the text, so the refusal happens here: one
    // message, and neither the widget, the attribute nor the undo list changes.
    TypeInRow(QStringLiteral("x"), QStringLiteral("abc"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Invalid property value \"abc\"")});
    EXPECT_EQ(Element("F")->Left(), left);
    EXPECT_EQ(Value("F", "x"), QStringLiteral("10"));
    EXPECT_EQ(Report->UndoCount(), 0);

    // 36 points, typed in inches.
    TypeInRow(QStringLiteral("x"), QStringLiteral("0.5"), Qt::Key_unknown);
    // Unlike a font size, a position is not applied while it is typed; the element moves only on
    // Return.
    EXPECT_EQ(Value("F", "x"), QStringLiteral("10"));
    // Measurement rows have an editor of their own, so the key goes there and not to MainEdit.
    QTest::keyClick(Window->Areas().Inspector->PropertyTree()->MeasurementEdit(), Qt::Key_Return);
    EXPECT_EQ(Value("F", "x"), QStringLiteral("36"));
    EXPECT_GT(Element("F")->Left(), left);
    EXPECT_EQ(Report->UndoCount(), 1);
}

TEST_F(PropertyInspectorTest, ABandGrownByAnEditIsUndoneWithItAndNotRecordedAgain)
{
    const int height = Detail()->Height();
    Select({QStringLiteral("F")});
    // 3 inches are 216 points, and with its height of 20 the field ends at 236, well below the
    // band's 100, so the band has to grow.
    TypeInRow(QStringLiteral("y"), QStringLiteral("3"));
    EXPECT_EQ(Value("F", "y"), QStringLiteral("216"));
    EXPECT_GT(Detail()->Height(), height);
    ASSERT_EQ(Report->UndoCount(), 1);
    // The band's change is part of the same entry, so the one undo below returns both the field's
    // position and the band's height.
    EXPECT_TRUE(Report->UndoList().first().contains(QStringLiteral("type=\"Band\"")));
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("F", "y"), QStringLiteral("10"));
    EXPECT_EQ(Detail()->Height(), height);

    // The next commit records its own change only.
    Select({QStringLiteral("F")});
    TypeInRow(QStringLiteral("x"), QStringLiteral("0.5"));
    // The first entry was undone above, so the count is 1 again, now for the new change. A band in
    // it would mean that the earlier growth was still remembered.
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_FALSE(Report->UndoList().first().contains(QStringLiteral("type=\"Band\"")));
}

TEST_F(PropertyInspectorTest, ATakenKeyShowsOneMessageAndLeavesNoEntry)
{
    QStringList messages;
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        messages << request.Text;
        return mrOk;
    });
    Select({QStringLiteral("F")});
    // G is the key of the other text field. The key is also the widget's name, so both are checked
    // to be unchanged, as is the element that owns the key.
    TypeInRow(QStringLiteral("key"), QStringLiteral("G"));
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "A component with this name already exists or the new name you typed in is invalid.")});
    EXPECT_EQ(Report->UndoCount(), 0);
    EXPECT_EQ(Element("F")->Name(), QStringLiteral("F"));
    EXPECT_EQ(Value("F", "key"), QStringLiteral("F"));
    EXPECT_EQ(Value("G", "key"), QStringLiteral("G"));
}

TEST_F(PropertyInspectorTest, ATranslatedComboEntryStoresTheSchemaValue)
{
    // The folder may not exist yet, and opening a file for writing does not create it.
    QDir().mkpath(LanguagesFolder());
    QFile language(LanguagesFolder() + QStringLiteral("/German.lang"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    // One entry per line, the English text and its translation separated by a tab, an equals sign
    // and a tab.
    language.write("Center\t=\tZentriert\nLeft\t=\tLinks\n");
    language.close();
    LoadLanguageFile(QStringLiteral("German"));
    Select({QStringLiteral("T")});
    // Picks the entry by its translated text. The report must still get "Center", as a file with
    // "Zentriert" in it would depend on the language it was edited in.
    PickInRow(QStringLiteral("textAlignment"), QStringLiteral("Zentriert"));
    EXPECT_EQ(Value("T", "textAlignment"), QStringLiteral("Center"));
    EXPECT_EQ(Report->UndoCount(), 1);
}

} // namespace

namespace {

TEST_F(PropertyInspectorTest, F2TypedInARowsEditorStaysThereAndTheEditGoesOn)
{
    QStringList shown;
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown << request.Text;
        return mrOk;
    });
    Select({QStringLiteral("T")});
    // Sends F2 in place of the committing key, with the editor still open.
    TypeInRow(QStringLiteral("key"), QStringLiteral("X"), Qt::Key_F2);
    TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
    // No dialog may have been asked for: the key belongs to the open editor and must not reach the
    // window's command for editing the label text.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(tree->MainEdit()->isVisible());
    EXPECT_TRUE(tree->MainEdit()->hasFocus());
    QTest::keyClick(tree->MainEdit(), Qt::Key_Return);
    // The label answers to its new key from here on, so it is looked up as X and no longer as T.
    ASSERT_NE(Element("X"), nullptr);
    EXPECT_EQ(Newest(), QStringLiteral("Update Property"));

    // Outside the inspector F2 still opens the selected label's text.
    Element("X")->setFocus();
    QTest::keyClick(Window.get(), Qt::Key_F2);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Edit Label Text")});
}

TEST_F(PropertyInspectorTest, ThePropertiesCommandsOpenTheirDialogs)
{
    QStringList shown;
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        // The dialogs are told apart by class: the properties dialog is noted by a fixed mark, the
        // element editor by its title, and anything else by its text.
        if (dynamic_cast<TfrmElementPropertiesDialog *>(request.Dialog))
            shown << QStringLiteral("[element properties]");
        else if (dynamic_cast<TfrmXMLElementEditor *>(request.Dialog))
            shown << request.Title;
        else
            shown << request.Text;
        // Cancelling closes each dialog without a change, which is why the undo count is still 0
        // at the end.
        return mrCancel;
    });
    Select({QStringLiteral("F")});
    // A shortcut does not trigger a disabled action, so the command is enabled by hand before the
    // key is sent.
    Window->Action(QStringLiteral("acElementProperties"))->setEnabled(true);
    QTest::keyClick(Window.get(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(shown, QStringList{QStringLiteral("[element properties]")});

    shown.clear();
    Select({});
    // Set directly, as the empty selection alone does not say which band the command is for.
    Window->Areas().Surface->CurrentBand = Detail();
    Window->Action(QStringLiteral("acBandProperties"))->setEnabled(true);
    Window->Action(QStringLiteral("acBandProperties"))->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral(" : ") + Detail()->BandCaption())) << shown.first().toStdString();
    EXPECT_EQ(Report->UndoCount(), 0);
}

} // namespace

namespace {

TEST_F(PropertyInspectorTest, ElementPressesAndReleasesNeedTheSelectionToolAndMovesNever)
{
    QAction *selection = Window->Action(QStringLiteral("acToolSelection"));
    for (const bool chosen : {true, false}) {
        selection->setChecked(chosen);
        for (const int phase : {0, 1, 2}) {
            // Starts as the opposite of the tool's state, so for phases 0 and 2 the handler has to
            // write its answer; leaving the value alone would fail.
            bool allowed = !chosen;
            Window->Areas().Inspector->AllowElementMouseEvent(phase, allowed);
            // Phase 1 is allowed whether the tool is chosen or not, while 0 and 2 are allowed only
            // with it.
            EXPECT_EQ(allowed, chosen || phase == 1) << chosen << " " << phase;
        }
    }
}

} // namespace

// A text that is no colour, typed in a colour row, is posted once: the row
// refilled after the post shows the stored value again, which is no second
// change (it once posted itself without end).
TEST_F(PropertyInspectorTest, AColourRowTakesATypedTextOnceAndSettles)
{
    const test::TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return mrOk; });
    const struct
    {
        const char *Element, *Row, *Typed;
    } cases[] = {{"L", "lineColor", "1.25"},
                 {"L", "lineColor", "-5"},
                 {"L", "lineColor", "99999999"},
                 {"F", "forecolor", "-5"},
                 {"F", "forecolor", "99999999"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Row) + " " + c.Typed);
        // The rows share one report, so the count is taken anew for each and compared as a
        // difference.
        const int undoCount = Report->UndoCount();
        Select({QLatin1String(c.Element)});
        TypeInRow(QLatin1String(c.Row), QLatin1String(c.Typed));
        // At most one more, since a refused text records nothing; the limit catches a row that
        // posts the same text again.
        EXPECT_LE(Report->UndoCount(), undoCount + 1);
        // Closing the editors is another chance for a pending text to be posted, so the limit is
        // checked once more afterwards.
        Window->Areas().Inspector->PropertyTree()->CloseEditors();
        EXPECT_LE(Report->UndoCount(), undoCount + 1);
    }
}

// A colour row takes a "#" and up to six hexadecimal digits, a colour name,
// or nothing; any other text is refused as other invalid values are: the
// message names it, and the value and the undo list stay as they were.
TEST_F(PropertyInspectorTest, AColourRowRefusesATextThatIsNoColour)
{
    QStringList messages;
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        messages << request.Text;
        return mrOk;
    });
    const struct
    {
        // A null Stored means that the text has to be refused; otherwise it is the value expected
        // in the report, in upper case.
        const char *Element, *Row, *Typed, *Stored;
    } cases[] = {
        {"L", "lineColor", "1.25", nullptr},      {"L", "lineColor", "-5", nullptr},
        {"L", "lineColor", "99999999", nullptr},  {"F", "forecolor", "#12345G", nullptr},
        {"F", "forecolor", "walk", nullptr},      {"L", "lineColor", "#336699", "#336699"},
        {"F", "forecolor", "#00ff00", "#00FF00"}, {"R", "forecolor", "red", "#FF0000"},
    };
    // Refusal has to come before NormaliseColourText, which takes any text: it would cut
    // "99999999" to six digits and store a colour nobody typed.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Row) + " " + c.Typed);
        messages.clear();
        Select({QLatin1String(c.Element)});
        // Read after the selection and before typing, so a refused text can be compared with
        // whatever the row held, including the result of an earlier case.
        const QString before = Value(c.Element, c.Row);
        const int undoCount = Report->UndoCount();
        TypeInRow(QLatin1String(c.Row), QLatin1String(c.Typed));
        // Closing the editors must not report the refused text a second time, which is why the
        // messages are counted only after it.
        Window->Areas().Inspector->PropertyTree()->CloseEditors();
        if (c.Stored) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            EXPECT_EQ(Value(c.Element, c.Row), QLatin1String(c.Stored));
            EXPECT_EQ(Report->UndoCount(), undoCount + 1);
        } else {
            // Has to be an ASSERT, because front() on an empty list is not allowed.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Invalid property value \"")))
                << messages.front().toStdString();
            // The message has to carry the text as it was typed, not a shortened or normalised
            // form of it.
            EXPECT_TRUE(messages.front().contains(QLatin1String(c.Typed))) << messages.front().toStdString();
            EXPECT_EQ(Value(c.Element, c.Row), before);
            EXPECT_EQ(Report->UndoCount(), undoCount);
        }
    }
}
