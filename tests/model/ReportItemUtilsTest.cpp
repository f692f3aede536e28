/*
 * Exercises the report item helpers, first on plain values and then against a live report with
 * bands, elements and rulers. The later tests depend on process-wide state: the measurement unit,
 * the shared registry of tool actions and tabs, and the installed expression builder. Small scope
 * objects or explicit resets put that state back, so that one test does not change the outcome of
 * the next. Warnings raised while an expression is checked are caught by a responder, which
 * records their text and answers in place of a user.
 */
#include "Handles.h"
#include "QvTestMain.h"
#include "ReportSurfaceTestSupport.h"
#include "Ruler.h"
#include "u_MeasurementUnit.h"
#include "u_PropertySync.h"
#include "u_ReportItemUtils.h"

#include <QAction>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

TEST(ReportItemUtils, PageSizesByExactName)
{
    // Sizes are width by height, in portrait. The last three rows share the fallback of 612 x
    // 1008, which differs from Letter only in height, so a failed lookup can't be mistaken for a
    // Letter hit.
    const struct
    {
        const char *Name;
        QSize Size;
    } cases[] = {
        {"A4", {595, 842}},     {"A5", {420, 595}},  {"B4", {706, 999}}, {"B5", {500, 706}},
        {"Letter", {612, 792}}, {"a4", {612, 1008}}, {"x", {612, 1008}}, {"", {612, 1008}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageSizeByName(QLatin1String(c.Name)), c.Size) << c.Name;
}

TEST(ReportItemUtils, StrToIntDefaultTakesOnlyWholeIntegers)
{
    EXPECT_EQ(StrToIntDefault(QStringLiteral("12a"), 7), 7);
    EXPECT_EQ(StrToIntDefault(QStringLiteral("12"), 7), 12);
    EXPECT_EQ(StrToIntDefault(QStringLiteral("-3"), 7), -3);
    // A null string counts as unparsable and gives the default, just like text with trailing
    // letters.
    EXPECT_EQ(StrToIntDefault(QString(), 7), 7);
}

TEST(ReportItemUtils, ReferencePatternsByKind)
{
    TReportItemReference reference;
    ASSERT_TRUE(ReportItemReference(2, reference));
    EXPECT_EQ(reference.Pattern, QLatin1String("query.%s"));
    EXPECT_EQ(reference.DesignPattern, QLatin1String("$F{%s}"));
    ASSERT_TRUE(ReportItemReference(6, reference));
    EXPECT_EQ(reference.DesignPattern, QLatin1String("$V{%s}"));
    ASSERT_TRUE(ReportItemReference(7, reference));
    EXPECT_EQ(reference.Pattern, QLatin1String("param.%s"));
    ASSERT_TRUE(ReportItemReference(5, reference));
    EXPECT_EQ(reference.AttributeWord, QLatin1String("Group"));
    ASSERT_TRUE(ReportItemReference(9, reference));
    EXPECT_EQ(reference.AttributeWord, QLatin1String("style"));
    // Kinds 1 and 10 have no reference form; the false return is the signal, and the fields of the
    // variable are not looked at afterwards.
    EXPECT_FALSE(ReportItemReference(1, reference));
    EXPECT_FALSE(ReportItemReference(10, reference));
}

TEST(ReportItemUtils, RenamesWholeReferencesOnly)
{
    const struct
    {
        const char16_t *Text;
        const char *Old;
        const char *New;
        // Chooses how a match is delimited. A bare name must not touch a letter, digit, underscore
        // or dot in front, nor a letter or digit behind, so "Region2" and "_Region" stay. A full
        // reference such as "query.Amount" likewise leaves "query.Amount_1" and "query.AmountDue"
        // alone.
        bool Plain;
        const char16_t *Expected;
        int Count;
    } cases[] = {
        {u"query.Amount*2", "query.Amount", "query.Total", false, u"query.Total*2", 1},
        {u"query.AmountDue + query.Amount", "query.Amount", "query.Total", false, u"query.AmountDue + query.Total", 1},
        {u"query.Amount_1 query.Amount1", "query.Amount", "query.Total", false, u"query.Amount_1 query.Amount1", 0},
        {u"$F{Amount} + $F{AmountDue}", "$F{Amount}", "$F{Total}", false, u"$F{Total} + $F{AmountDue}", 1},
        {u"$P{Rate}*param.Rate+param.Rates", "param.Rate", "param.Tax", false, u"$P{Rate}*param.Tax+param.Rates", 1},
        {u"calc.Sum+$V{Sum}", "$V{Sum}", "$V{Total}", false, u"calc.Sum+$V{Total}", 1},
        {u"query.Menge query.Menge\u00F6", "query.Menge", "query.Anzahl", false, u"query.Anzahl query.Menge\u00F6", 1},
        {u"Region", "Region", "Area", true, u"Area", 1},
        {u"Sales by Region", "Region", "Area", true, u"Sales by Area", 1},
        {u"query.Region + query.RegionCode", "Region", "Area", true, u"query.Region + query.RegionCode", 0},
        {u"Regional _Region Region2 \u00E9Region", "Region", "Area", true, u"Regional _Region Region2 \u00E9Region", 0},
        {u"Region,Region (Region)", "Region", "Area", true, u"Area,Area (Area)", 3},
        {u"B", "B", "Bold", true, u"Bold", 1},
        {u"AB B2 B", "B", "Bold", true, u"AB B2 Bold", 1},
        {u"query.A + query.A", "query.A", "query.AA", false, u"query.AA + query.AA", 2},
        {u"anything", "", "x", false, u"anything", 0},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        // The helper edits the text in place and returns the count, so both are checked: a row
        // with count 0 must also leave its text as it was.
        EXPECT_EQ(ReplaceReportItemReferences(text, QLatin1String(c.Old), QLatin1String(c.New), c.Plain), c.Count);
        EXPECT_EQ(text, QString::fromUtf16(c.Expected));
    }
}

namespace {

// Restores the measurement unit a test changes.
class UnitScope
{
public:
    // The initializer list runs before the body, so the old unit is saved before it is
    // overwritten. Nested scopes unwind in reverse order and therefore end at the unit the first
    // one found.
    explicit UnitScope(TMeasurementUnit unit) : m_saved(GlobalMeasurementUnit) { GlobalMeasurementUnit = unit; }
    ~UnitScope() { GlobalMeasurementUnit = m_saved; }

private:
    TMeasurementUnit m_saved;
};

// Builds an item element that carries just a name and hands its ownership to the report. The index
// returned by the add is used to fetch the element again, so the result is a plain pointer that
// the caller must not delete.
TXMLElement *AddNamedItem(TQVReport &report, int kind, const char *name)
{
    auto element = std::make_unique<TXMLElement>(QStringLiteral("item"));
    element->Attributes.emplace_back(QStringLiteral("name"), QLatin1String(name));
    return report.GetReportElement(kind, report.AddReportElement(kind, std::move(element)));
}

// Gives the creation of each element type one common signature, so that a table can hold the
// makers as ordinary function pointers.
template <class T> TReportComponent *MakeElement(TComponent *owner, QWidget *parent)
{
    return CreateReportElement<T>(owner, parent);
}

// An element of no kind the designer's lists know.
class TOtherElement : public TReportComponent
{
public:
    using TReportComponent::TReportComponent;
    // Borrows the tag of static text on purpose: the description must still come out as "Unknown
    // Control", which shows that the tag alone does not decide the kind.
    QString ElementTag() const override { return ElementTagStaticText; }
};

// Adds tool actions with known tooltips to the registry, because the kind text in a description is
// taken from the tooltip of the matching tool.
class ReportItemUtilsReport : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        TSharedRegistry &registry = SharedRegistry();
        // Pairs a pointer to a registry member with its tooltip, so one loop can fill slots that
        // are separate named fields.
        const std::pair<QPointer<QAction> TSharedRegistry::*, const char *> tools[] = {
            {&TSharedRegistry::ToolLineAction, "line tool"},
            {&TSharedRegistry::ToolRectangleAction, "rectangle tool"},
            {&TSharedRegistry::ToolEllipseAction, "ellipse tool"},
            {&TSharedRegistry::ToolPageBreakAction, "page break tool"},
            {&TSharedRegistry::ToolDynamicAreaAction, "dynamic area tool"},
            {&TSharedRegistry::ToolStaticTextAction, "label tool"},
            {&TSharedRegistry::ToolTextAction, "field tool"},
            {&TSharedRegistry::ToolImageAction, "image tool"},
            {&TSharedRegistry::ToolGraphAction, "chart tool"},
            {&TSharedRegistry::ToolSelectionAction, "selection tool"},
        };
        for (const auto &[slot, hint] : tools) {
            auto *action = new QAction(QStringLiteral("x"), Report.get());
            action->setToolTip(QLatin1String(hint));
            // The report is the parent of the action, so the action dies with it. The slot is a
            // QPointer and turns null by itself then, which leaves no dangling pointer in the
            // shared registry.
            registry.*slot = action;
        }
    }
};

} // namespace

