// The subreport parameters dialog on a subreport of an open report: its rows
// are copies that only OK hands to the subreport, and editing a row leaves
// the report's undo journal and its own items alone.

#include "ReportEditingTest.h"

#include "FormSubReportParams.h"
#include "FormXMLElementEditor.h"
#include "QvTestMain.h"
#include "SubreportTestSupport.h"
#include "u_DTDParser.h"
#include "u_PropertySync.h"
#include "u_UndoJournal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>

using namespace qv;

namespace {

// The master's parameter Region is used by the text field F and passed on
// by the subreport S with Year and Month.
const char *const kSubreportMaster = R"(<jasperReport name="Master">
<parameter name="Region" class="java.lang.String"/>
<detail><band height="200">
<textField><reportElement key="F" x="10" y="10" width="100" height="20"/><textFieldExpression><![CDATA[param.Region]]></textFieldExpression></textField>
<subreport><reportElement key="S" x="10" y="40" width="300" height="100"/>
<subreportParameter name="Region"><subreportParameterExpression><![CDATA[param.Region]]></subreportParameterExpression></subreportParameter>
<subreportParameter name="Year"><subreportParameterExpression><![CDATA[2024]]></subreportParameterExpression></subreportParameter>
<subreportParameter name="Month"><subreportParameterExpression><![CDATA[12]]></subreportParameterExpression></subreportParameter>
<subreportExpression><![CDATA["sub.qvr"]]></subreportExpression></subreport>
</band></detail>
</jasperReport>)";

// A name and a value expression typed into the element editor.
struct TTypedParameter
{
    QString Name;
    QString Expression;
};

class SubReportParamsTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Open(kSubreportMaster);
        Subreport = qobject_cast<TReportSubReport *>(Element("S"));
        ASSERT_NE(Subreport, nullptr);
    }

    // Runs the dialog on the subreport: `act` works it and gives its modal
    // result; each element editor it opens takes the next typed parameter
    // and OK, or is cancelled when none is left.
    bool Run(const std::function<int(TfrmSubReportParams &)> &act)
    {
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *editor = dynamic_cast<TfrmXMLElementEditor *>(request.Dialog)) {
                if (Typed.empty())
                    return mrCancel;
                qobject_cast<QLineEdit *>(editor->ControlFor(QStringLiteral("name")))->setText(Typed.front().Name);
                qobject_cast<QComboBox *>(editor->ControlFor(QStringLiteral("subreportParameterExpression")))
                    ->setCurrentText(Typed.front().Expression);
                Typed.pop_front();
                editor->btnOK->click();
                return editor->result() == mrOk ? mrOk : mrCancel;
            }
            if (auto *form = dynamic_cast<TfrmSubReportParams *>(request.Dialog)) {
                form->show();
                return act(*form);
            }
            return mrCancel;
        });
        return EditSubreportParameters(Report, &Subreport->Parameters);
    }

    QStringList Parameters() const { return test::SubreportParameterTexts(*Subreport); }

    static void SelectRow(TfrmSubReportParams &form, int row)
    {
        form.lvNameValuePairs->setCurrentItem(form.lvNameValuePairs->topLevelItem(row));
    }

    TReportSubReport *Subreport = nullptr;
    std::deque<TTypedParameter> Typed;
};

} // namespace

TEST_F(SubReportParamsTest, OnlyOkHandsTheRowsToTheSubreportInTheirOrder)
{
    struct Case
    {
        const char *Name;
        std::deque<TTypedParameter> Typed;
        std::function<int(TfrmSubReportParams &)> Act;
        bool Result;
        QStringList After;
    };
    const auto addThenDeleteFirst = [](int answer) {
        return [answer](TfrmSubReportParams &form) {
            EXPECT_TRUE(form.btnAddClick());
            // The added row is listed last and selected.
            EXPECT_EQ(form.lvNameValuePairs->currentItem(), form.lvNameValuePairs->topLevelItem(3));
            SelectRow(form, 0);
            form.btnDelete->click();
            return answer;
        };
    };
    const QStringList opening{"Region=param.Region", "Year=2024", "Month=12"};
    const Case cases[] = {
        {"add and delete, then Cancel", {{"Added", "query.x"}}, addThenDeleteFirst(mrCancel), false, opening},
        {"add and delete, then OK",
         {{"Added", "query.x"}},
         addThenDeleteFirst(mrOk),
         true,
         {"Year=2024", "Month=12", "Added=query.x"}},
        {"a row moved up",
         {},
         [](TfrmSubReportParams &form) {
             SelectRow(form, 2);
             form.btnUp->click();
             return mrOk;
         },
         true,
         {"Region=param.Region", "Month=12", "Year=2024"}},
        {"an add cancelled in the editor",
         {},
         [](TfrmSubReportParams &form) {
             EXPECT_FALSE(form.btnAddClick());
             EXPECT_EQ(form.lvNameValuePairs->topLevelItemCount(), 3);
             return mrOk;
         },
         true,
         opening},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Open(kSubreportMaster);
        Subreport = qobject_cast<TReportSubReport *>(Element("S"));
        ASSERT_NE(Subreport, nullptr);
        const QString text = ComponentText();
        Typed = c.Typed;
        EXPECT_EQ(Run(c.Act), c.Result);
        EXPECT_EQ(Parameters(), c.After);
        if (!c.Result) {
            EXPECT_EQ(ComponentText(), text);
        }
        EXPECT_EQ(Report->UndoCount(), 0);
    }
}

TEST_F(SubReportParamsTest, AnEditLeavesTheCallersGroupAndTheReportsItemsAlone)
{
    Report->BeginUndoGroup(QStringLiteral("Caller"));
    Report->AppendUndoText(QStringLiteral("<callerRecord/>"));
    const QString callerText = Report->UndoGroupText();
    Typed = {{"Area", "param.Region + 1"}};
    QStringList shown;
    EXPECT_TRUE(Run([&shown](TfrmSubReportParams &form) {
        SelectRow(form, 0);
        form.btnEdit->click();
        QTreeWidgetItem *row = form.lvNameValuePairs->topLevelItem(0);
        shown << row->text(0) << row->text(1);
        return mrOk;
    }));
    EXPECT_EQ(shown, (QStringList{"Area", "param.Region + 1"}));
    EXPECT_EQ(Parameters(), (QStringList{"Area=param.Region + 1", "Year=2024", "Month=12"}));
    // Nothing was recorded into the open group, and the renamed parameter
    // belongs to the subreport only: the master's parameter of the old name
    // and its use stay.
    EXPECT_EQ(Report->UndoGroupText(), callerText);
    Report->CancelUndoGroup();
    EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkParameter, 0), QStringLiteral("name")),
              QStringLiteral("Region"));
    EXPECT_EQ(FindElementByName(QStringLiteral("textFieldExpression"), Element("F")->Element())->Text,
              QStringLiteral("param.Region"));
}

TEST_F(SubReportParamsTest, AMissingListGivesFalseWithoutADialog)
{
    int shown = 0;
    const test::TScopedResponder responder([&shown](const TModalRequest &) -> std::optional<int> {
        ++shown;
        return mrOk;
    });
    EXPECT_FALSE(EditSubreportParameters(Report, nullptr));
    EXPECT_EQ(shown, 0);
}
