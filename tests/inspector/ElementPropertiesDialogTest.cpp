/*
 * Drives the element properties dialog through its entry points for selected elements and for
 * report styles, and checks what OK writes to the report, the undo list, the toolbar boxes and the
 * registry. No test waits for a user: a modal responder is handed the dialog, runs the test's
 * steps on its controls and answers with its result. Elements and styles have to be made and
 * selected before the dialog opens. Where undo matters, the number of groups is taken beforehand,
 * so that one OK can be seen to add one group or none.
 */
#include "FillFixture.h"

#include "FormElementPropertiesDialog.h"
#include "LanguageFiles.h"
#include "u_ElementBorderPage.h"
#include "u_ElementColorPage.h"
#include "u_ElementFontPage.h"
#include "u_ElementFormattingPage.h"
#include "u_ElementPrintPage.h"
#include "u_ElementStylePage.h"
#include "u_Modal.h"
#include "u_PropertyEditors.h"
#include "u_PropertySync.h"
#include "u_Registry.h"
#include "u_ReportWriter.h"
#include "u_Settings.h"
#include "u_ZQColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace qv;
using qv::test::FillFixture;

namespace {

// Opens the dialog and works it in place of a user. Run edits the selected elements, RunStyle a
// report style; both install a modal responder first and then call the entry point, which returns
// once the responder has answered. Requests for other dialogs, such as message boxes, end up in
// Messages.
class ElementDialog : public FillFixture
{
protected:
    // The installed responder refers to the arguments of the Run or RunStyle that set it, so it
    // must not be called after that call has returned. It is removed before the base class tears
    // down.
    void TearDown() override
    {
        SetModalResponder(nullptr);
        FillFixture::TearDown();
    }

    // Opens the dialog for the selection; `act` runs on it while it is
    // shown, and the dialog closes with OK when `ok`.
    bool Run(const std::function<void(TfrmElementPropertiesDialog &)> &act, bool ok = true, int page = -1)
    {
        // Called for each modal request while the entry point runs. Anything but the properties
        // dialog is noted by its text and confirmed, so an unexpected message does not block the
        // test but can be found in Messages.
        SetModalResponder([&](const TModalRequest &request) -> std::optional<int> {
            auto *dialog = qobject_cast<TfrmElementPropertiesDialog *>(request.Dialog);
            if (!dialog) {
                Messages << request.Text;
                return mrOk;
            }
            act(*dialog);
            if (ok)
                dialog->btnOK->click();
            // The answer follows the dialog's own result, not the click: an OK that the dialog
            // refuses counts as cancelled, just like a run with ok false.
            return dialog->result() == mrOk ? std::optional<int>(mrOk) : std::optional<int>(mrCancel);
        });
        // A negative page means the entry point that takes no page, where the dialog chooses the
        // page itself.
        return page < 0 ? EditSelectedElements() : EditSelectedElementsOnPage(page);
    }

    // Opens the editor for the style at the index; flag 1 edits and flag 0 adds. OK is pressed up
    // to three times, with Retry correcting the input after a refusal. With two bad names, blank
    // and then a taken one, the third press is the one that can succeed.
    bool RunStyle(int index, int flag, const std::function<void(TfrmElementPropertiesDialog &)> &act)
    {
        SetModalResponder([&](const TModalRequest &request) -> std::optional<int> {
            auto *dialog = qobject_cast<TfrmElementPropertiesDialog *>(request.Dialog);
            if (!dialog) {
                Messages << request.Text;
                return mrOk;
            }
            act(*dialog);
            for (int attempt = 0; attempt < 3 && dialog->result() != mrOk; ++attempt) {
                dialog->btnOK->click();
                // Without a Retry a refused OK ends the loop at once, and the run reports
                // mrCancel.
                if (dialog->result() != mrOk && Retry)
                    Retry(*dialog);
                else
                    break;
            }
            return dialog->result() == mrOk ? std::optional<int>(mrOk) : std::optional<int>(mrCancel);
        });
        return EditReportStyle(index, flag);
    }

    // Attach adds to the selection, so the old one is dropped first. The order matters: the dialog
    // shows the values of the element attached first.
    void SelectAll(const std::vector<TReportComponent *> &elements)
    {
        Handle->DetachAll();
        for (TReportComponent *element : elements)
            Handle->Attach(element);
    }

    // The element as it is written to a report file.
    static QStringList Xml(TReportComponent *element)
    {
        QStringList lines;
        WriteElementXml(lines, element->Element(), 0, element, true);
        return lines;
    }
    static std::vector<QStringList> Xml(const std::vector<TReportComponent *> &elements)
    {
        std::vector<QStringList> written;
        for (TReportComponent *element : elements)
            written.push_back(Xml(element));
        return written;
    }

    static QString Value(TReportComponent *element, const char *name)
    {
        const TXMLAttribute *attribute = FindElementAttribute(QLatin1String(name), element->Element());
        return attribute ? attribute->Value : QStringLiteral("<none>");
    }
    // Writes straight into the attribute and so adds no undo group. The assertion leaves just this
    // helper, not the calling test, when the attribute is missing.
    static void SetValue(TReportComponent *element, const char *name, const QString &value)
    {
        TXMLAttribute *attribute = FindElementAttribute(QLatin1String(name), element->Element());
        ASSERT_NE(attribute, nullptr) << name;
        attribute->Value = value;
    }

    QStringList Messages;
    // Corrects the dialog's input after a refused OK. RunStyle uses it, Run does not.
    std::function<void(TfrmElementPropertiesDialog &)> Retry;
};

// Counts the paint events a widget receives.
class TPaintCounter : public QObject
{
public:
    // The widget does not own the counter; Qt drops the event filter when the counter is
    // destroyed.
    explicit TPaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        // False lets the event through, so the widget still paints as usual.
        return false;
    }
    int Count = 0;
};

} // namespace

TEST_F(ElementDialog, EntryPointsWithoutSelectionOrStyleShowNothing)
{
    // Message boxes pass through the responder too, so a count of 0 also shows that the entry
    // points give up silently.
    int shown = 0;
    SetModalResponder([&](const TModalRequest &) -> std::optional<int> {
        ++shown;
        return mrOk;
    });
    Handle->DetachAll();
    EXPECT_FALSE(EditSelectedElements());
    EXPECT_FALSE(EditSelectedElementsOnPage(1));
    EXPECT_FALSE(EditReportStyle(0, 1));
    EXPECT_EQ(shown, 0);
}

