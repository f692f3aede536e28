// The chart series editor and its value dialog, answered through the modal
// seam.

#include "FormAddEditSeriesValues.h"
#include "FormSeriesEditor.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "u_ColorBox.h"
#include "u_DTDParser.h"
#include "u_GraphSeries.h"
#include "u_QueryBuilderServices.h"
#include "u_QueryFunction.h"
#include "u_ReportPropertyEditors.h"
#include "u_UndoJournal.h"

#include <QApplication>
#include <QIcon>
#include <gtest/gtest.h>

#include <deque>
#include <optional>

using namespace qv;

namespace {

// Used as both input and expected output, so the keys stand in the exact order GetAttributes
// writes them. The two optional keys, seriescolor and colorlist, come last; a series without them
// ends at datalabelstyle.
const QString kWritten =
    QStringLiteral("serieslabel=Sales;type=line;paintstyle=raise;markerStyle=snow;itemcolumn=NAME;valuecolumn=TOTAL;"
                   "datalabelstyle=value;seriescolor=#123456;colorlist=#FF0000,#00FF00");

// No test waits for a user. Edit runs the full EditChartSeries path, where the responder is handed
// each modal dialog and its return value becomes the answer. Editor instead shows a bare form, so
// a test can call its handlers one at a time and read result() and the focus between them.
class SeriesEditorTest : public qv::test::ReportFixture
{
protected:
    // The base set-up has to run first because the loop below dereferences Report. The three
    // elements later appear in the value dialog's label list as #query.F#, #calc.V# and #param.P#.
    void SetUp() override
    {
        ReportFixture::SetUp();
        SharedRegistry().OnGetActiveReport = [this] { return Report.get(); };
        for (const auto &[kind, name] :
             {std::pair{rkField, "F"}, std::pair{rkVariable, "V"}, std::pair{rkParameter, "P"}})
            SetElementAttribute(Report->GetReportElement(kind, Report->AddReportElement(kind)), QStringLiteral("name"),
                                QLatin1String(name));
    }
    void TearDown() override
    {
        // Puts back the callback saved in m_previousBuilder. A test may have installed a lambda
        // that refers to its own locals, and that must not stay registered once the test has
        // returned.
        SetShowQueryBuilder(m_previousBuilder);
        ReportFixture::TearDown();
    }

    // Opens the editor on the series; `onEditor` plays the user and gives
    // the answer.
    bool Edit(TGraphSeriesObject &series, const std::function<int(TfrmSeriesEditor &)> &onEditor, int number = 0)
    {
        // Kept in a member because the form is created inside EditChartSeries and can only be
        // reached through the responder. The result is true for mrOk and false for mrCancel; the
        // number decides which default colour is offered.
        m_onEditor = onEditor;
        QString label;
        return EditChartSeries(false, label, &series, number);
    }

    std::unique_ptr<TfrmSeriesEditor> Editor(const TGraphSeriesObject &series)
    {
        // The form is shown, not run modally, so result() stays 0 until a handler ends the dialog.
        auto form = CreateForm<TfrmSeriesEditor>();
        form->LoadSeries(series, clWhite);
        form->show();
        return form;
    }

    QStringList ParameterNames() const
    {
        // Names come back in report order. The attribute pointer is dereferenced unchecked, so
        // every parameter must carry a name, as the one from SetUp does.
        QStringList names;
        for (int i = 0; i < Report->ReportElementCount(rkParameter); ++i)
            names << OwnAttribute(Report->GetReportElement(rkParameter, i), QStringLiteral("name"))->Value;
        return names;
    }

