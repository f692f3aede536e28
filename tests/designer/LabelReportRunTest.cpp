// The shipped label wizard run from the real program's new-report gallery:
// the query and fields imported from a report, the label text put together
// from the fields, the Letter sheet's address labels chosen, and the report
// it makes.

#include "DazurButton.h"
#include "FormWizardTemplate.h"
#include "ProgramRunTest.h"
#include "u_DTDParser.h"
#include "u_PropertyEditors.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>

using namespace qv;
using namespace qv::test;

namespace {

// A report in component form with its query and two fields.
constexpr const char *kLabelCustomersReport = R"(<qvcomponent>
<qvfunction name="GetReportXML" output="no"><qvsavecontent variable="XMLDocument">
<jasperReport name="Customers">
<field name="name" class="java.lang.String"/>
<field name="city" class="java.lang.String"/>
<detail><band height="20"/></detail>
</jasperReport>
</qvsavecontent></qvfunction>
<qvfunction name="GetQueryObject" output="no"><qvquery name="ReportQuery" datasource="crm" server="Local"><querydefinition><generatedsql>SELECT name, city FROM Customers</generatedsql></querydefinition></qvquery></qvfunction>
</qvcomponent>)";

// What the wizard showed on the way.
struct TLabelRun
{
    // Read right after Next is clicked with no query, so it names the page on which the wizard
    // stayed.
    QString FirstPage;
    QStringList TextFields;
    QString Text;
    QString Stock;
    QString Width;
    bool PictureDrawn = false;
    QString Misfit;
    // The two Finish flags start opposite to what the test expects, so a walk that stops early at
    // a failed assertion fails on them instead of passing by default.
    bool FinishWithMisfit = true;
    bool FinishWithSheet = false;
};

// What the made report holds.
struct TLabelReport
{
    QString Columns, Spacing;
    int Detail = 0;
    QStringList Fields;
    QRect Label;
    QString Expression;
    QString Query;
    int Undo = 0;
};

// A double click on the item as the list reports it.
void DoubleClickLabelField(QListWidget *list, const QString &text)
{
    // A failed assertion here returns from this helper but not from its caller. The check for
    // exactly one match also guards first(), which must not be called on an empty list.
    const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->setCurrentItem(items.first());
    // The signal is emitted by hand, so the row need not be visible or lie under the mouse. The
    // item is made current beforehand, as a real double click would leave it.
    Q_EMIT list->itemDoubleClicked(items.first());
}

// Goes through the wizard's pages as a user does.
void WorkLabelWizard(TfrmWizardTemplate &wizard, TLabelRun &seen)
{
    wizard.show();
    // No query yet: Next keeps the page and says why.
    QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);
    seen.FirstPage = wizard.nbWizard->currentWidget()->objectName();
    auto *import = WizardControl<QAbstractButton>(wizard, "btnImportFields");
    ASSERT_TRUE(import);
    // The import asks for a file and gets customers.qvr from run.Files. With the query filled in,
    // the Next clicks that follow can leave the page that held the wizard before.
    Click(import);
    QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);
    QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);

    // The text: both fields double-clicked in, on lines of their own.
    auto *fields = WizardControl<QListWidget>(wizard, "lbTextFields");
    auto *text = WizardControl<QPlainTextEdit>(wizard, "meText");
    ASSERT_TRUE(fields && text);
    seen.TextFields = ItemTexts(fields);
    DoubleClickLabelField(fields, QStringLiteral("name"));
    // Return goes to the text box between the two insertions and gives the line break in
    // "query.name\nquery.city".
    QTest::keyClick(text, Qt::Key_Return);
    DoubleClickLabelField(fields, QStringLiteral("city"));
    seen.Text = text->toPlainText();
    QTest::mouseClick(wizard.btnWizardNavNext, Qt::LeftButton);

    // Labels of a size of their own that have none keep Finish disabled.
    Click(WizardControl<QRadioButton>(wizard, "rbCustom"));
    // A width of zero is enough to make the size unusable, whatever the height. The fit message
    // and the Finish button are read before the sheet choice below changes both.
    WizardControl<TVTPropertyMeasurement>(wizard, "edWidth")->SetValue(0);
    seen.Misfit = WizardControl<QLabel>(wizard, "lblFit")->text();
    seen.FinishWithMisfit = wizard.btnWizardNavOK->isEnabled();

    // The Letter sheet's first labels.
    Click(WizardControl<QRadioButton>(wizard, "rbSheet"));
    auto *sheets = WizardControl<QComboBox>(wizard, "cbSheets");
    ASSERT_TRUE(sheets);
    sheets->setCurrentIndex(sheets->findText(QStringLiteral("Letter (8.5 x 11 in)")));
    // The current item is null when choosing the sheet has selected no label. Stock then stays
    // empty and the comparison in the test reports it.
    const QListWidgetItem *stock = WizardControl<QListWidget>(wizard, "lbLabels")->currentItem();
    seen.Stock = stock ? stock->text() : QString();
    seen.Width = WizardControl<QLabel>(wizard, "lblWidth")->text();
    const QLabel *picture = WizardControl<QLabel>(wizard, "imgPreview");
    seen.PictureDrawn = !picture->pixmap().isNull() && picture->pixmap().size() == picture->size();
    seen.FinishWithSheet = wizard.btnWizardNavOK->isEnabled();
    QTest::mouseClick(wizard.btnWizardNavOK, Qt::LeftButton);
}

