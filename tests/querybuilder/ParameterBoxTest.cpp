// The parameter box: parameters edited in the report's parameter editor,
// names kept unique, joins following a rename or a removal, and the
// buttons and double-clicks.

#include "DazurButton.h"
#include "FormXMLElementEditor.h"
#include "QueryWidgetsFixture.h"
#include "ReportTestSupport.h"
#include "u_DTDParser.h"
#include "u_ParametersPanel.h"

#include <QLineEdit>
#include <QToolButton>

namespace qv::test {
namespace {

// A window around the query that counts the parameter changes it is told of.
class TParameterOwner : public TQueryModelOwner
{
public:
    QString SelectedServerName() const override { return QString(); }
    bool IsAdvancedEdited() const override { return false; }
    QString QueryVariable() const override { return QString(); }
    void SetQueryVariable(const QString &) override {}
    void SelectServer(const QString &) override {}
    void SelectDataSource(const QString &) override {}
    void ParametersChanged() override { ++changes; }

    // Starts at zero for each test, because the fixture holds its own owner.
    int changes = 0;
};

// Runs the parameter panel against a report of its own. AnswerEditor scripts the names, a panel
// call or a click opens the editor, and m_editor fills it in while it is modal.
class ParameterBoxTest : public QueryWidgetsTest
{
protected:
    ParameterBoxTest()
    {
        LoadShippedSchema();
        report = std::make_unique<TQVReport>(nullptr);
        SharedRegistry().OnGetActiveReport = [this] { return report.get(); };
        Model().SetOwner(&owner);
        box = Area().ParameterPanel();
    }
    ~ParameterBoxTest() override
    {
        // The members below are destroyed before the base fixture is, so the model's pointer to
        // owner and the hook that captured this are taken back here, while both are still valid.
        Model().SetOwner(nullptr);
        SharedRegistry().OnGetActiveReport = nullptr;
        report.reset();
        ClearElementRegistry(DTDElementList());
    }

    // Answers the editor's next openings in turn: each names the parameter
    // (empty: Cancel); other messages get OK.
    void AnswerEditor(QStringList names)
    {
        // Both are set together because m_editorOpenings is the index into m_answers. Tests read
        // it afterwards as the number of openings since this call.
        m_answers = std::move(names);
        m_editorOpenings = 0;
    }

    // CustID (an integer) joined to Orders.CustomerID, as the window loads it.
    void AddCustId()
    {
        Add("Orders");
        AnswerEditor({"CustID"});
        ASSERT_TRUE(box->AddParameter());
        // The empty table name stands for the parameter box, so CustID becomes Field1 of the join
        // and Orders.CustomerID its other end.
        Map().AddJoin(QString(), "CustID", "Orders", "CustomerID", false);
        RunEvents();
    }

    // Reads the list widget rather than the model, so a panel that did not refresh itself fails
    // the test.
    QStringList Listed() const
    {
        QStringList names;
        for (int i = 0; i < box->FieldList()->count(); ++i)
            names << box->FieldList()->item(i)->text();
        return names;
    }