    // Must be set before an editor is run modally: calling an empty std::function throws. Edit
    // takes care of this.
    std::function<int(TfrmSeriesEditor &)> m_onEditor;
    // Answers of the value dialog (label, value) and of message boxes.
    std::deque<std::optional<std::pair<QString, QString>>> m_valueAnswers;
    // Refilled each time a value dialog opens, so it holds the label choices of the latest one
    // only.
    QStringList m_valueItems;
    // Collects the text of every message box in order, across dialogs. Tests clear it before a
    // step whose boxes they want to check alone.
    QStringList m_boxes;
    // One answer serves all message boxes until a test changes it.
    int m_boxAnswer = mrOk;
    // The setter returns the callback it replaces, so this initialiser both saves the old builder
    // and makes each test start without one.
    TShowQueryBuilder m_previousBuilder = SetShowQueryBuilder(nullptr);
    // Declared last on purpose: members are built in order and destroyed in reverse, so the
    // responder goes away before the answers and lists its lambda uses.
    test::TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        if (auto *editor = dynamic_cast<TfrmSeriesEditor *>(request.Dialog))
            return m_onEditor(*editor);
        if (auto *values = dynamic_cast<TfrmAddEditSeriesValues *>(request.Dialog)) {
            m_valueItems.clear();
            for (int i = 0; i < values->cbLabel->count(); ++i)
                m_valueItems << values->cbLabel->itemText(i);
            // Each value dialog takes one queued answer, and front() on an empty deque is
            // undefined, so a test must queue as many answers as it opens dialogs. An empty
            // optional stands for Cancel.
            const auto answer = m_valueAnswers.front();
            m_valueAnswers.pop_front();
            if (!answer)
                return mrCancel;
            values->cbLabel->setEditText(answer->first);
            values->cbValue->setEditText(answer->second);
            return mrOk;
        }
        m_boxes << request.Text;
        return m_boxAnswer;
    }};
};

TEST_F(SeriesEditorTest, WrittenSeriesComesBackUnchanged)
{
    TGraphSeriesObject series;
    series.SetAttributes(kWritten);
    series.ColumnList = QStringLiteral("NAME\r\nTOTAL\r\n");
    // The second row holds an equals sign in its value. Only the first one separates, so it reads
    // as label b with value x=2 and must be written back the same way.
    series.Values = QStringLiteral("a=1;b=x=2");
    series.DataFrom = 1;
    series.Query = QStringLiteral("select NAME, TOTAL from T");
    // Text that cannot be parsed as metadata has to survive an OK untouched, not be dropped or
    // replaced.
    series.QueryMetadata = QStringLiteral("<not read>");
    // Edit writes into the series itself, so the expected values are copied beforehand.
    const TGraphSeriesObject before = series;
    EXPECT_TRUE(Edit(series, [](TfrmSeriesEditor &) { return mrOk; }));
    EXPECT_EQ(series.GetAttributes(), kWritten);
    EXPECT_EQ(series.ColumnList, before.ColumnList);
    EXPECT_EQ(series.Values, before.Values);
    EXPECT_EQ(series.DataFrom, 1);
    EXPECT_EQ(series.Query, before.Query);
    EXPECT_EQ(series.QueryMetadata, before.QueryMetadata);
    // The parsed members must agree with the string too: #123456 splits into red 0x12, green 0x34
    // and blue 0x56.
    EXPECT_EQ(series.SeriesColor, RGBColor(0x12, 0x34, 0x56));
    EXPECT_EQ(series.DisplayStyle, QStringLiteral("line"));

    // An OK would write out the full set of keys, so finding the bare x=1 again shows that Cancel
    // stored nothing.
    series.SetAttributes(QStringLiteral("x=1"));
    EXPECT_FALSE(Edit(series, [](TfrmSeriesEditor &) { return mrCancel; }));
    EXPECT_EQ(series.GetAttributes(), QStringLiteral("x=1"));
    QString label;
    EXPECT_FALSE(EditChartSeries(true, label, nullptr, 0));
}