TEST_F(ReportItemUtilsReport, ElementDescriptionsOfEveryKindInEveryUnit)
{
    using TMaker = TReportComponent *(*)(TComponent *, QWidget *);
    const struct
    {
        TMaker Make;
        const char *Caption; // set before describing; none keeps the element's own
        // Used when the caption is empty: 3 gives "ReportComponent[3]", while -1 gives the class
        // name. A caption takes precedence, so "Total" with number 4 stays "Total".
        int Number;
        // The expected texts follow from the position (36, 72) at 72 pixels per inch: 36 / 72 =
        // 0.5 in, or 1.27 cm, and 72 / 72 = 1.0 in, or 2.54 cm. Page breaks and dynamic areas show
        // the vertical position alone.
        const char *Inches;
        const char *Centimetres;
        const char *Pixels;
        const char *Kind; // what withKind adds after ": "; none adds nothing
    } cases[] = {
        {MakeElement<TReportLine>, nullptr, 0, "Line [0.5 in:1.0 in]", "Line [1.27 cm:2.54 cm]", "Line [36 px:72 px]",
         "line tool"},
        {MakeElement<TReportRectangle>, nullptr, 0, "Rectangle [0.5 in:1.0 in]", "Rectangle [1.27 cm:2.54 cm]",
         "Rectangle [36 px:72 px]", "rectangle tool"},
        {MakeElement<TReportEllipse>, nullptr, 0, "Ellipse [0.5 in:1.0 in]", "Ellipse [1.27 cm:2.54 cm]",
         "Ellipse [36 px:72 px]", "ellipse tool"},
        {MakeElement<TReportPageBreak>, nullptr, 0, "Page Break [1.0 in]", "Page Break [2.54 cm]", "Page Break [72 px]",
         "page break tool"},
        {MakeElement<TReportDynamicArea>, nullptr, 0, "Dynamic Area [1.0 in]", "Dynamic Area [2.54 cm]",
         "Dynamic Area [72 px]", "dynamic area tool"},
        {MakeElement<TReportSubReport>, nullptr, 0, "Subreport [0.5 in:1.0 in]", "Subreport [1.27 cm:2.54 cm]",
         "Subreport [36 px:72 px]", nullptr},
        {MakeElement<TReportStaticText>, "Total", 4, "Total", "Total", "Total", "label tool"},
        {MakeElement<TReportStaticText>, "", -1, "TReportStaticText", "TReportStaticText", "TReportStaticText",
         "label tool"},
        {MakeElement<TReportTextField>, "", 3, "ReportComponent[3]", "ReportComponent[3]", "ReportComponent[3]",
         "field tool"},
        {MakeElement<TReportImage>, "logo", 0, "logo", "logo", "logo", "image tool"},
        {MakeElement<TReportGraph>, "sales", 0, "sales", "sales", "sales", "chart tool"},
    };
    for (const auto &c : cases) {
        TReportComponent *element = c.Make(Report.get(), Band);
        element->SetBounds(36, 72, 40, 20);
        // A null caption and an empty one differ here: null skips the call, while "" sets an empty
        // caption and so brings the fallback texts into play.
        if (c.Caption)
            element->SetCaption(QLatin1String(c.Caption));
        for (const auto &[unit, expected] :
             {std::pair{muInches, c.Inches}, std::pair{muMetric, c.Centimetres}, std::pair{muDPI, c.Pixels}}) {
            // Lives for one pass of the loop, so the previous unit is back before the next one is
            // set.
            const UnitScope scope(unit);
            const QString plain = QLatin1String(expected);
            EXPECT_EQ(GetElementDescription(element, false, c.Number), plain);
            EXPECT_EQ(GetElementDescription(element, true, c.Number),
                      c.Kind ? plain + QStringLiteral(": ") + QLatin1String(c.Kind) : plain);
        }
    }
}