TEST_F(ElementDialog, ChangingOnlyTheSizeWritesOnlyTheSizeToEverySelectedElement)
{
    std::vector<TReportComponent *> texts;
    // The fonts differ on purpose. The dialog shows the first element's Arial, and if OK wrote all
    // shown values, the other two would lose their own font.
    const char *fonts[] = {"Arial", "Courier New", "Times New Roman"};
    for (const char *font : fonts) {
        TReportComponent *text = Make<TReportTextField>();
        SetValue(text, "pdfFontName", QLatin1String(font));
        SetValue(text, "size", QStringLiteral("10"));
        // Kept by name: a colour written by the dialog comes out as hex, so "Red" would change if
        // it were written back.
        SetValue(text, "forecolor", QStringLiteral("Red"));
        texts.push_back(text);
    }
    SelectAll(texts);
    const QStringList before = [&] {
        QStringList values;
        for (TReportComponent *text : texts)
            values << Value(text, "pdfFontName") << Value(text, "forecolor");
        return values;
    }();
    const std::vector<QStringList> writtenBefore = Xml(texts);
    QComboBox toolbarSize;
    toolbarSize.setEditable(true);
    toolbarSize.addItems({QStringLiteral("10"), QStringLiteral("12")});
    // The dialog reaches the formatting toolbar through the shared registry, so a plain combo box
    // can stand in for the toolbar's size box.
    SharedRegistry().FontSizeCombo = &toolbarSize;
    const int groups = Report->UndoCount();
    ASSERT_TRUE(Run([](TfrmElementPropertiesDialog &dialog) {
        // With several elements selected, the pages show the values of the first one.
        EXPECT_EQ(dialog.tsFont->edFontName->currentText(), QStringLiteral("Arial"));
        EXPECT_EQ(dialog.tsFont->FontColor->Color(), clRed);
        dialog.tsFont->edFontSize->setCurrentText(QStringLiteral("14"));
    }));
    QStringList after;
    for (TReportComponent *text : texts) {
        EXPECT_EQ(Value(text, "size"), QStringLiteral("14"));
        after << Value(text, "pdfFontName") << Value(text, "forecolor");
    }
    EXPECT_EQ(after, before) << "untouched values are left as each element had them";
    EXPECT_EQ(toolbarSize.currentText(), QStringLiteral("14")) << "the formatting toolbar mirrors the new size";
    // Three elements changed, yet the whole OK is one group. The newest group is at the front of
    // the list.
    ASSERT_EQ(Report->UndoCount(), groups + 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().front()), QStringLiteral("Update Properties"));

    const std::vector<QStringList> writtenAfter = Xml(texts);
    // Makes sure that the written form shows the change at all; otherwise the comparison after
    // Undo would hold without proving anything.
    ASSERT_NE(writtenAfter, writtenBefore);

    Report->Undo();
    for (TReportComponent *text : texts)
        EXPECT_EQ(Value(text, "size"), QStringLiteral("10"));
    EXPECT_EQ(Xml(texts), writtenBefore) << "undo gives back the elements exactly as they were written";
    Report->Redo();
    for (TReportComponent *text : texts)
        EXPECT_EQ(Value(text, "size"), QStringLiteral("14"));
    EXPECT_EQ(Xml(texts), writtenAfter);
}

TEST_F(ElementDialog, OkWithoutChangesRecordsNothing)
{
    TReportComponent *text = Make<TReportTextField>();
    SetValue(text, "forecolor", QStringLiteral("Red"));
    // An empty size means that the element has none of its own. The dialog still shows a number,
    // and OK must not store that number in the element.
    SetValue(text, "size", QString());
    Select(text);
    const int groups = Report->UndoCount();
    ASSERT_TRUE(Run([&](TfrmElementPropertiesDialog &d) {
        // An element without its own size shows the size it is drawn in.
        EXPECT_EQ(d.tsFont->edFontSize->currentText(), GetElementProperty(text, 13));
        EXPECT_GT(d.tsFont->edFontSize->currentText().toInt(), 0);
    }));
    // Both traps are covered here: the size shown for the empty attribute and the colour stored as
    // "Red" would each give an undo group if OK compared or wrote them as displayed.
    EXPECT_EQ(Report->UndoCount(), groups);
    EXPECT_EQ(Value(text, "forecolor"), QStringLiteral("Red"));
}

TEST_F(ElementDialog, ColoursReadByNameOrHexAndWriteRedFirst)
{
    struct Case
    {
        const char *stored;
        TColor shown;
    };
    // The first and third cases fix the byte order: read the other way round, #FF0000 would show
    // as blue. Empty and unreadable values both show as clNone.
    const Case cases[] = {{"#FF0000", clRed}, {"Red", clRed}, {"#0000FF", clBlue}, {"", clNone}, {"#zz", clNone}};
    for (const Case &c : cases) {
        TReportComponent *text = Make<TReportStaticText>();
        SetValue(text, "forecolor", QLatin1String(c.stored));
        Select(text);
        // Closed without OK, since this part is about reading alone.
        Run(
            [&](TfrmElementPropertiesDialog &dialog) {
                EXPECT_EQ(dialog.tsFont->FontColor->Color(), c.shown) << c.stored;
            },
            false);
    }
    // The second half checks writing: a picked colour becomes hex with red in front, and clNone
    // becomes an empty value, replacing the #00FF00 that was there.
    TReportComponent *text = Make<TReportStaticText>();
    SetValue(text, "backcolor", QStringLiteral("#00FF00"));
    SetValue(text, "forecolor", QStringLiteral("#000000"));
    Select(text);
    ASSERT_TRUE(Run([](TfrmElementPropertiesDialog &dialog) {
        dialog.tsFont->FontColor->SetColor(clRed);
        dialog.tsColors->BackgroundColor->SetColor(clNone);
    }));
    EXPECT_EQ(Value(text, "forecolor"), QStringLiteral("#FF0000"));
    EXPECT_EQ(Value(text, "backcolor"), QString());
}