TEST_F(SeriesEditorTest, StoredAdvancedQueryShowsCodeHighlightingAndFreeColumns)
{
    // These factories live in the shared registry, so they outlast the test unless reset at its
    // end. The parent passed to each lexer owns it.
    SharedRegistry().SQLHighlighter = [](QObject *parent) { return new QsciLexerSQL(parent); };
    SharedRegistry().QVMLHighlighter = [](QObject *parent) { return new QsciLexerHTML(parent); };
    TQueryFunctionValues advanced;
    advanced.Advanced = true;
    advanced.AdvancedCode = QStringLiteral("<qvquery name=\"q\"/>");
    advanced.QueryDefinition = QStringLiteral("<querydef isadvanced=\"1\" variable=\"q\"/>");
    struct TCase
    {
        QString Metadata;
        bool Advanced;
    };
    // Only metadata that parses as an advanced query switches the mode. Empty and malformed
    // metadata both fall back to SQL highlighting and list-only columns.
    const TCase cases[] = {
        {WriteQueryFunction(advanced).join(QStringLiteral("\r\n")), true},
        {QString(), false},
        {QStringLiteral("<not well-formed"), false},
    };
    for (const TCase &c : cases) {
        TGraphSeriesObject series;
        // FREE is deliberately missing from the column list below, which offers just TOTAL. An
        // editable combo can keep it as typed text; a list-only combo has no entry to select, so
        // the name is lost on OK.
        series.SetAttributes(QStringLiteral("serieslabel=s;type=bar;paintstyle=shade;markerStyle=rectangle;"
                                            "itemcolumn=FREE;valuecolumn=TOTAL;datalabelstyle=none"));
        series.ColumnList = QStringLiteral("TOTAL\r\n");
        series.QueryMetadata = c.Metadata;
        series.DataFrom = 1;
        const QString before = series.GetAttributes();
        EXPECT_TRUE(Edit(series, [&](TfrmSeriesEditor &editor) {
            EXPECT_EQ(editor.cbNameColumn->isEditable(), c.Advanced);
            EXPECT_EQ(qobject_cast<QsciLexerHTML *>(editor.seQuery->lexer()) != nullptr, c.Advanced);
            EXPECT_EQ(qobject_cast<QsciLexerSQL *>(editor.seQuery->lexer()) != nullptr, !c.Advanced);
            return mrOk;
        }));
        // A free-text column survives; a list-only one is not offered.
        EXPECT_EQ(series.GetAttributes() == before, c.Advanced) << c.Metadata.toStdString();
        // The metadata is kept in all three cases, including the malformed one, since the query
        // builder was not used.
        EXPECT_EQ(series.QueryMetadata, c.Metadata);
    }
    SharedRegistry().SQLHighlighter = nullptr;
    SharedRegistry().QVMLHighlighter = nullptr;
}

TEST_F(SeriesEditorTest, ChoicesAreReadWithoutRegardToCase)
{
    struct TCase
    {
        const char *Attributes;
        const char *Written;
    };
    // Keys and values both match in any case and are written in their standard spelling:
    // PaintStyle=Plain becomes paintstyle=plain. An unknown type such as donut is written as
    // empty, while missing keys get defaults such as shade and rectangle.
    const TCase cases[] = {
        {"type=LINE;PaintStyle=Plain", "serieslabel=s;type=line;paintstyle=plain;markerStyle=rectangle;itemcolumn=;"
                                       "valuecolumn=;datalabelstyle=none"},
        {"type=donut", "serieslabel=s;type=;paintstyle=shade;markerStyle=rectangle;itemcolumn=;valuecolumn=;"
                       "datalabelstyle=none"},
    };
    for (const TCase &c : cases) {
        TGraphSeriesObject series;
        series.SetAttributes(QStringLiteral("serieslabel=s;") + QLatin1String(c.Attributes));
        EXPECT_TRUE(Edit(series, [](TfrmSeriesEditor &) { return mrOk; }));
        EXPECT_EQ(series.GetAttributes(), QLatin1String(c.Written)) << c.Attributes;
    }
}

TEST_F(SeriesEditorTest, DefaultColourWritesNoKeyAndEachNumberOffersItsColour)
{
    TGraphSeriesObject series;
    series.SetAttributes(QStringLiteral("serieslabel=s"));
    // Opens the editor for one series number, reads the colour from the icon of the first combo
    // entry and cancels, so the series stays the same for the next call.
    const auto offered = [&](int number) {
        QColor shown;
        Edit(
            series,
            [&](TfrmSeriesEditor &editor) {
                EXPECT_EQ(editor.cbColor->currentText(), QStringLiteral("Default"));
                // The point (8, 6) is the middle of the 16 by 12 icon, well away from any frame at
                // its edge.
                shown = editor.cbColor->itemIcon(0).pixmap(16, 12).toImage().pixelColor(8, 6);
                return mrCancel;
            },
            number);
        return shown.name(QColor::HexRgb).toUpper();
    };
    EXPECT_EQ(offered(0), QStringLiteral("#FF0000"));
    EXPECT_EQ(offered(10), QStringLiteral("#FF0080"));
    // Number 12 is offered the same colour as number 0, so the colours repeat for higher numbers.
    EXPECT_EQ(offered(12), QStringLiteral("#FF0000"));

    EXPECT_TRUE(Edit(series, [](TfrmSeriesEditor &) { return mrOk; }));
    // Default is expressed by leaving the key out, and SeriesColor then reads as clDefault.
    EXPECT_FALSE(series.GetAttributes().contains(QStringLiteral("seriescolor")));
    EXPECT_EQ(series.SeriesColor, clDefault);
    EXPECT_TRUE(Edit(series, [](TfrmSeriesEditor &editor) {
        editor.cbColor->SetSelected(clRed);
        return mrOk;
    }));
    // With no colour list set, seriescolor is the last key, so the end of the string can be
    // compared.
    EXPECT_TRUE(series.GetAttributes().endsWith(QStringLiteral(";seriescolor=#FF0000")));
    EXPECT_EQ(series.SeriesColor, clRed);
}