// Copies what the test compares into plain values while the program still runs. The expectations
// are checked after Start has returned, when the report can no longer be read.
TLabelReport ReadLabelReport(TQVReport &report)
{
    TLabelReport made;
    made.Columns = OwnAttributeValue(report.Element(), QStringLiteral("columnCount"));
    made.Spacing = OwnAttributeValue(report.Element(), QStringLiteral("columnSpacing"));
    TReportBand *detail = report.GetStandardBand(sbDetail);
    made.Detail = detail->BandHeight();
    for (int i = 0; i < report.ReportElementCount(rkField); ++i)
        made.Fields << OwnAttributeValue(report.GetReportElement(rkField, i), QStringLiteral("name"));
    const std::vector<TReportComponent *> elements = detail->Elements();
    // Label and Expression are filled in just when the detail band holds a single element and that
    // is a text field. Otherwise they keep their empty defaults and the comparisons fail.
    if (elements.size() == 1 && dynamic_cast<const TReportTextField *>(elements.front())) {
        const TReportComponent *label = elements.front();
        made.Label = QRect(label->Left(), label->Top(), label->Width(), label->Height());
        if (const TXMLElement *expression = FindElementByName(QStringLiteral("textFieldExpression"), label->Element()))
            made.Expression = expression->Text;
    }
    made.Query = report.QueryXml();
    made.Undo = report.UndoCount();
    return made;
}

using LabelReportRunTest = TProgramRunTest;

} // namespace

// The callbacks given to the run mostly collect: Gallery picks the wizard, Answer works it, and
// Steps reads the report and then exits. Start returns after the program has ended, and the
// results are compared from there on.
TEST_F(LabelReportRunTest, TheLetterSheetsAddressLabelsShowTwoFieldsOnTwoLines)
{
    const QString customers = Folder + QStringLiteral("/customers.qvr");
    {
        // The block closes the file, so its text is on disk before the wizard imports it.
        QFile file(customers);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kLabelCustomersReport);
    }

    TRun run;
    QStringList wizards;
    run.Gallery = [&wizards](TfrmNew &gallery) {
        gallery.show();
        for (int row = 0; row < gallery.lbWizards->count(); ++row)
            wizards << gallery.lbWizards->item(row)->text();
        // If the gallery has no such entry, indexOf gives -1 and no row is selected. The names
        // collected in wizards then show what was offered.
        gallery.lbWizards->setCurrentRow(int(wizards.indexOf(QStringLiteral("Label Report"))));
        Click(gallery.btnOK);
    };
    run.Files = {customers};
    TLabelRun seen;
    run.Answer = [&](const TModalRequest &request) {
        auto *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrNo); // the messages, and the unsaved report at the end
        WorkLabelWizard(*wizard, seen);
        // The wizard was already finished by the click on its own button, so its result is passed
        // on and not chosen here.
        return wizard->result();
    };
    TLabelReport made;
    run.Steps = {[&made](TfrmQVReportBuilder &) {
                     ASSERT_NE(ActiveReport(), nullptr);
                     made = ReadLabelReport(*ActiveReport());
                 },
                 Exit};
    EXPECT_EQ(Start({}, run), 0);

    EXPECT_TRUE(wizards.contains(QStringLiteral("Label Report"))) << wizards.join(QLatin1Char('|')).toStdString();
    // The order counts too: gallery, wizard, refusal of Next without a query, file choice for the
    // import, and the save question on exit, which is answered No.
    EXPECT_EQ(run.Shown,
              (QStringList{QStringLiteral("[gallery]"), QStringLiteral("Label Report: the query"),
                           QStringLiteral("The labels are printed from the rows of a query. Build the query, type "
                                          "it or import it with the fields of a report."),
                           QStringLiteral("[file]"),
                           QStringLiteral("\"NewQuavindrelReport\" was modified.\n\nDo you want to save it?")}))
        << run.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(seen.FirstPage, QStringLiteral("QueryPage"));
    EXPECT_EQ(seen.TextFields, (QStringList{QStringLiteral("name"), QStringLiteral("city")}));
    EXPECT_EQ(seen.Text, QStringLiteral("query.name\nquery.city"));
    EXPECT_EQ(seen.Misfit, QStringLiteral("A label needs a width and a height."));
    EXPECT_FALSE(seen.FinishWithMisfit);
    EXPECT_EQ(seen.Stock, QStringLiteral("Address 2 5/8 x 1 in, 30 per sheet"));
    EXPECT_EQ(seen.Width, QStringLiteral("Width: 2.625"));
    EXPECT_TRUE(seen.PictureDrawn);
    EXPECT_TRUE(seen.FinishWithSheet);

    // The numbers fit 72 units to the inch: a label of 2.625 in is 189 wide and one of 1 in is 72
    // high. Three columns with two gaps of 9 take 3 * 189 + 2 * 9 = 585 of the 612 units in 8.5
    // in.
    EXPECT_EQ(made.Columns, QStringLiteral("3"));
    EXPECT_EQ(made.Spacing, QStringLiteral("9"));
    EXPECT_EQ(made.Detail, 72);
    EXPECT_EQ(made.Fields, (QStringList{QStringLiteral("name"), QStringLiteral("city")}));
    EXPECT_EQ(made.Label, QRect(0, 0, 189, 72));
    // The line break typed in the wizard becomes Chr(13) & Chr(10) in the expression, and the
    // second field starts on a source line of its own.
    EXPECT_EQ(made.Expression, QStringLiteral("query.name & Chr(13) & Chr(10) & \r\nquery.city"));
    EXPECT_TRUE(made.Query.contains(QLatin1String("SELECT name, city FROM Customers"))) << made.Query.toStdString();
    // Everything the wizard put into the report counts as a single undo step.
    EXPECT_EQ(made.Undo, 1);
}