// Elements without a font page (lines, pictures, shapes) take their colour
// from the line colour picker, which shows the colour they have.
TEST_F(ElementDialog, WithoutTheFontPageTheColourComesFromTheLinePicker)
{
    // Written tells which picker OK has used: the steps below set the font picker to red and the
    // line picker to blue for each element, so blue means the line picker and red the font picker.
    const struct
    {
        const char *Kind;
        std::function<TReportComponent *()> Make;
        bool FontPage;
        const char *Written;
    } cases[] = {
        {"line", [this] { return Make<TReportLine>(); }, false, "#0000FF"},
        {"image", [this] { return Make<TReportImage>(); }, false, "#0000FF"},
        {"rectangle", [this] { return Make<TReportRectangle>(); }, false, "#0000FF"},
        {"text field", [this] { return Make<TReportTextField>(); }, true, "#FF0000"},
    };
    for (const auto &c : cases) {
        TReportComponent *element = c.Make();
        SetValue(element, "forecolor", QStringLiteral("#00FF00"));
        Select(element);
        ASSERT_TRUE(Run([&](TfrmElementPropertiesDialog &d) {
            EXPECT_EQ(d.IsPageShown(d.tsFont), c.FontPage) << c.Kind;
            EXPECT_EQ(d.tsColors->LineColor->Color(), clLime) << c.Kind;
            // Set even where the font page is hidden, to show that a value on a hidden page does
            // not reach the element.
            d.tsFont->FontColor->SetColor(clRed);
            d.tsColors->LineColor->SetColor(clBlue);
        }));
        EXPECT_EQ(Value(element, "forecolor"), QLatin1String(c.Written)) << c.Kind;
        // The property lookup has to agree with the attribute just written, or the element would
        // be drawn in another colour than its file says.
        EXPECT_EQ(GetElementProperty(element, 14), QLatin1String(c.Written)) << c.Kind;
    }
}

// The dialog's undo entries carry their names in the display language.
TEST_F(ElementDialog, UndoEntriesAreNamedInTheDisplayLanguage)
{
    // Each line pairs an English text with its translation, parted by a tab, an equals sign and a
    // tab.
    test::WriteLanguageFile(QStringLiteral("Test"),
                            "Update Properties\t=\tEigenschaften geaendert\nModify Report Style\t=\tStil geaendert\n");
    LoadLanguageFile(QStringLiteral("Test"));
    // The loaded language outlives this test, and a failing ASSERT returns early, so English is
    // brought back by a guard and not by a last line.
    const auto english = qScopeGuard([] { LoadLanguageFile(QStringLiteral("English")); });

    Select(Make<TReportTextField>());
    // The size has to differ from the one shown, as an OK without changes adds no undo entry whose
    // name could be read.
    ASSERT_TRUE(
        Run([](TfrmElementPropertiesDialog &d) { d.tsFont->edFontSize->setCurrentText(QStringLiteral("31")); }));
    ASSERT_FALSE(Report->UndoList().isEmpty());
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().front()), QStringLiteral("Eigenschaften geaendert"));

    AddStyle({QStringLiteral("name=Plain")});
    ASSERT_TRUE(RunStyle(
        0, 1, [](TfrmElementPropertiesDialog &d) { d.tsFont->edFontSize->setCurrentText(QStringLiteral("31")); }));
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().front()), QStringLiteral("Stil geaendert"));
}

TEST_F(ElementDialog, VisibilityFollowsTheFirstSelectedElement)
{
    AddStyle({QStringLiteral("name=Plain")});
    // Pages: Other, Colors, Font, Formatting, Border, Print control.
    // Groups: Colors, Background, Preview (colour page), Style, Rectangle,
    // Image, Text properties, Margins.
    struct Case
    {
        const char *name;
        // Builds the element inside the loop, one at a time. A null function marks the row for a
        // report style, which has no element to make.
        std::function<TReportComponent *()> make; // none: style mode
        const char *pages;
        const char *groups;
        const char *colorsCaption;
        int help;
    };
    // The signs stand in the order listed above. For an image "-+-+++" means no Other and no Font
    // page but Colors, Formatting, Border and Print control. The help topic follows the border
    // page: 147 in the rows that show it, 146 in those that do not.
    const Case cases[] = {
        {"static text", [this] { return Make<TReportStaticText>(); }, "-+++++", "++++--++", "Border", 147},
        {"text field", [this] { return Make<TReportTextField>(); }, "-+++++", "++++--++", "Border", 147},
        {"image", [this] { return Make<TReportImage>(); }, "-+-+++", "++++-+--", "Line", 147},
        {"chart", [this] { return Make<TReportGraph>(); }, "-+--++", "+-++--+-", "Line", 147},
        {"line", [this] { return Make<TReportLine>(); }, "-+---+", "+-++--++", "Line", 146},
        {"rectangle", [this] { return Make<TReportRectangle>(); }, "-+---+", "+++++-++", "Border", 146},
        {"ellipse", [this] { return Make<TReportEllipse>(); }, "-+---+", "++++--++", "Border", 146},
        {"subreport", [this] { return Make<TReportSubReport>(); }, "-+---+", "---+--++", "Line", 146},
        {"page break", [this] { return Make<TReportPageBreak>(); }, "-+---+", "+++---++", "Border", 146},
        {"style mode", nullptr, "+++++-", "+++-++++", "Line", 147},
    };
    for (const Case &c : cases) {
        const auto check = [&](TfrmElementPropertiesDialog &d) {
            QString pages, groups;
            for (QWidget *page : std::initializer_list<QWidget *>{d.tsOther, d.tsColors, d.tsFont, d.tsFormatting,
                                                                  d.tsBorder, d.tsPrintControl})
                pages += d.IsPageShown(page) ? QLatin1Char('+') : QLatin1Char('-');
            // isHidden reads the group's own flag and not whether it can be seen. A line, for
            // example, has no formatting page, yet its text and margin groups read as "+";
            // isVisible would give false for groups on pages that are not in front.
            for (QWidget *group :
                 {static_cast<QWidget *>(d.tsColors->gbColors), static_cast<QWidget *>(d.tsColors->gbBackground),
                  static_cast<QWidget *>(d.tsColors->gbLayoutSample), static_cast<QWidget *>(d.tsColors->gbTextStyles),
                  static_cast<QWidget *>(d.tsColors->gbRectangleProperties),
                  static_cast<QWidget *>(d.tsFormatting->gbImageProperties),
                  static_cast<QWidget *>(d.tsFormatting->gbTextProperties),
                  static_cast<QWidget *>(d.tsFormatting->gbMargins)})
                groups += group->isHidden() ? QLatin1Char('-') : QLatin1Char('+');
            // Compared as std::string so that a failure prints the two rows of signs in readable
            // form.
            EXPECT_EQ(pages.toStdString(), c.pages) << c.name;
            EXPECT_EQ(groups.toStdString(), c.groups) << c.name;
            EXPECT_EQ(d.tsColors->gbColors->title(), QLatin1String(c.colorsCaption)) << c.name;
            EXPECT_EQ(d.HelpTopic(), c.help) << c.name;
        };
        // RunStyle presses OK, which changes nothing here because check only reads. The element
        // rows below are closed without OK.
        if (!c.make) {
            RunStyle(0, 1, check);
            continue;
        }
        Select(c.make());
        Run(check, false);
    }
}