TEST_F(SeriesEditorTest, OkAsksAboutAnEmptyLabelAndChecksTheColumns)
{
    // An untouched series has no label and no columns. The second OK still closes the form, so the
    // column checks do not apply to its default data source.
    TGraphSeriesObject series;
    auto editor = Editor(series);
    m_boxAnswer = mrNo;
    editor->btnOKClick();
    EXPECT_EQ(editor->result(), 0);
    EXPECT_EQ(editor->focusWidget(), editor->edSeriesName);
    m_boxAnswer = mrYes;
    editor->btnOKClick();
    EXPECT_EQ(editor->result(), mrOk);
    // Two copies of the text, one for each click: answering No does not silence the question next
    // time.
    EXPECT_EQ(m_boxes, QStringList(2, "Are you sure you want this series to not have a label?"));

    series.SetAttributes(QStringLiteral("serieslabel=s"));
    // No separator follows the last name here, unlike in the list the editor writes, and both
    // forms are read.
    series.ColumnList = QStringLiteral("NAME\r\nTOTAL");
    series.DataFrom = 1;
    editor = Editor(series);
    m_boxes.clear();
    // The checks stop at the first failure, with one message per click and the focus on the field
    // at fault. The name column is checked before the value column.
    editor->btnOKClick();
    EXPECT_EQ(editor->focusWidget(), editor->cbNameColumn);
    editor->cbNameColumn->setCurrentIndex(0);
    editor->btnOKClick();
    EXPECT_EQ(editor->focusWidget(), editor->cbValueColumn);
    EXPECT_EQ(m_boxes, QStringList({"You must choose the name of the column to be used for the labels.",
                                    "You must choose the name of the column to be used for the values."}));
    EXPECT_EQ(editor->result(), 0);
    editor->cbValueColumn->setCurrentIndex(1);
    editor->btnOKClick();
    EXPECT_EQ(editor->result(), mrOk);
}

TEST_F(SeriesEditorTest, CharactersThatWouldBreakTheStringAreRefused)
{
    TGraphSeriesObject series;
    series.SetAttributes(QStringLiteral("serieslabel=s"));
    auto editor = Editor(series);
    struct TCase
    {
        QLineEdit *Field;
        const char *Text;
    };
    // The semicolon separates the keys of the attribute string. A label a;b would be stored as
    // serieslabel=a;b and end after the a when read back.
    for (const TCase &c : {TCase{editor->edSeriesName, "a;b"}, TCase{editor->edColorList, "#FF0000;#00FF00"}}) {
        const QString old = c.Field->text();
        c.Field->setText(QLatin1String(c.Text));
        m_boxes.clear();
        editor->btnOKClick();
        EXPECT_EQ(m_boxes, QStringList("The character \";\" cannot be used in a chart series.")) << c.Text;
        EXPECT_EQ(editor->focusWidget(), c.Field) << c.Text;
        EXPECT_EQ(editor->result(), 0) << c.Text;
        // Restores the valid text so that the next case can fail only because of its own field.
        c.Field->setText(old);
    }

    auto values = CreateForm<TfrmAddEditSeriesValues>();
    values->show();
    // Rows are stored as label=value joined by semicolons, so a semicolon is refused in both
    // fields. An equals sign is refused only in the label: a=b with value 1 would be stored as
    // a=b=1 and come back as label a, value b=1.
    const std::tuple<const char *, const char *, QComboBox *, const char *> valueCases[] = {
        {"a=b", "1", values->cbLabel, "="},
        {"a;b", "1", values->cbLabel, ";"},
        {"a", "1;2", values->cbValue, ";"},
    };
    for (const auto &[label, value, field, refused] : valueCases) {
        values->cbLabel->setEditText(QLatin1String(label));
        values->cbValue->setEditText(QLatin1String(value));
        m_boxes.clear();
        values->btnOK->click();
        EXPECT_EQ(
            m_boxes,
            QStringList(
                QStringLiteral("The character \"%1\" cannot be used in a chart series.").arg(QLatin1String(refused))))
            << label << value;
        EXPECT_EQ(values->focusWidget(), field) << label << value;
    }
    // The counterpart: a=b=c still reads clearly as label a with value b=c, so OK accepts it.
    values->cbLabel->setEditText(QStringLiteral("a"));
    values->cbValue->setEditText(QStringLiteral("b=c"));
    values->btnOK->click();
    EXPECT_EQ(values->result(), mrOk);
}