TEST_F(ReportItemUtilsReport, ElementDescriptionsOfOtherControlsAndSubreportFiles)
{
    // An element of an unlisted type is still described by its caption; just the kind suffix falls
    // back to a fixed text.
    TReportComponent *other = MakeElement<TOtherElement>(Report.get(), Band);
    other->SetCaption(QStringLiteral("Note"));
    EXPECT_EQ(GetElementDescription(other, false, 0), QLatin1String("Note"));
    EXPECT_EQ(GetElementDescription(other, true, 0), QLatin1String("Note: Unknown Control"));

    auto *subreport = CreateReportElement<TReportSubReport>(Report.get(), Band);
    // A new subreport already contains this child element. Its text, quotes included, takes the
    // place of the tool tooltip after the colon, which is why the subreport row in the table above
    // has no kind.
    TXMLElement *expression = FindElementByName(QStringLiteral("subreportExpression"), subreport->Element());
    ASSERT_NE(expression, nullptr);
    expression->Text = QStringLiteral("\"detail.qvr\"");
    EXPECT_EQ(GetElementDescription(subreport, true, 0), QLatin1String("Subreport: \"detail.qvr\""));
}

TEST_F(ReportItemUtilsReport, DesignCursorFollowsTheSelectionTool)
{
    // Only the cross changes, and only while the selection tool is checked. The default and hand
    // cursors pass through even then.
    const struct
    {
        bool Checked;
        int Cursor;
        int Expected;
    } cases[] = {
        {true, crCross, crDragSelect},
        {false, crCross, crCross},
        {true, crDefault, crDefault},
        {true, crHandPoint, crHandPoint},
    };
    for (const auto &c : cases) {
        // An action has to be checkable before it can count as checked, so this call comes first.
        SharedRegistry().ToolSelectionAction->setCheckable(true);
        SharedRegistry().ToolSelectionAction->setChecked(c.Checked);
        int cursor = c.Cursor;
        AdjustDesignCursor(cursor);
        EXPECT_EQ(cursor, c.Expected) << c.Checked << " " << c.Cursor;
    }
    // With no selection tool registered the cursor must come back unchanged, so a null slot has to
    // be tolerated.
    SharedRegistry().ToolSelectionAction = nullptr;
    int cursor = crCross;
    AdjustDesignCursor(cursor);
    EXPECT_EQ(cursor, crCross);
}