TEST_F(ElementDialog, StyleModeHidesPrintControlAndRelabels)
{
    AddStyle({QStringLiteral("name=Plain")});
    struct Case
    {
        int flag;
        const char *caption;
    };
    // The flag alone chooses between the two titles. In both cases index 0 is a style that the
    // report already has, so adding also opens on an existing entry and shows its name.
    for (const Case &c : {Case{1, "Edit "}, Case{0, "Add "}}) {
        const int groups = Report->UndoCount();
        ASSERT_TRUE(RunStyle(0, c.flag, [&](TfrmElementPropertiesDialog &d) {
            EXPECT_FALSE(d.IsPageShown(d.tsPrintControl));
            EXPECT_TRUE(d.IsPageShown(d.tsOther));
            EXPECT_TRUE(d.tsColors->gbTextStyles->isHidden());
            EXPECT_TRUE(d.windowTitle().startsWith(QLatin1String(c.caption))) << d.windowTitle().toStdString();
            EXPECT_EQ(d.tsOther->lblStyleName->text(), DtdNameToDisplayName(QStringLiteral("name")));
            EXPECT_EQ(d.tsOther->edtStyle->text(), QStringLiteral("Plain"));
            EXPECT_TRUE(d.tsOther->chkIsDefault->text().startsWith(QStringLiteral("This is the default style")));
            EXPECT_TRUE(d.tsOther->chkisBlankWhenNull->text().startsWith(QStringLiteral("Print as an empty string")));
        }));
        EXPECT_EQ(Report->UndoCount(), groups) << "OK without changes records nothing";
    }
}

// Without a "box" the border page is hidden, and what only it writes, the
// alignments, stays as the element has it.
TEST_F(ElementDialog, WithoutABoxTheAlignmentsAreNotWritten)
{
    TReportComponent *text = Make<TReportTextField>();
    // A known start value, so that the "Right" chosen in the dialog would be noticed if it were
    // written.
    SetValue(text, "textAlignment", QStringLiteral("Left"));
    const int box = text->Element()->IndexOfChild(QStringLiteral("box"));
    ASSERT_GE(box, 0);
    // Takes the box out before the element is selected, because the dialog decides on its pages
    // from the element it is opened for.
    text->Element()->Children.erase(text->Element()->Children.begin() + box);
    Select(text);
    ASSERT_TRUE(Run([](TfrmElementPropertiesDialog &d) {
        EXPECT_FALSE(d.IsPageShown(d.tsBorder));
        EXPECT_EQ(d.HelpTopic(), 146);
        d.tsFormatting->cbHorizontal->setCurrentText(DtdNameToDisplayName(QStringLiteral("Right")));
        // A second change that must be written. Without it the unchanged alignment could just mean
        // that OK had written nothing at all.
        d.tsFont->edFontSize->setCurrentText(QStringLiteral("30"));
    }));
    EXPECT_EQ(Value(text, "textAlignment"), QStringLiteral("Left"));
    EXPECT_EQ(Value(text, "size"), QStringLiteral("30"));
}

TEST_F(ElementDialog, StyleNamesMustBeGivenAndUnique)
{
    AddStyle({QStringLiteral("name=Plain")});
    AddStyle({QStringLiteral("name=Heading")});
    const int groups = Report->UndoCount();
    // Runs after each refusal and picks the next name by the messages so far: after the first, for
    // the blank name, it enters "Plain", which style 0 has; after the second it enters the free
    // name "Title".
    Retry = [this](TfrmElementPropertiesDialog &d) {
        if (Messages.size() == 1)
            d.tsOther->edtStyle->setText(QStringLiteral("Plain"));
        else
            d.tsOther->edtStyle->setText(QStringLiteral("Title"));
    };
    // Two spaces count as no name, so the check does not stop at an empty text.
    ASSERT_TRUE(
        RunStyle(1, 1, [](TfrmElementPropertiesDialog &d) { d.tsOther->edtStyle->setText(QStringLiteral("  ")); }));
    ASSERT_EQ(Messages.size(), 2) << Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Messages[0], QStringLiteral("You must choose a name before continuing."));
    EXPECT_EQ(Messages[1].toStdString(), "There is already a report style with the same name (Plain).");
    EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 1), QStringLiteral("name")), QStringLiteral("Title"));
    // Of the three presses of OK just the last was accepted, and the refused ones have left no
    // undo group behind.
    EXPECT_EQ(Report->UndoCount(), groups + 1);
}

