// The formatting toolbar's commands in the main window: what each writes
// into the selected elements' XML, the undo group it leaves, and what the
// toolbar shows afterwards.

#include "ReportEditingTest.h"
#include "u_FormattingCommands.h"

#include "QvTestMain.h"
#include "u_ColorDialog.h"
#include "u_DTDParser.h"
#include "u_PropertySync.h"
#include "u_ReportPanels.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_ZQColorPicker.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A style "S1"; Detail: labels L1 (transparent), L2 and L3, text field G
// (size 14, bold: local overrides), rectangle R (green).
const char *const kFormattingReport = R"(<jasperReport name="Formatting">
<style name="S1" fontSize="20" isItalic="true"/>
<detail><band height="200">
<staticText><reportElement key="L1" mode="Transparent" x="10" y="10" width="100" height="20"/><text><![CDATA[One]]></text></staticText>
<staticText><reportElement key="L2" x="10" y="40" width="100" height="20"/><text><![CDATA[Two]]></text></staticText>
<staticText><reportElement key="L3" x="10" y="70" width="100" height="20"/><text><![CDATA[Three]]></text></staticText>
<textField><reportElement key="G" x="150" y="40" width="100" height="20"/><textElement><font size="14" isBold="true"/></textElement><textFieldExpression><![CDATA[$F{a}]]></textFieldExpression></textField>
<rectangle><reportElement key="R" forecolor="#00FF00" x="300" y="10" width="50" height="50"/></rectangle>
</band></detail>
</jasperReport>)";

// SetUp opens kFormattingReport afresh for each test, so undo counts start at zero and Undos() can
// be compared with a complete list. A test that opens the report again, or opens another one,
// starts that count over.
class FormattingToolbarTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Open(kFormattingReport);
    }

    // Callers use the returned action without a null check, so the name must be one the window
    // knows.
    QAction *Act(const char *name) const { return Window->Action(QLatin1String(name)); }
    // Turns each undo group into the message it carries. The newest group comes first, which is
    // why tests read the latest change with first().
    QStringList Undos() const
    {
        QStringList names;
        for (const QString &group : Report->UndoList())
            names << UndoGroupMessage(group);
        return names;
    }
    // Types the text over the combo's and presses Enter.
    static void TypeInCombo(QComboBox *combo, const QString &text)
    {
        // Without the selection the keys would go into the text already there, so typing 14 over
        // 10 would not give 14.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
        // Return is what commits the text; the key clicks before it only edit the line.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    }
    // Walks the report's style elements and returns the first whose own name attribute matches, or
    // nullptr when there is none. Callers pass the result straight on, so the style must exist in
    // the open report.
    TXMLElement *Style(const char *name) const
    {
        for (int i = 0; i < Report->ReportElementCount(rkStyle); ++i)
            if (OwnAttributeValue(Report->GetReportElement(rkStyle, i), QStringLiteral("name")) == QLatin1String(name))
                return Report->GetReportElement(rkStyle, i);
        return nullptr;
    }
};