TEST(ReportItemUtils, RulerMinorUnitIsATenthOfTheUnit)
{
    // The metric value is 2.8, a tenth of 28 pixels, and not a tenth of the exact 72 / 2.54 =
    // 28.35. The grid and ruler figures in the test further down build on the same number.
    for (const auto &[unit, minor] : {std::pair{muInches, 7.2}, std::pair{muMetric, 2.8}, std::pair{muDPI, 10.0}}) {
        const UnitScope scope(unit);
        EXPECT_DOUBLE_EQ(RulerMinorUnit(), minor);
    }
}

// The report stands in a document window, as the main window's tabs hold it.
class RulerUnits : public ReportSurfaceFixture
{
protected:
    void SetUp() override
    {
        ReportSurfaceFixture::SetUp();
        // The tab data will name the window and not the report, so the report has to be found
        // among the window's children.
        Report->setParent(&DocumentWindow);
    }
    void TearDown() override
    {
        // A QWidget deletes its children when it is destroyed. Detaching the report first leaves
        // its lifetime to the base fixture, whose own teardown must therefore come second.
        Report->setParent(nullptr);
        ReportSurfaceFixture::TearDown();
    }

    QWidget DocumentWindow;
};

TEST_F(RulerUnits, ApplyRulerUnitsReachesEveryOpenReport)
{
    const UnitScope scope(muMetric);
    // Zoom scales the rulers but not the grid: a ruler unit becomes 28 * 2 = 56 pixels, while the
    // grid step stays at 2.8.
    Report->SetZoom(2);
    TRuler *horizontal = Report->HorizontalRuler();
    const double before = horizontal->UnitSize();

    // Before the main window publishes its tabs nothing changes.
    ApplyRulerUnits();
    EXPECT_EQ(Report->GridX(), 10.0);
    EXPECT_EQ(horizontal->UnitSize(), before);

    QTabBar tabs;
    // This tab carries no data, so the walk over the tabs must step past it to reach the report in
    // the second one.
    tabs.addTab(QStringLiteral("empty"));
    tabs.addTab(QStringLiteral("report"));
    // Stored as a plain QObject pointer, since a QVariant keeps the exact type it was given and a
    // QWidget pointer would be a different one.
    tabs.setTabData(1, QVariant::fromValue<QObject *>(&DocumentWindow));
    SharedRegistry().MDITabSet = &tabs;
    ApplyRulerUnits();
    // The tab bar is a local variable and the registry outlives it, so the pointer is taken back
    // before the test ends.
    SharedRegistry().MDITabSet = nullptr;

    EXPECT_DOUBLE_EQ(Report->GridX(), 2.8);
    EXPECT_DOUBLE_EQ(Report->GridY(), 2.8);
    EXPECT_EQ(horizontal->UnitSize(), 56.0);
    EXPECT_EQ(Report->VerticalRuler()->UnitSize(), 56.0);
    // Bands have rulers of their own, which must follow the unit together with the two rulers of
    // the report.
    for (int i = 0; i < Report->BandCount(); ++i)
        EXPECT_EQ(Report->GetBand(i)->Ruler()->UnitSize(), 56.0) << i;
}

