// Editing a query parameter in the element editor.

#include "DazurButton.h"
#include "FormXMLElementEditor.h"
#include "ReportTestSupport.h"
#include "u_DTDParser.h"
#include "u_PVX_DatabaseUtils.h"
#include "u_SharedRegistry.h"

#include <QLineEdit>
#include <QMessageBox>

namespace qv::test {
namespace {

// Makes the fixture's report the active one, and runs the element editor by answering its modal
// request. The parameter record is passed in by the test, so it can go through several edits in a
// row.
class ParameterElementTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // The registry is shared beyond this test, so the previous callback is kept and put back
        // in TearDown. The one set here captures the fixture and must not outlive it.
        m_previousActive = SharedRegistry().OnGetActiveReport;
        SharedRegistry().OnGetActiveReport = [this] { return Report.get(); };
    }
    void TearDown() override
    {
        SharedRegistry().OnGetActiveReport = m_previousActive;
        ReportFixture::TearDown();
    }

    // Runs the editor: `fill` sets its controls, then OK or Cancel.
    bool Edit(TParameterRecord &parameter, bool ok, const std::function<void(TfrmXMLElementEditor &)> &fill = {})
    {
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *form = dynamic_cast<TfrmXMLElementEditor *>(request.Dialog);
            // The responder sees each modal request, so a box that the OK click itself raises also
            // lands here. It is cancelled, and the test doesn't hang.
            if (!form)
                return mrCancel;
            m_caption = form->windowTitle();
            if (fill)
                fill(*form);
            if (!ok)
                return mrCancel;
            form->btnOK->click();
            // Clicking OK counts only if the editor took it. Otherwise the answer is Cancel, which
            // makes Edit return false instead of leaving the dialog open.
            return form->result() == mrOk ? mrOk : mrCancel;
        });
        return EditParameterElement(parameter);
    }

    // ASSERT_NE returns from the function it stands in, which therefore has to be void. It ends
    // only this helper; the edit itself goes on.
    static void SetText(TfrmXMLElementEditor &form, const char *item, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(form.ControlFor(QLatin1String(item)));
        ASSERT_NE(edit, nullptr) << item;
        edit->setText(text);
    }

    QString m_caption;
    std::function<TQVReport *()> m_previousActive;
};

// A record without an element means "add". The cancel comes first and must leave the record empty,
// so that the same record can be added afterwards.
TEST_F(ParameterElementTest, ANewParameterIsAddedOrFreed)
{
    TParameterRecord parameter;
    EXPECT_FALSE(Edit(parameter, false));
    EXPECT_TRUE(m_caption.startsWith(QStringLiteral("Add"))) << m_caption.toStdString();
    EXPECT_EQ(parameter.Element, nullptr);
    EXPECT_TRUE(parameter.Name.isEmpty());

    ASSERT_TRUE(Edit(parameter, true, [](TfrmXMLElementEditor &form) {
        SetText(form, "name", QStringLiteral("CustID"));
        SetText(form, "class", QStringLiteral("java.lang.Integer"));
        SetText(form, "defaultValueExpression", QStringLiteral("new Integer(7)"));
    }));
    ASSERT_NE(parameter.Element, nullptr);
    EXPECT_EQ(parameter.Name, QStringLiteral("CustID"));
    // The record holds the SQL type and not the class that was typed: java.lang.Integer becomes
    // QV_SQL_INTEGER.
    EXPECT_EQ(parameter.SqlType, QStringLiteral("QV_SQL_INTEGER"));
    EXPECT_EQ(parameter.DefaultValueExpression, QStringLiteral("new Integer(7)"));
}

// The parameter isn't part of the report, so editing it must leave the report's undo count alone.
// Both have a "name" attribute, which is why the report's own name is compared too.
TEST_F(ParameterElementTest, AnExistingParameterIsEditedOutsideTheReportsUndo)
{
    TParameterRecord parameter;
    ASSERT_TRUE(Edit(parameter, true, [](TfrmXMLElementEditor &form) { SetText(form, "name", QStringLiteral("A")); }));
    // Only the address is kept, to show that an edit changes the element in place and doesn't swap
    // it for a new one.
    const TXMLElement *element = parameter.Element.get();
    const int undo = Report->UndoCount();
    const QString reportName = OwnAttributeValue(Report->Element(), QStringLiteral("name"));

    ASSERT_TRUE(Edit(parameter, true, [](TfrmXMLElementEditor &form) {
        SetText(form, "name", QStringLiteral("Renamed"));
        SetText(form, "class", QStringLiteral("java.sql.Timestamp"));
    }));
    EXPECT_TRUE(m_caption.startsWith(QStringLiteral("Edit"))) << m_caption.toStdString();
    EXPECT_EQ(parameter.Element.get(), element);
    EXPECT_EQ(parameter.Name, QStringLiteral("Renamed"));
    EXPECT_EQ(parameter.SqlType, QStringLiteral("QV_SQL_TIMESTAMP"));
    EXPECT_EQ(Report->UndoCount(), undo);
    EXPECT_EQ(OwnAttributeValue(Report->Element(), QStringLiteral("name")), reportName);

    // A cancelled edit keeps the element and the values.
    EXPECT_FALSE(Edit(parameter, false));
    EXPECT_EQ(parameter.Element.get(), element);
    EXPECT_EQ(parameter.Name, QStringLiteral("Renamed"));
}

} // namespace
} // namespace qv::test