// Each toggle runs twice on three labels. The first trigger writes "true" to all of them and the
// second writes "false", so switching off stores a value rather than removing the attribute.
TEST_F(FormattingToolbarTest, TextStyleTogglesWriteEverySelectedElementInOneGroup)
{
    // Pairs an action's name with the attribute it must write. The two do not follow from each
    // other by spelling: acFontStrikethrough writes isStrikeThrough, with a capital T.
    const struct
    {
        const char *Action;
        const char *Attribute;
    } toggles[] = {{"acFontBold", "isBold"},
                   {"acFontItalic", "isItalic"},
                   {"acFontUnderline", "isUnderline"},
                   {"acFontStrikethrough", "isStrikeThrough"}};
    for (const auto &toggle : toggles) {
        SCOPED_TRACE(toggle.Action);
        Select({QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")});
        // The report stays open across the loop, so groups pile up, two for each toggle. The count
        // is therefore compared with its value at the start of the round and not with a fixed
        // number.
        const int before = Report->UndoCount();
        Act(toggle.Action)->trigger();
        for (const char *label : {"L1", "L2", "L3"})
            EXPECT_EQ(Value(label, toggle.Attribute), QStringLiteral("true")) << label;
        // Three labels changed but the count rose by one, so a single undo takes back the whole
        // selection.
        EXPECT_EQ(Report->UndoCount(), before + 1);
        EXPECT_EQ(Undos().first(), QStringLiteral("Change Formatting"));
        EXPECT_TRUE(Report->IsModified());

        Act(toggle.Action)->trigger();
        for (const char *label : {"L1", "L2", "L3"})
            EXPECT_EQ(Value(label, toggle.Attribute), QStringLiteral("false")) << label;
        EXPECT_EQ(Report->UndoCount(), before + 2);
    }
    // The loop left L2 with isBold "false", so this trigger switches bold on. The undo below must
    // bring back that stored "false" and not an absent attribute.
    Select({QStringLiteral("L2")});
    Act("acFontBold")->trigger();
    EXPECT_TRUE(Element("L2")->font().bold()) << "the element paints what it holds";
    // Passing true undoes and passing false redoes, as the default style test at the end shows.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_FALSE(Element("L2")->font().bold());
    EXPECT_EQ(Value("L2", "isBold"), QStringLiteral("false"));
}

// Text that is not a number and numbers below 1 are both stored as 1, and the box then shows the
// stored value instead of what was typed.
TEST_F(FormattingToolbarTest, FontSizeIsStoredAsAWholeNumberFromOne)
{
    // For example, "-3" is typed, 1 is written to both labels and the box reads 1 afterwards,
    // while 14 passes through unchanged.
    const struct
    {
        const char *Typed;
        const char *Stored;
    } cases[] = {{"abc", "1"}, {"0", "1"}, {"-3", "1"}, {"14", "14"}, {"13", "13"}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.Typed);
        // Opening the report again empties the undo list, so each round can expect exactly one
        // entry.
        Open(kFormattingReport);
        Select({QStringLiteral("L1"), QStringLiteral("L2")});
        TypeInCombo(Window->Areas().Formatting->cbFontSize, QString::fromLatin1(entry.Typed));
        EXPECT_EQ(Value("L1", "size"), QLatin1String(entry.Stored));
        EXPECT_EQ(Value("L2", "size"), QLatin1String(entry.Stored));
        EXPECT_EQ(Window->Areas().Formatting->cbFontSize->currentText(), QLatin1String(entry.Stored));
        EXPECT_EQ(Undos(), QStringList{QStringLiteral("Change Font")});
    }
    // The same size again changes nothing and adds no entry.
    TypeInCombo(Window->Areas().Formatting->cbFontSize, QStringLiteral("13"));
    // The one entry comes from the loop's last round, which opened the report afresh and stored
    // 13. Typing 13 again finds both labels already at that size.
    EXPECT_EQ(Report->UndoCount(), 1);
}

// Follows one label from its creation through a typed size, then moves the selection between
// elements to see that the box reads each one anew.
TEST_F(FormattingToolbarTest, ANewLabelTakesTheSizeTypedWithReturnAndTheBoxShowsEachSelectedSize)
{
    // The author makes a label with the tool: it is selected.
    Act("acToolStaticText")->trigger();
    TReportBand *detail = Band(sbDetail);
    {
        // The text it is offered keeps its own.
        const test::TScopedResponder keep([](const TModalRequest &) -> std::optional<int> { return mrCancel; });
        // The point lies below the report's elements, the lowest of which, L3, ends at y 90, so
        // the click meets only the band. The responder lives just for this block and cancels the
        // question that the click raises.
        QTest::mouseClick(detail, Qt::LeftButton, Qt::NoModifier, {300, 150});
    }
    // Calls the timer's handler directly after the click instead of waiting for it to fire; the
    // click helper below does the same each time.
    Window->Areas().Surface->timerDoubleClickTimer();
    // The new label is the last of the band's elements. The cast gives nullptr if that element is
    // not a static text, which the assertion catches before the pointer is used.
    auto *label = qobject_cast<TReportStaticText *>(detail->Elements().back());
    ASSERT_NE(label, nullptr);
    const auto click = [this](QWidget *element) {
        QTest::mouseClick(element, Qt::LeftButton, Qt::NoModifier, element->rect().center());
        Window->Areas().Surface->timerDoubleClickTimer();
    };
    ASSERT_EQ(Selection(), QStringList{label->Name()});
    QComboBox *box = Window->Areas().Formatting->cbFontSize;
    // This is the same 10 that the box shows below for L2 and L3, which carry no size in the XML.
    EXPECT_EQ(box->currentText(), QStringLiteral("10"));

    // Into the size box, 20 and Return.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    // The mouse click only puts the cursor into the line; selecting all makes 20 replace the 10
    // that is shown.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("20"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // Looks in the label's own XML node, so a size coming from a style could not pass for a
    // written one. The attribute is absent until a size is stored, hence the null check before
    // Value is read.
    const TXMLAttribute *size = FindAttributeIn(QStringLiteral("size"), label->Element());
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->Value, QStringLiteral("20"));
    EXPECT_EQ(label->font().pixelSize(), 20) << "the label is drawn at the size it holds";
    EXPECT_EQ(Undos().first(), QStringLiteral("Change Font"));

    // Elsewhere and back: the box reads each element's own size.
    const struct
    {
        QWidget *Element;
        const char *Shown;
    } visits[] = {{Element("G"), "14"}, {Element("L2"), "10"}, {label, "20"}, {Element("L3"), "10"}};
    // The order alternates elements with and without a size of their own. After G shows 14, L2
    // must show 10, so a box that merely kept the last value would fail.
    for (const auto &visit : visits) {
        click(visit.Element);
        EXPECT_EQ(box->currentText(), QLatin1String(visit.Shown)) << visit.Element->objectName().toStdString();
    }
}