TEST_F(SeriesEditorTest, ValueListAddEditDeleteAndMove)
{
    TGraphSeriesObject series;
    series.SetAttributes(QStringLiteral("serieslabel=s"));
    auto editor = Editor(series);
    using TRows = QList<std::pair<QString, QString>>;
    EXPECT_FALSE(editor->btnDelete->isEnabled());

    // One answer for each of the four Add clicks below; the empty third one cancels its dialog and
    // must add no row.
    m_valueAnswers = {std::pair{QStringLiteral("a"), QStringLiteral("1")},
                      std::pair{QStringLiteral("#query.F#"), QStringLiteral("#param.P#")}, std::nullopt,
                      std::pair{QStringLiteral("c"), QStringLiteral("3")}};
    editor->btnAddClick();
    editor->btnAddClick();
    EXPECT_EQ(m_valueItems, QStringList({"#query.F#", "#calc.V#", "#param.P#"}));
    editor->btnAddClick(); // cancelled
    editor->btnAddClick();
    EXPECT_EQ(editor->ValueRows(), (TRows{{"a", "1"}, {"#query.F#", "#param.P#"}, {"c", "3"}}));
    EXPECT_TRUE(editor->btnDelete->isEnabled());

    // The new row is the focused one: it moves up, then the first is edited.
    editor->MoveFocusedRow(true);
    EXPECT_EQ(editor->ValueRows(), (TRows{{"a", "1"}, {"c", "3"}, {"#query.F#", "#param.P#"}}));
    editor->MoveFocusedRow(true);
    editor->MoveFocusedRow(true); // the first stays first
    // Two moves have brought c from third place to first and the focus went with it, so Edit
    // changes that row and not the one that was first originally.
    m_valueAnswers = {std::pair{QStringLiteral("C"), QStringLiteral("33")}};
    editor->btnEditClick();
    EXPECT_EQ(editor->ValueRows(), (TRows{{"C", "33"}, {"a", "1"}, {"#query.F#", "#param.P#"}}));
    editor->MoveFocusedRow(false);
    EXPECT_EQ(editor->ValueRows(), (TRows{{"a", "1"}, {"C", "33"}, {"#query.F#", "#param.P#"}}));

    // Delete selects the next row, else the previous one.
    editor->btnDeleteClick();
    // C stood in the middle, so the focus passes to the query row after it. That row is the last,
    // so deleting it moves the selection back to a.
    EXPECT_EQ(editor->ValueRows(), (TRows{{"a", "1"}, {"#query.F#", "#param.P#"}}));
    editor->btnDeleteClick();
    EXPECT_EQ(editor->ValueRows(), (TRows{{"a", "1"}}));
    EXPECT_TRUE(editor->vtValues->Selected(editor->vtValues->GetFirst()));
    editor->btnDeleteClick();
    EXPECT_TRUE(editor->ValueRows().isEmpty());
    // Without rows there is nothing to act on, so every button that needs a focused row is
    // disabled.
    for (QWidget *button : {editor->btnEdit, editor->btnDelete, editor->btnMoveUp, editor->btnMoveDown})
        EXPECT_FALSE(button->isEnabled());

    TGraphSeriesObject stored;
    m_valueAnswers = {std::pair{QStringLiteral("x"), QStringLiteral("9")}};
    // Adding must still work after the list has been emptied. StoreSeries can write to any series,
    // not just the loaded one, and a single row gets no trailing separator.
    editor->btnAddClick();
    editor->StoreSeries(stored);
    EXPECT_EQ(stored.Values, QStringLiteral("x=9"));
}