TEST_F(ElementDialog, ANewDefaultStyleClearsTheOldOneAndUndoRestoresIt)
{
    AddStyle({QStringLiteral("name=Plain"), QStringLiteral("isDefault=true")});
    AddStyle({QStringLiteral("name=Heading")});
    // Editing and adding must treat the default mark alike, so both flags run through the same
    // steps.
    for (int flag : {1, 0}) {
        SCOPED_TRACE(flag);
        // Puts the marks straight into the attributes, which gives both rounds the same start:
        // style 0 is the default and style 1 is not.
        OwnAttribute(Report->GetReportElement(rkStyle, 0), QStringLiteral("isDefault"))->Value = QStringLiteral("true");
        OwnAttribute(Report->GetReportElement(rkStyle, 1), QStringLiteral("isDefault"))->Value =
            QStringLiteral("false");
        ASSERT_TRUE(
            RunStyle(1, flag, [](TfrmElementPropertiesDialog &d) { d.tsOther->chkIsDefault->setChecked(true); }));
        EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 0), QStringLiteral("isDefault")),
                  QStringLiteral("false"));
        EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 1), QStringLiteral("isDefault")),
                  QStringLiteral("true"));
        // A single Undo brings the old default back, so clearing style 0 belongs to the same group
        // as marking style 1.
        Report->Undo();
        EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 0), QStringLiteral("isDefault")),
                  QStringLiteral("true"));
    }
}

TEST_F(ElementDialog, BorderPreviewHitZones)
{
    Select(Make<TReportStaticText>());
    Run(
        [](TfrmElementPropertiesDialog &d) {
            // The row of the line style gives the width of the side: row 3 gives 3, as rows 1 and
            // 2 give 1 and 2 in the test of the presets.
            d.tsBorder->lbLineStyle->setCurrentRow(3);
            // The inset is the distance of the drawn lines from the edge of the preview; the hit
            // zones are measured from these lines.
            const int m = d.tsBorder->BorderPreview->Inset();
            const int w = d.tsBorder->BorderPreview->width();
            const int h = d.tsBorder->BorderPreview->height();
            struct Case
            {
                int x, y;
                int side; // -1: none
            };
            // A zone reaches 5 pixels to either side of its line, and the sixth is outside. The
            // right line is at w - m - 1: with w 200 and m 20 that is 179, so x 185 is 6 away and
            // misses. The bottom case h - m + 4 is 5 away and still hits. The middle belongs to no
            // side.
            const Case cases[] = {
                {m - 5, h / 2, psLeft},       {m + 5, h / 2, psLeft},       {m - 6, h / 2, -1},
                {w / 2, m - 5, psTop},        {w / 2, m + 5, psTop},        {w / 2, m - 6, -1},
                {w / 2, h - m - 1, psBottom}, {w / 2, h - m + 4, psBottom}, {w - m - 1, h / 2, psRight},
                {w - m + 5, h / 2, -1},       {w / 2, h / 2, -1},
            };
            for (const Case &c : cases) {
                // Clears the sides left by the case before, as a second click on a drawn side
                // would remove it.
                d.tsBorder->btnNoneClick();
                d.tsBorder->CheckBorderMouseDown(QPoint(c.x, c.y));
                // Looks at all four sides, so that a click which marks a neighbour as well is
                // caught.
                for (int side = 0; side < 4; ++side)
                    EXPECT_EQ(d.tsBorder->BorderPreview->BorderWidth(TPreviewSide(side)), side == c.side ? 3 : 0)
                        << c.x << "," << c.y << " side " << side;
            }
            // A second click with the same style and colour removes the side.
            d.tsBorder->btnNoneClick();
            d.tsBorder->CheckBorderMouseDown(QPoint(w / 2, m));
            EXPECT_TRUE(d.tsBorder->btnBorder[psTop]->isChecked());
            EXPECT_FALSE(d.tsBorder->btnNone->isChecked());
            d.tsBorder->CheckBorderMouseDown(QPoint(w / 2, m));
            // The click took the one side away again, and with no side left the None button goes
            // down by itself.
            EXPECT_EQ(d.tsBorder->BorderPreview->BorderWidth(psTop), 0);
            EXPECT_FALSE(d.tsBorder->btnBorder[psTop]->isChecked());
            EXPECT_TRUE(d.tsBorder->btnNone->isChecked());
            EXPECT_TRUE(d.tsBorder->btnOutline->isChecked());
        },
        false);
}

TEST_F(ElementDialog, PresetsByButtonAndMnemonic)
{
    Select(Make<TReportStaticText>());
    Run(
        [](TfrmElementPropertiesDialog &d) {
            // The border page is brought to the front before its buttons are worked by mouse
            // clicks and by Alt with a letter.
            d.pcProperties->setCurrentWidget(d.tsBorder);
            d.tsBorder->lbLineStyle->setCurrentRow(1);
            d.tsBorder->BorderLineColor->SetColor(clRed);
            // Sums the widths of the four sides: an outline in row 1 gives 4 times 1, and no
            // border gives 0.
            const auto widths = [&] {
                int total = 0;
                for (int side = 0; side < 4; ++side)
                    total += d.tsBorder->BorderPreview->BorderWidth(TPreviewSide(side));
                return total;
            };
            d.tsBorder->btnOutline->click();
            EXPECT_EQ(widths(), 4);
            EXPECT_EQ(d.tsBorder->BorderPreview->BorderColor(psLeft), clRed);
            d.tsBorder->btnNone->click();
            EXPECT_EQ(widths(), 0);
            // Alt+U has to do the same as a click on the outline button, including the release of
            // None. Alt+N does the same for the None button further down.
            QTest::keyClick(&d, Qt::Key_U, Qt::AltModifier);
            EXPECT_EQ(widths(), 4);
            EXPECT_FALSE(d.tsBorder->btnNone->isChecked());
            // A new colour leaves the sides as they are.
            d.tsBorder->BorderLineColor->SetColor(clBlue);
            EXPECT_EQ(d.tsBorder->BorderPreview->BorderColor(psLeft), clRed);
            QTest::keyClick(&d, Qt::Key_N, Qt::AltModifier);
            EXPECT_EQ(widths(), 0);
            EXPECT_TRUE(d.tsBorder->btnNone->isChecked());
            // With "None" chosen a side button stays up.
            d.tsBorder->lbLineStyle->setCurrentRow(0);
            d.tsBorder->btnBorder[psRight]->click();
            EXPECT_FALSE(d.tsBorder->btnBorder[psRight]->isChecked());
            d.tsBorder->lbLineStyle->setCurrentRow(2);
            // Same button as before, now with a line style of width 2, so the side is drawn and
            // the button stays down.
            d.tsBorder->btnBorder[psRight]->click();
            EXPECT_TRUE(d.tsBorder->btnBorder[psRight]->isChecked());
            EXPECT_EQ(d.tsBorder->BorderPreview->BorderWidth(psRight), 2);
            // Choosing a side in the border page also changes a field in the formatting page, so
            // the two pages cannot be changed apart from each other.
            EXPECT_EQ(d.tsFormatting->edMargin[psRight]->Value(), 2) << "the margin follows the padding";
        },
        false);
}