namespace {

// Installs an expression builder for one test and removes it afterwards.
class BuilderScope
{
public:
    // Installing a builder returns the one it replaces; that one is kept and put back by the
    // destructor, even when a failed ASSERT leaves the test early.
    explicit BuilderScope(TShowExpressionBuilder show) : m_previous(SetShowExpressionBuilder(std::move(show))) {}
    ~BuilderScope() { SetShowExpressionBuilder(std::move(m_previous)); }

private:
    TShowExpressionBuilder m_previous;
};

// Provides a report with one field, one variable and one parameter. Expressions reach them as
// query.Amount, calc.Sum and param.Rate, so other names can be reported as unknown.
class ExpressionCheck : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        AddNamedItem(*Report, rkField, "Amount");
        AddNamedItem(*Report, rkVariable, "Sum");
        AddNamedItem(*Report, rkParameter, "Rate");
    }

    // Checks the expression without the builder and gives the warnings shown.
    QStringList Warnings(const QString &expression)
    {
        QStringList shown;
        // Answers a modal request with OK in code, so the check does not wait for a user. It is
        // declared after the list it writes to and is therefore destroyed before it.
        const TScopedResponder responder([&shown](const TModalRequest &request) {
            shown << request.Text;
            return mrOk;
        });
        QString text = expression;
        // The result is true even when unknown names are found: the warning informs but does not
        // reject the expression, and the text stays as entered.
        EXPECT_TRUE(EditExpressionChecked(text, QStringLiteral("printWhenExpression"), nullptr, true, Report.get()));
        EXPECT_EQ(text, expression);
        return shown;
    }
};