    std::unique_ptr<TQVReport> report;
    TParameterOwner owner;
    TParameterPanel *box = nullptr;
    int m_editorOpenings = 0;
    QStringList m_answers;
    // Tells the editor from other modals by the dialog's type. The texts of the others go to
    // messages, which the duplicate-name tests check.
    TScopedResponder m_editor{[this](const TModalRequest &request) -> std::optional<int> {
        auto *form = dynamic_cast<TfrmXMLElementEditor *>(request.Dialog);
        if (!form) {
            messages << request.Text;
            return mrOk;
        }
        // QStringList::value gives an empty string past the end, so an unscripted opening is
        // cancelled and a run of refusals comes to an end. With custid and Other scripted, the
        // first opening reads index 0 and the second index 1.
        const QString name = m_answers.value(m_editorOpenings++);
        if (name.isEmpty())
            return mrCancel;
        qobject_cast<QLineEdit *>(form->ControlFor(QStringLiteral("name")))->setText(name);
        // This class is what the SQL condition later shows as QV_SQL_INTEGER.
        qobject_cast<QLineEdit *>(form->ControlFor(QStringLiteral("class")))->setText("java.lang.Integer");
        form->btnOK->click();
        // If the form did not accept the click, its result is not mrOk and it is closed as
        // cancelled.
        return form->result() == mrOk ? mrOk : mrCancel;
    }};
};

TEST_F(ParameterBoxTest, RenamingAJoinedParameterRenamesItsJoinAndCondition)
{
    AddCustId();
    ASSERT_TRUE(Model().SqlText().contains("#param.CustID#"));
    box->FieldList()->setCurrentRow(0);
    AnswerEditor({"Cust"});
    ASSERT_TRUE(box->EditParameter());
    EXPECT_EQ(Listed(), QStringList{"Cust"});
    ASSERT_EQ(Map().Joins().size(), 1u);
    EXPECT_EQ(Map().Joins()[0]->Field1, "Cust");
    EXPECT_TRUE(Model().SqlText().contains("<qvqueryparam value=\"#param.Cust#\" qvsqltype=\"QV_SQL_INTEGER\">"))
        << Model().SqlText().toStdString();
    // One change for the parameter AddCustId added and one for the rename; the join counts for
    // none.
    EXPECT_EQ(owner.changes, 2);
}

TEST_F(ParameterBoxTest, DeletingAParameterRemovesItsJoinsAndCondition)
{
    AddCustId();
    box->FieldList()->setCurrentRow(0);
    box->UpdateParameterButtons();
    ASSERT_TRUE(box->DeleteButton()->isEnabled());
    box->DeleteButton()->click();
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(Map().ParameterBox()->ParameterCount(), 0);
    EXPECT_TRUE(Map().Joins().empty());
    EXPECT_FALSE(Model().SqlText().contains("#param."));
    EXPECT_EQ(owner.changes, 2);
}

TEST_F(ParameterBoxTest, ANameTakenInAnyCaseIsRefusedAndTheEditorReopens)
{
    AddCustId();
    AnswerEditor({"custid", "Other"});
    ASSERT_TRUE(box->AddParameter());
    // The first name differs from CustID in case alone, so a single AddParameter call opens the
    // editor twice before it takes Other.
    EXPECT_EQ(m_editorOpenings, 2);
    EXPECT_EQ(messages, QStringList{"The parameter \"custid\" already exists for this SQL statement."});
    EXPECT_EQ(Listed(), QStringList({"CustID", "Other"}));
}

TEST_F(ParameterBoxTest, ADuplicateThenCancelLeavesTheParameterAsItWas)
{
    AddCustId();
    AnswerEditor({"Second"});
    ASSERT_TRUE(box->AddParameter());
    // Kept to compare addresses later: the same pointer after the cancelled edit shows that the
    // element was not swapped for another.
    const TXMLElement *element = Map().ParameterBox()->GetParameterEntry(1)->Element.get();
    ASSERT_NE(element, nullptr);

    box->FieldList()->setCurrentRow(1);
    // The first name collides with row 0, and the empty one cancels the reopened editor.
    AnswerEditor({"CUSTID", QString()});
    EXPECT_FALSE(box->EditParameter());
    EXPECT_EQ(m_editorOpenings, 2);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Listed(), QStringList({"CustID", "Second"}));
    const TParameterEntry *entry = Map().ParameterBox()->GetParameterEntry(1);
    EXPECT_EQ(entry->Name, "Second");
    EXPECT_EQ(entry->Element.get(), element);
    EXPECT_EQ(OwnAttributeValue(entry->Element.get(), QStringLiteral("name")), "Second");
    // These are the two adds; the cancelled edit reports nothing.
    EXPECT_EQ(owner.changes, 2);

    // Saved, the query holds each name once.
    EXPECT_EQ(Model().SaveQueryDef().count("<queryparam "), 2);
}

TEST_F(ParameterBoxTest, DoubleClicksAndButtonsFollowTheCurrentParameter)
{
    Add("Orders");
    EXPECT_TRUE(box->AddButton()->isEnabled());
    EXPECT_FALSE(box->EditButton()->isEnabled());
    EXPECT_FALSE(box->DeleteButton()->isEnabled());

    // A double-click on the empty list adds.
    AnswerEditor({"A"});
    // Ten pixels above the viewport's bottom, below the single row the list holds at most in this
    // test, so the point hits no item.
    const QPoint empty(10, box->FieldList()->viewport()->height() - 10);
    SendMouse(box->FieldList()->viewport(), QEvent::MouseButtonDblClick, empty, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Listed(), QStringList{"A"});
    EXPECT_TRUE(box->EditButton()->isEnabled());
    EXPECT_TRUE(box->DeleteButton()->isEnabled());

    // A double-click on the current item edits it.
    AnswerEditor({"B"});
    const QPoint item = box->FieldList()->visualItemRect(box->FieldList()->item(0)).center();
    SendMouse(box->FieldList()->viewport(), QEvent::MouseButtonDblClick, item, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Listed(), QStringList{"B"});

    // Without a selected item Edit and Delete are off; not editable, all are.
    box->FieldList()->clearSelection();
    EXPECT_FALSE(box->EditButton()->isEnabled());
    EXPECT_FALSE(box->DeleteButton()->isEnabled());
    box->SetEditable(false);
    EXPECT_FALSE(box->AddButton()->isEnabled());
    AnswerEditor({"C"});
    SendMouse(box->FieldList()->viewport(), QEvent::MouseButtonDblClick, empty, Qt::LeftButton, Qt::LeftButton);
    // AnswerEditor set the count back to 0, so 0 here means the double-click opened nothing.
    EXPECT_EQ(m_editorOpenings, 0);
    EXPECT_EQ(Listed(), QStringList{"B"});
}

} // namespace
} // namespace qv::test