TEST_F(ElementDialog, InputRules)
{
    AddStyle({QStringLiteral("name=Plain")});
    RunStyle(0, 1, [](TfrmElementPropertiesDialog &d) {
        d.tsOther->edtStyle->clear();
        d.tsOther->edtStyle->setFocus();
        // Typed key by key, the underscore is refused. The first case below sets the same text
        // from code, where it gets in.
        QTest::keyClicks(d.tsOther->edtStyle, QStringLiteral("a_b"));
        EXPECT_EQ(d.tsOther->edtStyle->text(), QStringLiteral("ab"));
        struct Case
        {
            const char *text;
            const char *left;
        };
        // Leaving the field cleans the name, but not one whose only unusual sign is an underscore:
        // "a_b" stays. Once another sign has to go, as the hyphen in "a-b_c" does, the underscore
        // goes too, which gives "abc".
        const Case cases[] = {{"a_b", "a_b"}, {"a-b_c", "abc"}, {"x y", "xy"}};
        for (const Case &c : cases) {
            d.tsOther->edtStyle->setText(QLatin1String(c.text));
            // Sent by hand, so the clean-up runs without another widget having to take the focus.
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(d.tsOther->edtStyle, &out);
            EXPECT_EQ(d.tsOther->edtStyle->text(), QLatin1String(c.left)) << c.text;
        }
        // RunStyle presses OK afterwards; with the old name back, the style is not renamed to the
        // "xy" of the last case.
        d.tsOther->edtStyle->setText(QStringLiteral("Plain"));
        d.tsFont->edFontSize->setCurrentText(QStringLiteral("10"));
        d.tsFont->edFontSize->lineEdit()->selectAll();
        // insert replaces the selection and then checks the whole text. "12a" is no size, so Qt
        // keeps the old text and does not take the digits alone.
        d.tsFont->edFontSize->lineEdit()->insert(QStringLiteral("12a"));
        EXPECT_EQ(d.tsFont->edFontSize->currentText(), QStringLiteral("10"));
    });
}

TEST_F(ElementDialog, PageAndLineSettingsAreKeptBetweenOpenings)
{
    TRegistry registry(HKEY_CURRENT_USER);
    // Settings from earlier runs would decide which page opens first, so the test begins without
    // them.
    registry.DeleteKey(SettingsRegistryKey() + QStringLiteral("ElementsEditor"));
    Select(Make<TReportStaticText>());
    struct Case
    {
        const char *page;
        int code;
    };
    // The stored codes have an order of their own, not that of the tabs: the border page is 0
    // although Colors and Font come before it. Changing them would make settings that are already
    // stored open another page.
    const Case cases[] = {{"tsBorder", 0}, {"tsFont", 1}, {"tsPrintControl", 2}, {"tsColors", 3}, {"tsFormatting", 4}};
    for (const Case &c : cases) {
        // This opening is left without OK, so page, line colour and line style have to be stored
        // on cancel as well.
        Run(
            [&](TfrmElementPropertiesDialog &d) {
                d.pcProperties->setCurrentWidget(d.findChild<QWidget *>(QLatin1String(c.page)));
                d.tsBorder->BorderLineColor->SetColor(clRed);
                d.tsBorder->lbLineStyle->setCurrentRow(4);
            },
            false);
        ASSERT_TRUE(registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("ElementsEditor")));
        EXPECT_EQ(registry.ReadInteger(QStringLiteral("TabPosition")), c.code) << c.page;
        // Closed before the dialog opens again, so that the next turn of the loop opens the key
        // afresh and reads what was written since.
        registry.CloseKey();
        // The second opening reads everything back. Colour and line style are checked on each
        // turn, whichever page is stored.
        Run(
            [&](TfrmElementPropertiesDialog &d) {
                EXPECT_EQ(d.pcProperties->currentWidget()->objectName(), QLatin1String(c.page));
                EXPECT_EQ(d.tsBorder->BorderLineColor->Color(), clRed);
                EXPECT_EQ(d.tsBorder->lbLineStyle->currentRow(), 4);
            },
            false);
    }
    // Opened at a page, the stored page stays.
    Run([](TfrmElementPropertiesDialog &d) { EXPECT_EQ(d.pcProperties->currentWidget(), d.tsFont); }, false, 1);
    ASSERT_TRUE(registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("ElementsEditor")));
    // The loop ended on tsFormatting, code 4. Opening at page 1, the font page, must not overwrite
    // that, so the next plain opening still finds the formatting page.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("TabPosition")), 4);
}