// Builds the full warning text. The two spaces of indent belong to the first item; further items
// follow after a bare line break, as in "query.X_1\ncalc.Y\nparam.Nope".
QString Warning(const char *list)
{
    return QStringLiteral("The following items were used in your expression, but could not be located in your "
                          "report: \n\n  ") +
           QString::fromUtf8(list);
}

} // namespace

TEST_F(ExpressionCheck, UnknownReferencesAreListedOnceInOneWarning)
{
    const struct
    {
        const char *Expression;
        const char *Unknown; // none: no warning
    } cases[] = {
        {"query.CurrentRow + calc.PAGE_NUMBER + param.Nope", "param.Nope"},
        {"query.Amount * param.Rate + calc.Sum", nullptr},
        {"QUERY.amount + Calc.sum + Param.RATE + calc.page_number", nullptr},
        {"param.Nope + query.X_1 + param.Nope + calc.Y", "query.X_1\ncalc.Y\nparam.Nope"},
        {"query.AmountDue + query.Amount", "query.AmountDue"},
        {"Query.Gro\u00DFe", "query.Gro\u00DFe"},
        {"query. + calc.(1) + param.", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const QString expression = QString::fromUtf8(c.Expression);
        SCOPED_TRACE(c.Expression);
        const QStringList shown = Warnings(expression);
        if (c.Unknown)
            EXPECT_EQ(shown, QStringList{Warning(c.Unknown)});
        else
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(ExpressionCheck, TheBuilderDecidesUnlessSkipped)
{
    QStringList shown;
    const TScopedResponder responder([&shown](const TModalRequest &request) {
        shown << request.Text;
        return mrOk;
    });

    // No builder installed: cancelled, nothing checked.
    QString expression = QStringLiteral("param.Nope");
    EXPECT_FALSE(
        EditExpressionChecked(expression, QStringLiteral("printWhenExpression"), nullptr, false, Report.get()));
    EXPECT_TRUE(shown.isEmpty());

    QStringList calls;
    // Captured by reference, so the same installed builder first plays a cancelled dialog and
    // later a confirmed one.
    bool confirm = false;
    const BuilderScope builder([&](QString &text, TXMLAttribute *, const QString &property, bool isSubreport) {
        // Records the property and the subreport flag. The caller passes no such flag, so it must
        // be derived from the property name "subreportExpression".
        calls << property + (isSubreport ? QStringLiteral(" subreport") : QString());
        if (confirm)
            text = QStringLiteral("calc.Missing");
        return confirm;
    });
    EXPECT_FALSE(
        EditExpressionChecked(expression, QStringLiteral("printWhenExpression"), nullptr, false, Report.get()));
    // Cancelling keeps the old text and skips the check, although param.Nope is unknown and would
    // cause a warning.
    EXPECT_EQ(expression, QLatin1String("param.Nope"));
    EXPECT_TRUE(shown.isEmpty());

    confirm = true;
    EXPECT_TRUE(EditExpressionChecked(expression, QStringLiteral("subreportExpression"), nullptr, false, Report.get()));
    EXPECT_EQ(expression, QLatin1String("calc.Missing"));
    // The check runs on the text the builder returned, so the warning names calc.Missing and not
    // the earlier param.Nope.
    EXPECT_EQ(shown, QStringList{Warning("calc.Missing")});
    // The cancelled call is in the list too, since the builder was shown both times.
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("printWhenExpression"), QStringLiteral("subreportExpression subreport")}));

    // Skipping the builder checks without it.
    calls.clear();
    shown.clear();
    // The expression still holds calc.Missing from the confirmed call, which accounts for the one
    // warning expected below.
    EXPECT_TRUE(EditExpressionChecked(expression, QString(), nullptr, true, Report.get()));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(shown.size(), 1);
}
