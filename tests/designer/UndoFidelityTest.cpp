// Every editing command, undone and redone through the main window: the
// report's component text before the command, after it, after Undo and
// after Redo. Undo gives back the text before exactly, and the saved state
// with it; Redo gives the text after exactly.

#include "DesignerTest.h"
#include "FormMain.h"
#include "FormTextEdit.h"
#include "Handles.h"
#include "QvTestMain.h"
#include "u_Localization.h"
#include "u_QVReport.h"
#include "u_ReportComponentText.h"
#include "u_ReportControls.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Title: label A; Detail: labels B and C, text fields F and G (sizes 10 and
// 14), rectangle R; an empty Summary.
const char *const kFidelityReport = R"(<jasperReport name="Fidelity">
<title><band height="60">
<staticText><reportElement key="A" x="100" y="10" width="99" height="20"/><text><![CDATA[Title]]></text></staticText>
</band></title>
<detail><band height="200">
<staticText><reportElement key="B" x="10" y="10" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<staticText><reportElement key="C" x="10" y="40" width="100" height="20"/><text><![CDATA[City]]></text></staticText>
<textField><reportElement key="F" x="150" y="10" width="100" height="20"/><textElement><font size="10"/></textElement><textFieldExpression><![CDATA[query.name]]></textFieldExpression></textField>
<textField><reportElement key="G" x="150" y="40" width="100" height="20"/><textElement><font size="14"/></textElement><textFieldExpression><![CDATA[query.city]]></textFieldExpression></textField>
<rectangle><reportElement key="R" x="300" y="10" width="50" height="50"/></rectangle>
</band></detail>
<summary><band height="40"/></summary>
</jasperReport>)";

class UndoFidelityTest : public test::TDesignerTest
{
protected:
    void SetUp() override
    {
        TDesignerTest::SetUp();
        SetSetting(siSnapToGrid, false);
        OpenMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    void Open()
    {
        TXMLDocument document;
        document.SetText(QString::fromUtf8(kFidelityReport));
        document.Activate();
        Report = SharedRegistry().OnCreateReportWindow(&document, QStringLiteral("/t/fidelity.qvr"), nullptr);
        ASSERT_NE(Report, nullptr);
        SharedRegistry().OnAttachReportToDesigner(Report);
        QApplication::processEvents();
    }

public:
    using TDesignerTest::Window;
    TReportComponent *Element(const char *name) const
    {
        return dynamic_cast<TReportComponent *>(Report->FindComponent(QLatin1String(name)));
    }
    // Selects the elements by name, the first as the primary selection.
    void Select(const QStringList &names)
    {
        Window->shReport->DetachAll();
        for (const QString &name : names)
            Window->shReport->Attach(Element(name.toUtf8().constData()));
        Window->ShowInInspector(nullptr, Window->shReport, false, Report, nullptr);
    }
    QString ComponentText() const { return WriteReportComponent(Report).join(QLatin1Char('\n')); }

    TQVReport *Report = nullptr;
};

// One command of the table: what is selected, what runs, and the name of
// the undo group it leaves.
struct TFidelityRow
{
    const char *Name;
    QStringList Selection;
    std::function<void(UndoFidelityTest &)> Command;
    const char *GroupName;
};

// Answers the text editor by typing `typed` at the end of its text.
test::TScopedResponder TypeIntoTextEditor(const QString &typed)
{
    return test::TScopedResponder([typed](const TModalRequest &request) -> std::optional<int> {
        auto *form = dynamic_cast<TfrmTextEdit *>(request.Dialog);
        if (!form)
            return mrCancel;
        form->memoExpression->moveCursor(QTextCursor::End);
        QTest::keyClicks(form->memoExpression, typed);
        return mrOk;
    });
}

std::vector<TFidelityRow> FidelityRows()
{
    return {
        {"label text through the text editor",
         {QStringLiteral("B")},
         [](UndoFidelityTest &test) {
             const test::TScopedResponder responder = TypeIntoTextEditor(QStringLiteral(" and Surname"));
             test.Window->shReportDblClick(test.Element("B"));
         },
         "Modify Text"},
    };
}

TEST_F(UndoFidelityTest, UndoGivesBackTheTextBeforeAndRedoTheTextAfter)
{
    for (const TFidelityRow &row : FidelityRows()) {
        SCOPED_TRACE(row.Name);
        Open();
        ASSERT_NE(Report, nullptr);
        Select(row.Selection);
        Report->MarkSaved();
        const QString before = ComponentText();
        row.Command(*this);
        const QString after = ComponentText();
        EXPECT_NE(after, before);
        ASSERT_GE(Report->UndoCount(), 1);
        EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QLatin1String(row.GroupName));
        EXPECT_TRUE(Report->IsModified());

        Window->PerformUndoRedo(true);
        EXPECT_EQ(ComponentText(), before);
        EXPECT_FALSE(Report->IsModified());
        Window->PerformUndoRedo(false);
        EXPECT_EQ(ComponentText(), after);
        EXPECT_TRUE(Report->IsModified());

        const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window->CloseAllDocumentWindows();
        QApplication::processEvents();
        Report = nullptr;
    }
}

} // namespace