TEST_F(SeriesEditorTest, QueryBuilderRefillsColumnsAndChangesParametersOnlyOnOk)
{
    int shown = 0;
    bool confirm = true;
    // Stands in for the query builder: returning true means its user confirmed. The lambda refers
    // to the locals above, so it is valid only while this test runs.
    SetShowQueryBuilder([&](TQueryBuilderRequest &request) {
        ++shown;
        if (!confirm)
            return false;
        *request.FieldList = {QStringLiteral("TOTAL,java.lang.Integer"), QStringLiteral("REGION,java.lang.String")};
        request.MetadataRetrieved = true;
        request.Values.Sql = QStringLiteral("select TOTAL, REGION from T");
        EXPECT_EQ(request.Parameters->size(), 1u);
        // Renames the parameter in the request only. The report must still show P while the editor
        // is open and take over Q when the editor itself is confirmed.
        SetElementAttribute(request.Parameters->front().get(), QStringLiteral("name"), QStringLiteral("Q"));
        return true;
    });
    TGraphSeriesObject series;
    series.SetAttributes(QStringLiteral("serieslabel=s;itemcolumn=NAME;valuecolumn=TOTAL"));
    series.ColumnList = QStringLiteral("NAME\r\nTOTAL");
    series.DataFrom = 1;

    // Cancelled in the end: the report keeps its parameters.
    EXPECT_FALSE(Edit(series, [&](TfrmSeriesEditor &editor) {
        editor.btnQueryBuilderClick();
        EXPECT_EQ(ParameterNames(), QStringList("P"));
        QStringList items;
        for (int i = 0; i < editor.cbNameColumn->count(); ++i)
            items << editor.cbNameColumn->itemText(i);
        EXPECT_EQ(items, QStringList({"TOTAL", "REGION"}));
        EXPECT_EQ(editor.cbNameColumn->currentIndex(), -1); // NAME is gone
        // TOTAL is in both the old and the new column list, so its selection survives the refill.
        // The combos show only the part of each field before the comma.
        EXPECT_EQ(editor.cbValueColumn->currentText(), QStringLiteral("TOTAL"));
        EXPECT_EQ(editor.seQuery->text(), QStringLiteral("select TOTAL, REGION from T"));
        return mrCancel;
    }));
    EXPECT_EQ(ParameterNames(), QStringList("P"));
    EXPECT_EQ(Report->UndoCount(), 0);

    EXPECT_TRUE(Edit(series, [&](TfrmSeriesEditor &editor) {
        editor.btnQueryBuilderClick();
        // Index 1 is REGION in the refilled list. A name column has to be chosen again, since OK
        // refuses an empty one for this data source.
        editor.cbNameColumn->setCurrentIndex(1);
        return mrOk;
    }));
    EXPECT_EQ(ParameterNames(), QStringList("Q"));
    // The editor writes a separator after every name, the last one included.
    EXPECT_EQ(series.ColumnList, QStringLiteral("TOTAL\r\nREGION\r\n"));
    EXPECT_TRUE(series.GetAttributes().contains(QStringLiteral("itemcolumn=REGION;valuecolumn=TOTAL")));
    EXPECT_EQ(series.Query, QStringLiteral("select TOTAL, REGION from T"));
    EXPECT_TRUE(series.QueryMetadata.contains(QStringLiteral("select TOTAL, REGION from T")));
    // The parameter change forms a single undo group, so one Undo brings the old name back and
    // leaves the count at 0 for the check further down.
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("SQL Statement Modified"));
    Report->Undo();
    EXPECT_EQ(ParameterNames(), QStringList("P"));

    // A builder that is cancelled changes nothing.
    confirm = false;
    const TGraphSeriesObject before = series;
    EXPECT_TRUE(Edit(series, [&](TfrmSeriesEditor &editor) {
        editor.btnQueryBuilderClick();
        return mrOk;
    }));
    EXPECT_EQ(series.QueryMetadata, before.QueryMetadata);
    EXPECT_EQ(Report->UndoCount(), 0);
    // The builder opened once in each of the three edits, so the last one really reached it and
    // was turned down.
    EXPECT_EQ(shown, 3);
}

TEST_F(SeriesEditorTest, EscapeInTheQueryCancels)
{
    TGraphSeriesObject series;
    auto editor = Editor(series);
    // The key goes straight to the query field, which would have the focus while typing, to check
    // that it does not swallow Escape. sendEvent delivers at once and does not take ownership, so
    // the event may live on the stack and result() can be read right after.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(editor->seQuery, &escape);
    EXPECT_EQ(editor->result(), mrCancel);
}

} // namespace