// A typed name outside the list is refused without an undo entry, and the box does not keep it. A
// listed name is written to pdfFontName.
TEST_F(FormattingToolbarTest, FontNameComboTakesOnlyAListedName)
{
    Select({QStringLiteral("L1")});
    QComboBox *fonts = Window->Areas().Formatting->cbFontName;
    // The index of the last item, used twice below, is valid only when the list is not empty.
    ASSERT_GT(fonts->count(), 0);
    const QString listed = fonts->itemText(fonts->count() - 1);
    TypeInCombo(fonts, QStringLiteral("NoSuchFontXyz"));
    EXPECT_EQ(Report->UndoCount(), 0);
    EXPECT_NE(fonts->currentText(), QStringLiteral("NoSuchFontXyz"));

    // Emits the combo's signal directly, which reaches the toolbar as a choice from the list
    // would, without opening the popup.
    fonts->activated(fonts->count() - 1);
    EXPECT_EQ(Value("L1", "pdfFontName"), listed);
    EXPECT_EQ(Undos(), QStringList{QStringLiteral("Change Font")});

    // The combo accepts exactly its items; without a combo only an empty text.
    EXPECT_TRUE(TFormattingCommands::ComboValidateText(fonts, listed));
    // The text begins with a listed name but has one more character, so matching only the start of
    // an item is not enough to be accepted.
    EXPECT_FALSE(TFormattingCommands::ComboValidateText(fonts, listed + QLatin1Char('x')));
    EXPECT_TRUE(TFormattingCommands::ComboValidateText(nullptr, QString()));
    EXPECT_FALSE(TFormattingCommands::ComboValidateText(nullptr, listed));
}

// Compares the combo's own row delegate with a plain one under the same conditions, because row
// heights depend on the font and style of the machine.
TEST_F(FormattingToolbarTest, FontListShowsEachFaceInTallerRowsOnAWideList)
{
    QComboBox *fonts = Window->Areas().Formatting->cbFontName;
    // The list is set up as it first drops down.
    fonts->showPopup();
    fonts->hidePopup();
    EXPECT_GE(fonts->view()->minimumWidth(), 200);
    // Both delegates get this option, filled from the list view, so a difference in height comes
    // from the delegate alone.
    QStyleOptionViewItem option;
    option.initFrom(fonts->view());
    const QModelIndex first = fonts->model()->index(0, 0);
    const int plain = QStyledItemDelegate().sizeHint(option, first).height();
    // Integer arithmetic rounds down, and the multiplication must come first: a plain row of 17
    // gives 51 / 2 = 25, whereas 3 / 2 taken first would be 1 and leave it at 17.
    EXPECT_EQ(fonts->itemDelegate()->sizeHint(option, first).height(), plain * 3 / 2);
}