TEST_F(ElementDialog, RenamingAStyleMovesItsElementsAndOneUndoRestoresTheOldName)
{
    AddStyle({QStringLiteral("name=Plain")});
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#FF0000")});
    // The elements sit in a band of the report's own, where renames look.
    TReportBand *detail = Report->GetStandardBand(sbDetail);
    TReportComponent *heading = CreateReportElement<TReportStaticText>(Report.get(), detail);
    // The text holds the style's name on purpose: a rename that replaced the word throughout the
    // element would spoil it.
    FindElementByName(QStringLiteral("text"), heading->Element())->Text = QStringLiteral("Heading text");
    ReadElementProperties(heading, false, false, true, false);
    heading->SetStyleName(QStringLiteral("Heading"));
    TReportComponent *plain = CreateReportElement<TReportStaticText>(Report.get(), detail);
    plain->SetStyleName(QStringLiteral("Plain"));
    QComboBox combo;
    // The items stand in the order of the styles, so item 1 belongs to style 1, the one that is
    // renamed.
    combo.addItems({QStringLiteral("Plain"), QStringLiteral("Heading")});
    SharedRegistry().ReportFontCombo = &combo;
    const int groups = Report->UndoCount();

    ASSERT_TRUE(
        RunStyle(1, 1, [](TfrmElementPropertiesDialog &d) { d.tsOther->edtStyle->setText(QStringLiteral("Title")); }));
    EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 1), QStringLiteral("name")), QStringLiteral("Title"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Title"));
    EXPECT_EQ(heading->GetStyleName(), QStringLiteral("Title"));
    EXPECT_EQ(Value(heading, "style"), QStringLiteral("Title"));
    // The red comes from the style. It shows that the element finds its style under the new name
    // and has not just had the name changed.
    EXPECT_EQ(GetElementProperty(heading, 14), QStringLiteral("#FF0000"));
    // An element of another style must be left alone.
    EXPECT_EQ(plain->GetStyleName(), QStringLiteral("Plain"));
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), heading->Element())->Text, QStringLiteral("Heading text"))
        << "a style rename touches style references only";
    // The style's name and the references in the elements change as one group, so the single Undo
    // below cannot leave an element pointing to a name that is gone.
    ASSERT_EQ(Report->UndoCount(), groups + 1);

    Report->Undo();
    EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 1), QStringLiteral("name")),
              QStringLiteral("Heading"));
    EXPECT_EQ(heading->GetStyleName(), QStringLiteral("Heading"));
    EXPECT_EQ(Value(heading, "style"), QStringLiteral("Heading"));
    EXPECT_EQ(GetElementProperty(heading, 14), QStringLiteral("#FF0000"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Heading")) << "the toolbar lists the old name again";
    Report->Redo();
    EXPECT_EQ(heading->GetStyleName(), QStringLiteral("Title"));
    EXPECT_EQ(Value(heading, "style"), QStringLiteral("Title"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Title"));
    // The shared registry holds a plain pointer to the local combo box, so it is cleared before
    // the box goes out of scope.
    SharedRegistry().ReportFontCombo = nullptr;
}

TEST_F(ElementDialog, ChoosingATextStyleShowsItsValuesAndOkGivesTheElementThatStyle)
{
    AddStyle({QStringLiteral("name=Plain")});
    // Colour and size both differ from what the element has, so each of them shows whether the
    // style was taken over.
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#FF0000"), QStringLiteral("fontSize=20")});
    TReportComponent *text = Make<TReportStaticText>();
    SetValue(text, "size", QStringLiteral("10"));
    Select(text);
    // Read from the element and not written out as a number, since the colour it starts with comes
    // from its defaults.
    const QString colourBefore = GetElementProperty(text, 14);
    const QStringList writtenBefore = Xml(text);
    const int groups = Report->UndoCount();

    ASSERT_TRUE(Run([](TfrmElementPropertiesDialog &d) {
        // The element has no style yet, which the list shows as an empty entry.
        EXPECT_EQ(d.tsColors->cbTextStyle->currentText(), QString());
        EXPECT_EQ(d.tsFont->edFontSize->currentText(), QStringLiteral("10"));
        d.show();
        // Choosing the style fills the other pages at once, before OK: the size field goes from
        // the element's own 10 to the style's 20.
        d.tsColors->cbTextStyle->setCurrentText(QStringLiteral("Heading"));
        EXPECT_EQ(d.tsFont->edFontSize->currentText(), QStringLiteral("20"));
        EXPECT_EQ(d.tsFont->FontColor->Color(), clRed);
    }));
    EXPECT_EQ(text->GetStyleName(), QStringLiteral("Heading"));
    EXPECT_EQ(Value(text, "style"), QStringLiteral("Heading"));
    ASSERT_EQ(Report->UndoCount(), groups + 1) << "the style and the values it brought are one step";

    Report->Undo();
    EXPECT_EQ(text->GetStyleName(), QString());
    EXPECT_EQ(Value(text, "style"), QString());
    EXPECT_EQ(Value(text, "size"), QStringLiteral("10")) << "the style's values go back with it";
    EXPECT_EQ(GetElementProperty(text, 14), colourBefore);
    EXPECT_EQ(Xml(text), writtenBefore) << "one undo gives back the element exactly as it was written";

    // Opened again, the dialog shows the element's style.
    Report->Redo();
    ASSERT_TRUE(Run([](TfrmElementPropertiesDialog &d) {
        EXPECT_EQ(d.tsColors->cbTextStyle->currentText(), QStringLiteral("Heading"));
    }));
    // Still the one group that Redo brought back: opening the dialog on a styled element and
    // pressing OK counts as no change.
    EXPECT_EQ(Report->UndoCount(), groups + 1);
}

TEST_F(ElementDialog, ALineColourRepaintsOnlyItsStyleList)
{
    Select(Make<TReportStaticText>());
    Run(
        [](TfrmElementPropertiesDialog &d) {
            d.resize(700, 560);
            d.show();
            d.tsBorder->lbLineStyle->setCurrentRow(1);
            d.tsBorder->BorderLineColor->SetColor(clBlue);
            // Gives the preview four blue sides, which must outlast the colour changes below until
            // an outline is applied again.
            d.tsBorder->btnOutlineClick();
            // The colour the list draws the "Thin" line in.
            const auto thinLine = [](QListWidget *list) {
                // The sample line is drawn in the right part of the row. The pixel read lies at 60
                // percent of the row's width plus 10, so for a row 200 wide it is at 120 + 10 =
                // 130, at half the row's height.
                const QRect row = list->visualItemRect(list->item(1));
                const QImage image = list->viewport()->grab().toImage();
                return image.pixelColor(row.left() + int(std::lround(row.width() * 0.6)) + 10, row.center().y());
            };
            TPaintCounter previewPaints(d.tsBorder->BorderPreview);
            const std::tuple<TZQColorPicker *, QListWidget *, QWidget *> cases[] = {
                {d.tsBorder->BorderLineColor, d.tsBorder->lbLineStyle, d.tsBorder},
                {d.tsColors->LineColor, d.tsColors->lbSecondLineStyle, d.tsColors}};
            for (const auto &[picker, list, page] : cases) {
                d.pcProperties->setCurrentWidget(page);
                // Changing the page causes paints of its own. They are worked off here, so that
                // the count starts from 0 with nothing left over.
                QCoreApplication::processEvents();
                previewPaints.Count = 0;
                picker->SetColor(clRed);
                // Carries out the waiting paints, so that a repaint asked of the preview would be
                // in the count by the time it is checked.
                QCoreApplication::processEvents();
                EXPECT_EQ(thinLine(list), QColor(Qt::red)) << list->objectName().toStdString();
                picker->SetColor(clBlue);
                QCoreApplication::processEvents();
                EXPECT_EQ(thinLine(list), QColor(Qt::blue)) << list->objectName().toStdString();
                EXPECT_EQ(previewPaints.Count, 0) << "the border preview is left as it is";
            }
            d.tsBorder->BorderLineColor->SetColor(clRed);
            EXPECT_EQ(d.tsBorder->BorderPreview->BorderColor(psTop), clBlue)
                << "the sides keep their colour until applied";
            // The outline is the step that carries the picked colour to the sides; picking alone
            // changes what the next click will draw.
            d.tsBorder->btnOutlineClick();
            EXPECT_EQ(d.tsBorder->BorderPreview->BorderColor(psTop), clRed);
        },
        false);
}

TEST_F(ElementDialog, PrintWhenButtonEditsTheExpressionWithTheBuilder)
{
    TReportComponent *text = Make<TReportStaticText>();
    TXMLElement *printWhen = FindElementByName(QStringLiteral("printWhenExpression"), text->Element());
    ASSERT_NE(printWhen, nullptr);
    printWhen->Text = QStringLiteral("true");
    Select(text);
    const QStringList writtenBefore = Xml(text);
    struct Opened
    {
        QString Expression, Property;
    };
    std::vector<Opened> opened;
    // What the replaced builder returns: false stands for cancel, true for OK.
    bool accept = false;
    // The replacement notes what it was given and overwrites the expression before it answers,
    // even when it cancels. The dialog therefore has to drop the changed text on false and cannot
    // rely on the builder leaving it alone.
    const TShowExpressionBuilder previous =
        SetShowExpressionBuilder([&](QString &expression, TXMLAttribute *, const QString &property, bool) {
            opened.push_back({expression, property});
            expression = QStringLiteral("1 == 2");
            return accept;
        });
    ASSERT_TRUE(Run([&](TfrmElementPropertiesDialog &d) {
        d.tsPrintControl->btnPrintWhen->click();
        EXPECT_EQ(d.tsPrintControl->edPrintWhen->text(), QStringLiteral("true"))
            << "a cancelled builder changes nothing";
        accept = true;
        d.tsPrintControl->btnPrintWhen->click();
        EXPECT_EQ(d.tsPrintControl->edPrintWhen->text(), QStringLiteral("1 == 2"));
    }));
    // The replacement refers to locals of this test, so the previous builder goes back as soon as
    // the dialog is closed.
    SetShowExpressionBuilder(previous);
    ASSERT_EQ(opened.size(), 2u);
    // The builder is handed the text of the field, here the "true" set at the start, and the name
    // of the property being edited.
    EXPECT_EQ(opened[0].Expression, QStringLiteral("true"));
    EXPECT_EQ(opened[0].Property, QStringLiteral("printWhenExpression"));
    // Read through the pointer taken before the dialog opened, so OK has changed the existing node
    // and not put a new one in its place.
    EXPECT_EQ(printWhen->Text, QStringLiteral("1 == 2"));
    Report->Undo();
    EXPECT_EQ(Xml(text), writtenBefore);
}

TEST_F(ElementDialog, PreviewsAndMarginFieldsKeepTheirPlacesInTheirGroups)
{
    Select(Make<TReportStaticText>());
    Run(
        [](TfrmElementPropertiesDialog &d) {
            // Two sizes, because places that were right once could still fail to follow the dialog
            // when it grows.
            for (const QSize &size : {QSize(640, 520), QSize(820, 640)}) {
                d.resize(size);
                d.show();
                // Each page is brought to the front once at the new size, so that its widgets have
                // their final places before they are measured.
                for (QWidget *page :
                     std::initializer_list<QWidget *>{d.tsColors, d.tsFont, d.tsFormatting, d.tsBorder}) {
                    d.pcProperties->setCurrentWidget(page);
                    QCoreApplication::processEvents();
                }
                // The previews leave 10 pixels at the left, right and bottom and 18 at the top. A
                // group of 300 by 200 gives a preview of 280 by 172, which ends at 18 + 172 = 190.
                for (const auto &[group, preview] :
                     {std::pair<QGroupBox *, TPaintPanel *>{d.tsColors->gbLayoutSample, d.tsColors->ColorPreview},
                      {d.tsFont->gbFontPreview, d.tsFont->FontPreview},
                      {d.tsFormatting->gbFormattingPreview, d.tsFormatting->FormattingPreview}})
                    EXPECT_EQ(preview->geometry(), QRect(10, 18, group->width() - 20, group->height() - 28))
                        << group->objectName().toStdString();
                for (int side = 0; side < 4; ++side) {
                    const QRect field = d.tsFormatting->edMargin[side]->geometry();
                    // QRect's bottom is the last row inside, so 1 leads to the first row below the
                    // label and 4 is the gap. A label at 20 with height 15 has its bottom at 34,
                    // which puts the field at 39.
                    EXPECT_EQ(field.top(), d.tsFormatting->lblMargin[side]->geometry().bottom() + 1 + 4) << side;
                    EXPECT_EQ(field.left(), d.tsFormatting->lblMargin[side]->x()) << side;
                    // Again 1 is added because right is the last column inside; the field ends 10
                    // pixels before the edge of the group.
                    EXPECT_EQ(field.right() + 1, d.tsFormatting->gbMargins->width() - 10) << side;
                }
            }
            // The border preview spans the side buttons' first places; the
            // buttons then sit 10 pixels inwards.
            const QRect preview = d.tsBorder->BorderPreview->geometry();
            // Measured at the last size of the loop, with the border page still in front. Each
            // button keeps 10 pixels from its own edge of the preview, which lies behind all four.
            EXPECT_EQ(d.tsBorder->btnBorder[psTop]->y(), preview.top() + 10);
            EXPECT_EQ(d.tsBorder->btnBorder[psBottom]->geometry().bottom(), preview.bottom() - 10);
            EXPECT_EQ(d.tsBorder->btnBorder[psLeft]->x(), preview.left() + 10);
            EXPECT_EQ(d.tsBorder->btnBorder[psRight]->geometry().right(), preview.right() - 10);
        },
        false);
}
