/*
 * Fills the property inspector from report elements, bands and the report, and checks grouping,
 * sorting, editability, the restored focus and what is left after a refresh or a deletion. Most
 * tests run a fill and read the tree back through helpers that list a group's members, find a row
 * by its dotted path or describe all rows as text. Grouping, name mappings, language and the
 * alphabetical flag live outside the tree and affect how rows are built or shown, so tests set
 * them before filling. Expanded states are recorded per tree and carry over from one fill to the
 * next.
 */
#include "FillFixture.h"

#include "u_FormattingToolbar.h"
#include "u_Localization.h"
#include "u_PropertySync.h"

#include <QDir>
#include <QTest>

namespace qv::test {

namespace {

using PropertyGrouping = FillFixture;

TEST_F(PropertyGrouping, ANameListedTwiceBelongsToTheFirstLabelAndNestedAttributesStayInTheirGroups)
{
    Fill(Make<TReportStaticText>());
    EXPECT_TRUE(GroupMembers(QStringLiteral("Font")).contains(QLatin1String("isBold")));
    // "isBold" is listed under Text too; "border" of the nested box sits in
    // its group at the top level, not under a row of its own.
    EXPECT_EQ(GroupMembers(QStringLiteral("Text")),
              QStringList({QStringLiteral("<text>"), QStringLiteral("border"), QStringLiteral("textAlignment")}));
    EXPECT_EQ(FindRow(QStringLiteral("Unknown Grouping.<box>")), nullptr);
    EXPECT_EQ(GroupMembers(QStringLiteral("Position")), QStringList({QStringLiteral("height"), QStringLiteral("width"),
                                                                     QStringLiteral("x"), QStringLiteral("y")}));
}

TEST_F(PropertyGrouping, SubgroupsMoveUnderTheirParentOnlyWhenBothGotRows)
{
    Fill(Make<TReportStaticText>());
    // Collects root rows only, in the order shown, so a subgroup that moved under its parent is
    // missing from the list.
    QStringList topLevel;
    for (PVirtualNode node = Tree->GetFirstChild(nullptr); node; node = Tree->GetNextSibling(node))
        topLevel << Name(node);
    // "Empty" got no rows and was deleted, so "Position:Empty" did nothing;
    // "Colors" went under "Font"; the unknown group sorts last.
    EXPECT_EQ(topLevel, QStringList({QStringLiteral("Font"), QStringLiteral("Position"), QStringLiteral("Text"),
                                     QStringLiteral("Unknown Grouping")}));
    EXPECT_NE(FindRow(QStringLiteral("Font.Colors.backcolor")), nullptr);

    // A line has colours but no font: its colour group stays at the top.
    Fill(Make<TReportLine>());
    // The path shows two things at once: "Colors" is a root row here, and a line's "forecolor"
    // belongs to it, while text elements have theirs under "Font".
    EXPECT_NE(FindRow(QStringLiteral("Colors.forecolor")), nullptr);
}

TEST_F(PropertyGrouping, ForeColorIsGroupedByTheElementKind)
{
    struct Case
    {
        std::function<TReportComponent *()> make;
        const char *group;
    };
    // One attribute name ends up in three groups, so the group cannot be told from the name alone.
    // The factories delay making an element until its case runs.
    const Case cases[] = {
        {[this] { return Make<TReportTextField>(); }, "Font"},
        {[this] { return Make<TReportStaticText>(); }, "Font"},
        {[this] { return Make<TReportLine>(); }, "Colors"},
        {[this] { return Make<TReportRectangle>(); }, "Text"},
    };
    for (const Case &c : cases) {
        Fill(c.make());
        EXPECT_TRUE(GroupMembers(QLatin1String(c.group)).contains(QLatin1String("forecolor")))
            << c.group << ": " << Describe().toStdString();
    }
}

// A missing initialisation file, or one that cannot be read, groups nothing.
TEST_F(PropertyGrouping, WithoutTheInitialisationFileEveryRowIsUngrouped)
{
    for (const bool unreadable : {false, true}) {
        UseGrouping(nullptr);
        if (unreadable) {
            // A folder under the file's name exists but cannot be read as a file, and this holds
            // whatever rights the user running the test has.
            ASSERT_TRUE(QDir(HomeFolder()).mkdir(QStringLiteral("QVReportBuilder.ini")));
            // UseGrouping() ran before the folder existed, so the grouping is loaded again to meet
            // it.
            LoadPropertyGrouping();
        }
        Fill(Make<TReportStaticText>());
        ASSERT_EQ(Tree->ChildCount(nullptr), 1);
        EXPECT_EQ(Name(Tree->GetFirstChild(nullptr)), QLatin1String("Unknown Grouping"));
        EXPECT_GT(Tree->ChildCount(Tree->GetFirstChild(nullptr)), 10);
        EXPECT_TRUE(GroupingLabels.isEmpty());
        // Removes the folder for later loads; in the first round there is none, and rmdir() just
        // returns false.
        QDir(HomeFolder()).rmdir(QStringLiteral("QVReportBuilder.ini"));
    }
}

TEST_F(PropertyGrouping, NothingToShowLeavesTheInspectorEmpty)
{
    Fill(Make<TReportStaticText>());
    ASSERT_GT(Tree->TotalCount(), 0);
    // The handle itself stays but holds no selection, which is a different case from the null
    // handle passed further down.
    Handle->DetachAll();
    FillPropertyTree(Handle.get(), nullptr, nullptr);
    EXPECT_EQ(Tree->TotalCount(), 0);
    FillPropertyTree(nullptr, nullptr, nullptr);
    EXPECT_EQ(Tree->TotalCount(), 0);
}

TEST_F(PropertyGrouping, BandsAndTheReportAreShownWithoutAnElement)
{
    TReportBand *detail = Report->GetStandardBand(sbDetail);
    ASSERT_NE(detail, nullptr);
    // Each call gives one source and leaves the other arguments null: first the band, then the
    // report.
    FillPropertyTree(nullptr, detail, nullptr);
    EXPECT_EQ(HeldPropertyComponent(), detail);
    EXPECT_NE(FindRow(QStringLiteral("Position.height")), nullptr) << Describe().toStdString();
    FillPropertyTree(nullptr, nullptr, Report.get());
    EXPECT_EQ(HeldPropertyComponent(), Report.get());
    // A static text has no rows for "Empty" and loses the group; the report brings "previewURL",
    // so here it stays.
    EXPECT_EQ(GroupMembers(QStringLiteral("Empty")), QStringList(QStringLiteral("previewURL")));
}

// Child elements by their occurrence: once, and optional ones without
// children of their own (or in grouped mode), lend their rows to the
// parent; others stand in a row of their own, repeated ones without rows
// under them.
TEST_F(PropertyGrouping, ChildElementsAreFlattenedOrStandInTheirOwnRow)
{
    // Without grouping labels all rows of the grouped mode land in "Unknown Grouping", so the
    // results depend on occurrence and mode alone.
    UseGrouping(nullptr);
    // Builds an element with a single attribute, without a schema. Its text, where it has one, is
    // what gives it a row of its own such as "<c>".
    const auto element = [](const char *name, const char *attribute, bool hasText) {
        auto result = std::make_unique<TXMLElement>(QLatin1String(name));
        result->Attributes.emplace_back(QLatin1String(attribute), QString());
        result->HasText = hasText;
        return result;
    };
    struct Case
    {
        int code;
        bool grandchild;
        bool alphabetical;
        const char *rows;
    };
    // Letters are attribute rows, "<c>" is the child's own row and brackets hold what stands under
    // a row. For an optional child in alphabetical mode the grandchild decides: without it "b"
    // moves up beside "a"; with it "<c>" keeps "b" and also "d", which the childless "g" lends to
    // it. A repeated child shows neither "b" nor "d".
    const Case cases[] = {
        {OccursOnce, false, true, "a b <c>"},
        {OccursOnce, true, true, "a b d <c>"},
        {OccursOnce, true, false, "Unknown Grouping(a b d <c>)"},
        {OccursOptional, false, true, "a b <c>"},
        {OccursOptional, true, true, "a <c>(b d)"},
        {OccursOptional, true, false, "Unknown Grouping(a b d <c>)"},
        {OccursOptional, false, false, "Unknown Grouping(a b <c>)"},
        {OccursAny, true, true, "a <c>"},
        {OccursAny, false, false, "Unknown Grouping(a <c>)"},
    };
    for (const Case &c : cases) {
        auto root = element("r", "a", false);
        auto child = element("c", "b", true);
        if (c.grandchild)
            child->Children.push_back({QStringLiteral("g"), OccursOptional, element("g", "d", false)});
        // The child is moved into the root here, so the grandchild has to be added before this
        // line.
        root->Children.push_back({QStringLiteral("c"), c.code, std::move(child)});
        PropertiesAlphabetical = c.alphabetical;
        // AddElementRows() is called directly and not through a fill, so the rows of the previous
        // case are removed here, and the context is made anew for each case.
        Tree->Clear();
        TPropertyFillContext context;
        context.Tree = Tree.get();
        AddElementRows(nullptr, nullptr, root.get(), context);
        EXPECT_EQ(Describe(), QLatin1String(c.rows)) << c.code << c.grandchild << c.alphabetical;
    }
}

TEST_F(PropertyGrouping, EditabilityDependsOnTheOwnerAndTheSelection)
{
    TReportComponent *pageBreak = Make<TReportPageBreak>();
    TReportComponent *dynamicArea = Make<TReportDynamicArea>();
    TReportComponent *textField = Make<TReportTextField>();
    struct Case
    {
        const char *in;        // the element holding the attribute
        const char *attribute; // none: the element's own editability
        const char *owner;     // the shown element's tag; none for bands and the report
        // Attached to the handle as the selection; null leaves the selection empty.
        TReportComponent *first;
        bool editable;
    };
    // Owner and selection are separate inputs and need not agree. With a page break selected, "x"
    // is fixed when the owner is a line but editable when it is an image or a subreport; with
    // nothing selected, "forecolor" is editable for a line and not for a chart.
    const Case cases[] = {
        {"jasperReport", "name", nullptr, nullptr, false},
        {"jasperReport", "columnWidth", nullptr, nullptr, false},
        {"jasperReport", "resourceBundle", nullptr, nullptr, false},
        {"jasperReport", "pageWidth", nullptr, nullptr, true},
        {"box", "borderColor", nullptr, nullptr, true},
        {"box", "borderColor", "rectangle", nullptr, false},
        {"box", "border", "rectangle", nullptr, true},
        {"reportElement", "lockedInClient", "staticText", nullptr, false},
        {"reportElement", "reportFont", "staticText", nullptr, false},
        {"font", "reportFont", "staticText", nullptr, false},
        {"textField", "pattern", "textField", nullptr, false},
        {"reportElement", "style", "break", nullptr, false},
        {"reportElement", "style", "staticText", nullptr, true},
        {"reportElement", "forecolor", "image", nullptr, false},
        {"graphicElement", "pen", "image", nullptr, false},
        {"reportElement", "backcolor", "image", nullptr, true},
        {"reportElement", "x", "image", pageBreak, true},
        {"reportElement", "mode", "chart", nullptr, false},
        {"reportElement", "forecolor", "chart", nullptr, false},
        {"chartExpression", "class", "chart", nullptr, false},
        {"graphicElement", "pen", "chart", nullptr, false},
        {"reportElement", "x", "chart", nullptr, true},
        {"reportElement", "backcolor", "line", nullptr, false},
        {"reportElement", "mode", "line", nullptr, false},
        {"reportElement", "forecolor", "line", nullptr, true},
        {"reportElement", "x", "line", pageBreak, false},
        {"reportElement", "backcolor", "subreport", nullptr, false},
        {"subreportExpression", "class", "subreport", nullptr, false},
        {"reportElement", "x", "subreport", pageBreak, true},
        {"reportElement", "height", "break", pageBreak, false},
        {"graphicElement", "stretchType", "rectangle", pageBreak, false},
        {"reportElement", "isPrintRepeatedValues", "rectangle", pageBreak, false},
        {"graphicElement", "pen", "rectangle", pageBreak, true},
        {"reportElement", "x", "adHoc", dynamicArea, false},
        {"reportElement", "width", "adHoc", dynamicArea, false},
        {"reportElement", "y", "adHoc", dynamicArea, true},
        {"textElement", "width", "adHoc", dynamicArea, true},
        {"reportElement", "x", "textField", textField, true},
        {"hyperlinkReferenceExpression", nullptr, nullptr, nullptr, false},
        {"anchorNameExpression", nullptr, nullptr, nullptr, false},
        {"hyperlinkAnchorExpression", nullptr, nullptr, nullptr, false},
        {"hyperlinkPageExpression", nullptr, nullptr, nullptr, false},
        {"textFieldExpression", nullptr, nullptr, dynamicArea, false},
        {"textFieldExpression", nullptr, nullptr, textField, true},
        {"textFieldExpression", nullptr, nullptr, nullptr, true},
        {"printWhenExpression", nullptr, nullptr, dynamicArea, true},
    };
    for (const Case &c : cases) {
        // Drops the selection of the previous case, so that a case without an element really runs
        // with none.
        Handle->DetachAll();
        if (c.first)
            Handle->Attach(c.first);
        const TXMLElement element((QLatin1String(c.in)));
        const std::unique_ptr<TXMLElement> owner =
            c.owner ? std::make_unique<TXMLElement>(QLatin1String(c.owner)) : nullptr;
        // Also built for cases without an attribute, with an empty name; those ask
        // IsEditableElement() and do not use it.
        const TXMLAttribute attribute(QLatin1String(c.attribute ? c.attribute : ""), QString());
        // IsEditableElement() is given no selection, yet "textFieldExpression" is editable with a
        // text field attached and not with a dynamic area: it finds the selection through the
        // handle. Attaching therefore has to come before this call.
        const bool editable =
            c.attribute ? IsEditableAttribute(&element, &attribute, owner.get()) : IsEditableElement(&element);
        EXPECT_EQ(editable, c.editable) << c.in << " " << (c.attribute ? c.attribute : "") << " of "
                                        << (c.owner ? c.owner : "-") << " with "
                                        << (c.first ? c.first->ClassName().toStdString() : "-");
    }
}

TEST_F(PropertyGrouping, APageBreakShowsNoPositionButAStaticTextDoes)
{
    // Of the four position attributes a page break keeps "y" alone; "x", "width" and "height" get
    // no row.
    Fill(Make<TReportPageBreak>());
    EXPECT_EQ(GroupMembers(QStringLiteral("Position")), QStringList(QStringLiteral("y")));
    Fill(Make<TReportStaticText>());
    EXPECT_EQ(GroupMembers(QStringLiteral("Position")).size(), 4);
}

// Loads the English texts again after each test, before the base class cleans up. A language
// loaded by one test would otherwise still be in force for the next.
class Refocusing : public FillFixture
{
protected:
    void TearDown() override
    {
        LoadLanguageFile(QStringLiteral("English"));
        FillFixture::TearDown();
    }
};

// The refill for another element of the same kind focuses the row of the
// same path, also where the shown names (translated, or raw lower-case
// schema names) do not sort as the rows do.
TEST_F(Refocusing, TheSamePathIsFocusedAgainForAnotherTextField)
{
    QDir().mkpath(LanguagesFolder());
    QFile language(LanguagesFolder() + QStringLiteral("/Test.lang"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    // "Aa Lage" and "Ab Texte" sort before "Font", while the rows stand in the order Font,
    // Position, Text. A search that compared shown names would therefore look in the wrong place.
    language.write("Position\t=\tAa Lage\nText\t=\tAb Texte\n");
    // Closing writes the buffered text out, so that LoadLanguageFile() finds the whole file.
    language.close();
    struct Case
    {
        const char *language;
        QStringList mappings;
        const char *path;
    };
    // Paths use the raw names even where a mapping shows another: with "y=Top" the row is still
    // "Position.y". "Width" beside "height" covers letter case, since a capital comes first in a
    // case-sensitive comparison while the rows are sorted by WIDTH and HEIGHT.
    const Case cases[] = {
        {"English", {}, "Position.width"},
        {"Test", {}, "Position.width"},
        {"Test", {}, "Text.textAlignment"},
        {"English", {QStringLiteral("width=Width")}, "Position.width"},
        {"English", {QStringLiteral("y=Top")}, "Position.y"},
    };
    // Two elements of one kind give the same paths but different rows, so the focus found after
    // the second fill was restored and not just left over.
    TReportComponent *first = Make<TReportTextField>();
    TReportComponent *second = Make<TReportTextField>();
    for (const Case &c : cases) {
        LoadLanguageFile(QLatin1String(c.language));
        // The mappings have to be in place before the fill, because rows are sorted by their
        // mapped names.
        SharedRegistry().DTDNameMappings = c.mappings;
        Fill(first);
        Focus(QLatin1String(c.path));
        Fill(second);
        EXPECT_EQ(FocusedPath(), QLatin1String(c.path)) << c.language << " " << c.mappings.join(',').toStdString();
        // Focus and selection are separate states of the tree, so restoring the one has to bring
        // the other along.
        EXPECT_TRUE(Tree->Selected(Tree->FocusedNode()));
    }
}

TEST_F(Refocusing, AMissingPathFocusesTheRowBeforeWhereItWouldSort)
{
    Fill(Make<TReportTextField>());
    Focus(QStringLiteral("Font.size"));
    // A line has no font group: "Colors" sorts before "Font", "Position" after.
    Fill(Make<TReportLine>());
    EXPECT_EQ(FocusedPath(), QLatin1String("Colors"));

    // Without a remembered row the first row is focused.
    Tree->SetFocusedNode(nullptr);
    Fill(Make<TReportTextField>());
    EXPECT_EQ(FocusedPath(), QLatin1String("Font"));
}

TEST_F(Refocusing, GroupsTheAuthorCollapsedStayCollapsed)
{
    TReportComponent *first = Make<TReportStaticText>();
    Fill(first);
    // States are recorded by path, so they hold for the new rows of the next fill. "Text" and
    // "Unknown Grouping" have no record and come up expanded.
    SetTreeExpandedState(Tree.get(), QStringLiteral("Font"), false);
    SetTreeExpandedState(Tree.get(), QStringLiteral("Position"), true);
    // The remembered row lies inside the collapsed group; focusing it again after the refill must
    // not leave "Font" open.
    Focus(QStringLiteral("Font.size"));
    Fill(Make<TReportStaticText>());
    EXPECT_FALSE(Tree->Expanded(FindRow(QStringLiteral("Font"))));
    EXPECT_TRUE(Tree->Expanded(FindRow(QStringLiteral("Position"))));
    EXPECT_TRUE(Tree->Expanded(FindRow(QStringLiteral("Text"))));
    EXPECT_TRUE(Tree->Expanded(FindRow(QStringLiteral("Unknown Grouping"))));
}

TEST_F(Refocusing, TheExpandedStoreIsKeptPerTree)
{
    TVTPropertyTree other;
    // Three calls give two entries: the second "Font" overwrites the first, and "font" counts as
    // another path because case matters.
    SetTreeExpandedState(Tree.get(), QStringLiteral("Font"), false);
    SetTreeExpandedState(Tree.get(), QStringLiteral("Font"), true);
    SetTreeExpandedState(Tree.get(), QStringLiteral("font"), false);
    const TExpandedArray states = GetTreeExpandedStates(Tree.get());
    EXPECT_EQ(states.size(), 2);
    EXPECT_TRUE(IsPathExpanded(states, QStringLiteral("Font")));
    // "font" is recorded as collapsed, so it has an entry although it is not expanded. "Text" has
    // no entry at all, and HasExpandedPath() tells the two apart.
    EXPECT_TRUE(HasExpandedPath(states, QStringLiteral("font")));
    EXPECT_FALSE(IsPathExpanded(states, QStringLiteral("font")));
    EXPECT_FALSE(HasExpandedPath(states, QStringLiteral("Text")));
    EXPECT_TRUE(GetTreeExpandedStates(&other).isEmpty());
    // A tree made where a freed one stood finds nothing of it.
    auto freed = std::make_unique<TVTPropertyTree>();
    SetTreeExpandedState(freed.get(), QStringLiteral("Font"), true);
    // The next tree may be given the same address. States kept under it have to go when the tree
    // is destroyed, or the new tree would start with a record for "Font".
    freed.reset();
    auto later = std::make_unique<TVTPropertyTree>();
    EXPECT_TRUE(GetTreeExpandedStates(later.get()).isEmpty());
}

using RefreshingTheInspector = FillFixture;

TEST_F(RefreshingTheInspector, NothingHappensWhileTheInspectorDoesNotPostOnExit)
{
    TReportComponent *element = Make<TReportStaticText>();
    Fill(element);
    const QString rows = Describe();
    // Changes the XML without telling the element, so Left() keeps its old number until the
    // element reads its XML again. That makes a refresh visible from outside.
    FindElementAttribute(QStringLiteral("x"), element->Element())->Value = QStringLiteral("40");
    Tree->SetPostOnExit(false);
    // While PostOnExit is off the call returns with rows, held component and element as they were.
    RefreshPropertyTree(false, false);
    EXPECT_EQ(Describe(), rows);
    EXPECT_EQ(HeldPropertyComponent(), element);
    EXPECT_NE(element->Left(), 40);

    Tree->SetPostOnExit(true);
    // With posting on again the refresh takes effect: the element picks up 40 from its XML, and
    // the inspector lets go of the component.
    RefreshPropertyTree(false, true);
    EXPECT_EQ(element->Left(), 40); // the element read its XML again
    EXPECT_EQ(HeldPropertyComponent(), nullptr);
}

TEST_F(RefreshingTheInspector, GroupRowsStayUnlessAlphabeticalRowsAreCleared)
{
    struct Case
    {
        bool alphabetical;
        bool keepGroups;
        const char *rows;
    };
    // In grouped mode the group names stay whether or not they are asked for. Alphabetical mode
    // has no groups; there the flag decides if the element rows "<box>" and "<textElement>" remain
    // or the tree is emptied. Attribute rows go in all four cases.
    const Case cases[] = {
        {false, false, "Font Position Text Unknown Grouping"},
        {false, true, "Font Position Text Unknown Grouping"},
        {true, false, ""},
        {true, true, "<box> <textElement>"},
    };
    for (const Case &c : cases) {
        PropertiesAlphabetical = c.alphabetical;
        Fill(Make<TReportStaticText>());
        RefreshPropertyTree(true, c.keepGroups);
        EXPECT_EQ(Describe(), QLatin1String(c.rows)) << c.alphabetical << c.keepGroups;
        // The component is released even where rows remain.
        EXPECT_EQ(HeldPropertyComponent(), nullptr);
    }
}

// Rows point into the shown element's XML: once it is freed no row is
// left, and an edit still open (and focused) is dropped: neither handed to
// the owner nor posted.
TEST_F(RefreshingTheInspector, AFreedElementLeavesNoRowBehind)
{
    Tree->show();
    Tree->activateWindow();
    // An edit gets the keyboard focus only in an active window, and the test needs an edit that is
    // really focused when the element goes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Tree.get()));
    // A string type for all rows makes focusing "Position.x" open the plain text edit.
    Tree->OnGetDataType = [](PVirtualNode, TValueDataType &type) { type = vtString; };
    Tree->OnGetText = [this](PVirtualNode node, int, TVSTTextType, QString &text) {
        const TPropertyRowData *row = Data(node);
        if (row && row->Attribute)
            text = row->Attribute->Value; // would read freed memory after the element went
    };
    int posted = 0, handed = 0;
    Tree->OnPostData = [&](PVirtualNode, const QString &, const QString &) { ++posted; };
    Tree->OnSetValue = [&](PVirtualNode, const QString &) { ++handed; };
    // A refresh does nothing while PostOnExit is off, but the clean-up after a deletion must
    // happen with either setting.
    for (const bool postOnExit : {true, false}) {
        TReportComponent *element = Make<TReportStaticText>();
        Fill(element);
        Focus(QStringLiteral("Position.x"));
        Tree->FocusEditor();
        ASSERT_TRUE(Tree->MainEdit()->hasFocus());
        Tree->MainEdit()->setText(QStringLiteral("99"));
        // Switched only after the edit was opened and changed, so both rounds delete the element
        // with an uncommitted "99" in it.
        Tree->SetPostOnExit(postOnExit);
        // Filling, focusing and typing may already have handed something over; from here on only
        // the deletion counts.
        handed = 0;
        delete element;
        EXPECT_EQ(Tree->TotalCount(), 0) << postOnExit;
        EXPECT_EQ(HeldPropertyComponent(), nullptr);
        EXPECT_TRUE(Tree->MainEdit()->isHidden());
        EXPECT_EQ(handed, 0) << postOnExit;
        // Dropping the edit must leave the setting as the caller had it.
        EXPECT_EQ(Tree->PostOnExit(), postOnExit);
        Tree->SetPostOnExit(true);
    }
    // This counter is not reset between the rounds, so it covers the whole test, including the
    // fills.
    EXPECT_EQ(posted, 0);
}

TEST_F(PropertyGrouping, RowsSortByTheirRenamedUpperCaseDisplayNames)
{
    // The first mapping goes by "fontColor", not "forecolor". A text element's "forecolor" is
    // looked up under that name and gives "FONT COLOR"; a rectangle's is not, and stays
    // "FORECOLOR".
    SharedRegistry().DTDNameMappings = {QStringLiteral("fontColor=Font Color"), QStringLiteral("size=Font Size")};
    TReportComponent *text = Make<TReportStaticText>();
    TReportComponent *rectangle = Make<TReportRectangle>();
    TReportComponent *image = Make<TReportImage>();
    const struct
    {
        TReportComponent *primary;
        // Holds an element, an attribute, or neither of them but a group index; element and
        // attribute rows carry -1 there.
        TPropertyRowData row;
        const char *key;
    } cases[] = {
        {text, {nullptr, FindElementAttribute(QStringLiteral("forecolor"), text->Element()), -1}, "FONT COLOR"},
        {rectangle,
         {nullptr, FindElementAttribute(QStringLiteral("forecolor"), rectangle->Element()), -1},
         "FORECOLOR"},
        {text, {nullptr, FindElementAttribute(QStringLiteral("size"), text->Element()), -1}, "FONT SIZE"},
        {text, {FindElementByName(QStringLiteral("text"), text->Element()), nullptr, -1}, "TEXT"},
        {image, {nullptr, FindElementAttribute(QStringLiteral("class"), image->Element()), -1}, "IMAGETYPE"},
        // Without the element (a band or the report is shown) nothing is renamed.
        {nullptr, {nullptr, FindElementAttribute(QStringLiteral("class"), image->Element()), -1}, "CLASS"},
        {nullptr, {nullptr, FindElementAttribute(QStringLiteral("forecolor"), text->Element()), -1}, "FORECOLOR"},
        {text, {nullptr, nullptr, 1}, "Font"},
        {text, {nullptr, nullptr, UnknownGroupIndex}, "zzzzzz"},
    };
    // Element and attribute keys are in upper case, but group rows keep their label as written:
    // index 1 gives "Font". The unknown group has the key "zzzzzz" in place of its name, which
    // puts it behind the other groups.
    for (const auto &c : cases)
        EXPECT_EQ(PropertyRowSortKey(&c.row, c.primary), QLatin1String(c.key)) << c.key;
}

// Every name the shipped schema lets the inspector show has a group.
TEST_F(PropertyGrouping, TheShippedGroupingPlacesEveryRow)
{
    // Has to come before LoadPropertyGrouping(), so that the shipped grouping is the one that gets
    // loaded.
    UseShippedData();
    LoadPropertyGrouping();
    const std::vector<std::pair<const char *, std::function<TReportComponent *()>>> kinds = {
        {"staticText", [this] { return Make<TReportStaticText>(); }},
        {"textField", [this] { return Make<TReportTextField>(); }},
        {"image", [this] { return Make<TReportImage>(); }},
        {"rectangle", [this] { return Make<TReportRectangle>(); }},
        {"line", [this] { return Make<TReportLine>(); }},
        {"ellipse", [this] { return Make<TReportEllipse>(); }},
        {"break", [this] { return Make<TReportPageBreak>(); }},
        {"adHoc", [this] { return Make<TReportDynamicArea>(); }},
        {"subreport", [this] { return Make<TReportSubReport>(); }},
        {"chart", [this] { return Make<TReportGraph>(); }},
    };
    // A lambda, because each fill replaces the rows and the group has to be looked up again.
    const auto ungrouped = [this] { return GroupMembers(QStringLiteral("Unknown Grouping")); };
    // GroupMembers() answers with this text when there is no such group, so the checks demand that
    // the unknown group is absent.
    const QStringList none(QStringLiteral("<no group>"));
    for (const auto &[name, make] : kinds) {
        Fill(make());
        // An empty tree has no ungrouped rows either; the count keeps a failed fill from passing.
        EXPECT_GT(Tree->TotalCount(), 5) << name;
        EXPECT_EQ(ungrouped(), none) << name;
    }
    FillPropertyTree(nullptr, Report->GetStandardBand(sbDetail), nullptr);
    EXPECT_GT(Tree->TotalCount(), 1) << "band";
    EXPECT_EQ(ungrouped(), none) << "band";
    FillPropertyTree(nullptr, nullptr, Report.get());
    EXPECT_EQ(ungrouped(), none) << "report";
}

} // namespace

} // namespace qv::test