// L2 has no textElement in the XML while G already has one, so the write has to work in both
// situations.
TEST_F(FormattingToolbarTest, AlignmentWritesTheActionsValue)
{
    // acJustifyFull stores "Justified", so the value cannot be taken from the action's name.
    // acJustifyLeft runs last, after "Justified" was written, so it has a real change to make
    // whatever alignment the elements started with.
    const struct
    {
        const char *Action;
        const char *Value;
    } cases[] = {{"acJustifyCenter", "Center"},
                 {"acJustifyRight", "Right"},
                 {"acJustifyFull", "Justified"},
                 {"acJustifyLeft", "Left"}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.Action);
        Select({QStringLiteral("L2"), QStringLiteral("G")});
        Act(entry.Action)->trigger();
        EXPECT_EQ(Value("L2", "textAlignment"), QLatin1String(entry.Value));
        EXPECT_EQ(Value("G", "textAlignment"), QLatin1String(entry.Value));
        // The report is not reopened between rounds, so only the newest group belongs to this
        // action.
        EXPECT_EQ(Undos().first(), QStringLiteral("Change Text Alignment"));
    }
}

// TColor holds red in its lowest byte while the XML wants red first. The bytes have to be turned
// round: clRed must come out as #FF0000, not as #0000FF.
TEST_F(FormattingToolbarTest, ColoursAreWrittenAsHashAndRedGreenBlue)
{
    Select({QStringLiteral("R")});
    // Setting the picker's colour is enough to write it to the selection; no separate step applies
    // it.
    Window->Areas().Formatting->ForeColorPicker->SetColor(clRed);
    EXPECT_EQ(Value("R", "forecolor"), QStringLiteral("#FF0000"));
    EXPECT_EQ(Undos(), QStringList{QStringLiteral("Change Color")});

    // The Default action removes the attribute, so Value finds nothing. The removal counts as a
    // change of its own and makes the second undo entry.
    Window->findChild<QAction *>(QStringLiteral("ciFontDefault"))->trigger();
    EXPECT_EQ(Value("R", "forecolor"), QString()) << "Default leaves the style's colour";
    EXPECT_EQ(Report->UndoCount(), 2);

    // The undos walk back one entry at a time: first the removed red returns, then the green that
    // R had in the report as opened.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("R", "forecolor"), QStringLiteral("#FF0000"));
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("R", "forecolor"), QStringLiteral("#00FF00"));
}

// The colour pickers on the toolbar follow the selection as the other
// formatting controls do: a label or a rectangle enables both, and the font
// colour picker says what it colours; the report alone enables neither.
TEST_F(FormattingToolbarTest, ColourPickersFollowTheSelection)
{
    // A null ForeHint means the tooltip is not checked. In the mixed selection of L1 and R the
    // label decides the wording, so it reads "Font Color" rather than "Border Color".
    const struct
    {
        QStringList Names;
        bool Enabled;
        const char *ForeHint;
    } cases[] = {
        {{"L2"}, true, "Font Color"},
        {{"R"}, true, "Border Color"},
        {{}, false, nullptr},
        {{"L1", "R"}, true, "Font Color"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Names.join(QLatin1Char(',')).toStdString());
        // An empty list leaves only the report selected. It stands between other cases, so the
        // pickers must go disabled and then come back enabled.
        Select(c.Names);
        EXPECT_EQ(Window->Areas().Formatting->ForeColorPicker->isEnabled(), c.Enabled);
        EXPECT_EQ(Window->Areas().Formatting->BackColorPicker->isEnabled(), c.Enabled);
        if (c.ForeHint) {
            EXPECT_EQ(Window->Areas().Formatting->ForeColorPicker->toolTip(), QLatin1String(c.ForeHint));
        }
    }
}

// One choice of colour leaves two undo groups here, since the mode and the colour are recorded
// separately. L1 is the label that starts out transparent.
TEST_F(FormattingToolbarTest, BackgroundOnTransparentElementsMakesThemOpaqueFirst)
{
    Select({QStringLiteral("L1")});
    ASSERT_TRUE(Act("acTransparent")->isChecked());
    Window->Areas().Formatting->BackColorPicker->SetColor(clYellow);
    EXPECT_EQ(Value("L1", "mode"), QStringLiteral("Opaque"));
    EXPECT_EQ(Value("L1", "backcolor"), QStringLiteral("#FFFF00"));
    // Newest first: the mode was made opaque before the colour was written, so the colour is on
    // top and is undone first.
    EXPECT_EQ(Undos(), (QStringList{QStringLiteral("Change Color"), QStringLiteral("Change Formatting")}));

    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("L1", "backcolor"), QString());
    // After one undo the label has lost its colour but is still opaque; only the second undo makes
    // it transparent again.
    EXPECT_EQ(Value("L1", "mode"), QStringLiteral("Opaque"));
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("L1", "mode"), QStringLiteral("Transparent"));
}

TEST_F(FormattingToolbarTest, TransparencyIsRecordedAndAppliedToTheElement)
{
    Select({QStringLiteral("L1")});
    // The trigger toggles the action, so it must start checked for the next step to mean "make
    // opaque".
    ASSERT_TRUE(Act("acTransparent")->isChecked());
    Act("acTransparent")->trigger();
    EXPECT_EQ(Value("L1", "mode"), QStringLiteral("Opaque"));
    // The widget on the surface must follow the XML at once, and follow it back after the undo
    // below.
    EXPECT_EQ(Element("L1")->SurfaceType(), stBrushOpaque);
    EXPECT_TRUE(Report->IsModified());
    EXPECT_EQ(Undos(), QStringList{QStringLiteral("Change Formatting")});

    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("L1", "mode"), QStringLiteral("Transparent"));
    EXPECT_EQ(Element("L1")->SurfaceType(), stBrushTransparent);
    // Undoing the only change brings the report back to its opened state, so it no longer counts
    // as modified.
    EXPECT_FALSE(Report->IsModified());
}

// Checks both directions of the exchange with the colour dialog: the held colour and the custom
// colours go in, and the chosen colour and a changed custom colour come out.
TEST_F(FormattingToolbarTest, MoreColorsStartsAtTheHeldColourAndSharesCustomColours)
{
    struct TCase
    {
        const char *Element;
        bool Fore;
        QColor Start;
    };
    // L2 has no colours in the XML, so the dialog starts at black for its text and white for its
    // background. R starts at the green it holds.
    const TCase cases[] = {
        {"L2", true, QColor(Qt::black)}, {"L2", false, QColor(Qt::white)}, {"R", true, QColor(0, 0xFF, 0)}};
    for (const TCase &entry : cases) {
        SCOPED_TRACE(std::string(entry.Element) + (entry.Fore ? " text" : " background"));
        Open(kFormattingReport);
        Select({QLatin1String(entry.Element)});
        // The letter picks the dialog's custom slot, B being slot 1 and C slot 2. The digits are
        // in TColor order, blue first, so 123456 means red 0x56, green 0x34 and blue 0x12.
        Window->Areas().Inspector->PropertyTree()->CustomColors = {QStringLiteral("ColorB=123456")};
        QColor started;
        TColor customB = clNone;
        // Runs in place of the user while the dialog is up. Any other dialog is cancelled, which
        // would leave started invalid and fail the checks below.
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *dialog = dynamic_cast<QColorDialog *>(request.Dialog);
            if (!dialog)
                return mrCancel;
            // Must be read before setCurrentColor below replaces it.
            started = dialog->currentColor();
            customB = FromQColor(QColorDialog::customColor(1));
            // Changes a slot the report tool did not fill. Red 1, green 2, blue 3 must come back
            // as ColorC=030201, again with blue first.
            QColorDialog::setCustomColor(2, QColor(1, 2, 3));
            // Here the digits run red, green, blue, so the XML gets #123456. The same digits in
            // ColorB above stand for a different colour.
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            return mrOk;
        });
        // The trigger returns only after the responder has answered, so the captured values can be
        // checked right away.
        Window->findChild<QAction *>(QLatin1String(entry.Fore ? "ciFontMore" : "ciBackMore"))->trigger();
        EXPECT_EQ(started, entry.Start);
        EXPECT_EQ(customB, TColor(0x123456));
        EXPECT_TRUE(Window->Areas().Inspector->PropertyTree()->CustomColors.contains(QStringLiteral("ColorC=030201")));
        EXPECT_EQ(Value(entry.Element, entry.Fore ? "forecolor" : "backcolor"), QStringLiteral("#123456"));
        EXPECT_EQ(Undos().first(), QStringLiteral("Change Color"));
    }
}

// Applying a style has to clear G's own size 14 and bold, otherwise they would win over S1. All of
// it must form one undo group.
TEST_F(FormattingToolbarTest, ReportStyleReplacesLocalOverridesAndOneUndoRestoresThem)
{
    // findText below returns -1 for an item that is not there, so S1 is put into the list first.
    Window->Areas().Panels->cbReportFont->addItems({QString(), QStringLiteral("S1")});
    Select({QStringLiteral("G")});
    Window->Areas().Panels->cbReportFont->activated(
        Window->Areas().Panels->cbReportFont->findText(QStringLiteral("S1")));
    EXPECT_EQ(Value("G", "style"), QStringLiteral("S1"));
    // Requires only that the local 14 is gone and leaves open what Value reports in its place.
    EXPECT_NE(Value("G", "size"), QStringLiteral("14"));
    EXPECT_EQ(Value("G", "isBold"), QString());
    // S1 sets 20, and the drawn size grows with the element's zoom.
    EXPECT_EQ(Element("G")->font().pixelSize(), 20 * Element("G")->Zoom()) << "the style's size";
    EXPECT_TRUE(Element("G")->font().italic());
    EXPECT_EQ(Undos(), QStringList{QStringLiteral("Change Report Style")});
    EXPECT_EQ(Window->Areas().Panels->cbReportFont->currentText(), QStringLiteral("S1"));

    // A single undo must take the style off and bring both overrides back together.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Value("G", "style"), QString());
    EXPECT_EQ(Value("G", "size"), QStringLiteral("14"));
    EXPECT_EQ(Value("G", "isBold"), QStringLiteral("true"));
    EXPECT_TRUE(Element("G")->font().bold());
    EXPECT_FALSE(Report->IsModified());

    // A style name that is not listed is refused.
    TypeInCombo(Window->Areas().Panels->cbReportFont, QStringLiteral("Nope"));
    // The undo above emptied the list, so any entry here would come from the refused name.
    EXPECT_EQ(Report->UndoCount(), 0);
    EXPECT_EQ(Value("G", "style"), QString());
}

// With no selection the bold action stays enabled and writes to the report's default style, which
// reaches the elements that use it.
TEST_F(FormattingToolbarTest, BoldWithNothingSelectedChangesTheDefaultStyleAndItsUsers)
{
    // The test relies on this report having a style Plain with isBold "false", an element D that
    // follows it, and an element F whose font holds its own size 14.
    Open(test::kDefaultStyleReport);
    Select({});
    ASSERT_TRUE(Act("acFontBold")->isEnabled());
    Act("acFontBold")->trigger();
    EXPECT_EQ(OwnAttributeValue(Style("Plain"), QStringLiteral("isBold")), QStringLiteral("true"));
    EXPECT_TRUE(Element("D")->font().bold()) << "elements using the default style follow it";
    EXPECT_EQ(Undos(), QStringList{QStringLiteral("Change Formatting")});
    EXPECT_TRUE(Report->IsModified());
    // Reads the size from F's own font node and not through the style. It is called after the
    // change, the undo and the redo, because each of them updates the style's users and must leave
    // this override alone.
    const auto keepsItsOwnSize = [this] {
        EXPECT_EQ(OwnAttributeValue(FindElementByName(QStringLiteral("font"), Element("F")->Element()),
                                    QStringLiteral("size")),
                  QStringLiteral("14"));
    };
    keepsItsOwnSize();
    // F overrides only the size, so it still takes bold from the style.
    EXPECT_TRUE(Element("F")->font().bold());

    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(OwnAttributeValue(Style("Plain"), QStringLiteral("isBold")), QStringLiteral("false"));
    EXPECT_FALSE(Element("D")->font().bold());
    keepsItsOwnSize();
    // Passing false redoes the change, and D must follow the style again.
    Window->Areas().Surface->PerformUndoRedo(false);
    EXPECT_TRUE(Element("D")->font().bold());
    keepsItsOwnSize();
}

} // namespace
