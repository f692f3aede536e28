/*
 * Edits one chart series in a modal dialog. EditChartSeries creates the form, LoadSeries spreads
 * the series' attribute string, value pairs and query over the controls, and after OK StoreSeries
 * gathers them back and ApplyQueryParameters hands the query builder's parameters to the report.
 * Until then those parameters wait in the form. The default colours live in one list shared by all
 * editors, filled by InitialiseSeriesEditor and dropped by FinaliseSeriesEditor; without it the
 * default colour shown is white.
 */
#include "FormSeriesEditor.h"

#include "DazurButton.h"
#include "FormAddEditSeriesValues.h"
#include "FormQVDialogBase.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_ColorBox.h"
#include "u_ColorUtils.h"
#include "u_CommaText.h"
#include "u_GraphSeries.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_QueryFunction.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPropertyEditors.h"
#include "u_ReportTextUtils.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>

#include <optional>

namespace qv {

namespace {

constexpr int kSeriesHelpContext = 100;

// The words in these four lists are both shown in the combos and written as they stand into the
// attribute string. Changing one changes what is stored, and a series holding the old word no
// longer finds its entry.
const char *const kDisplayStyles[] = {"bar", "line", "area", "pie", "pyramid", "curve", "step", "scatter"};
const char *const kPaintStyles[] = {"plain", "shade", "raise", "light"};
const char *const kMarkerStyles[] = {"rectangle", "triangle", "diamond", "circle",
                                     "letterx",   "mcross",   "snow",    "rcross"};
const char *const kDataLabelStyles[] = {"none", "value", "rowlabel", "columnlabel", "pattern"};

// The list is empty of any value until InitialiseSeriesEditor assigns it. Being a local static, it
// is constructed on first use and does not depend on the order in which units are initialised.
std::optional<QList<TColor>> &SeriesColors()
{
    static std::optional<QList<TColor>> colors;
    return colors;
}

// One pair of the fixed value list.
struct TSeriesValueRow : TNodeData
{
    QString Label;
    QString Value;
};

// The array is taken by reference so that its length N is deduced; a style added to a list needs
// no count changed here.
template <size_t N> QComboBox *AddChoiceCombo(QWidget *parent, const char *name, const char *const (&items)[N])
{
    auto *combo = Named(new QComboBox(parent), name);
    for (const char *item : items)
        combo->addItem(QLatin1String(item));
    return combo;
}

QLabel *AddLabel(QWidget *parent, const char *name, const char *caption, QWidget *buddy, int left, int top)
{
    auto *label = Named(new QLabel(QLatin1String(caption), parent), name);
    label->setGeometry(left, top + 4, 90, 16);
    label->setBuddy(buddy);
    return label;
}

// A negative glyph number leaves the button without a picture, as for Help.
TDazurBitBtn *AddButton(QWidget *parent, const char *name, const char *caption, int glyph)
{
    auto *button = Named(new TDazurBitBtn(QLatin1String(caption), parent), name);
    if (glyph >= 0)
        SetButtonGlyph(*button, glyph, false);
    return button;
}

// Selects the item of that text (any case); none when it is not listed.
// A combo that takes free text shows an unlisted text as typed.
void SelectText(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchFixedString);
    // The index is set first because setting it to -1 clears the edit text, which would wipe out a
    // text typed in before.
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable())
        combo->setEditText(text);
}

} // namespace

// The reference points into the shared list, so it must not be kept beyond FinaliseSeriesEditor,
// which destroys that list.
const QList<TColor> &DefaultSeriesColors()
{
    static const QList<TColor> none;
    return SeriesColors() ? *SeriesColors() : none;
}

TfrmSeriesEditor::TfrmSeriesEditor(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmSeriesEditor"));
    setWindowTitle(QStringLiteral("Edit Chart Series"));
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    SetClientSize(560, 470);

    pnlSeries = Named(new QFrame(this), "pnlSeries");
    pnlSeries->setFrameStyle(QFrame::Box | QFrame::Sunken);
    pnlSeries->setGeometry(8, 8, 544, 415);

    edSeriesName = Named(new QLineEdit(pnlSeries), "edSeriesName");
    edSeriesName->setGeometry(100, 8, 160, 21);
    lblSeriesName = AddLabel(pnlSeries, "lblSeriesName", "Series Label:", edSeriesName, 8, 8);
    cbDisplayStyle = AddChoiceCombo(pnlSeries, "cbDisplayStyle", kDisplayStyles);
    cbDisplayStyle->setGeometry(100, 36, 160, 21);
    Label1 = AddLabel(pnlSeries, "Label1", "Display Style:", cbDisplayStyle, 8, 36);
    cbColor = Named(new TColorBox(pnlSeries), "cbColor");
    cbColor->AddExtendedColors();
    cbColor->setGeometry(100, 64, 160, 21);
    lblColor = AddLabel(pnlSeries, "lblColor", "Series Color:", cbColor, 8, 64);

    cbPaintStyle = AddChoiceCombo(pnlSeries, "cbPaintStyle", kPaintStyles);
    // Qt selects the first item added to an empty combo, so the other style boxes start at their
    // first entry; this one starts at "shade". LoadSeries replaces the choice only when the series
    // has the attribute.
    cbPaintStyle->setCurrentIndex(1);
    cbPaintStyle->setGeometry(374, 8, 160, 21);
    lblMarkerStyle = AddLabel(pnlSeries, "lblMarkerStyle", "Paint Style:", cbPaintStyle, 280, 8);
    cbMarkerStyle = AddChoiceCombo(pnlSeries, "cbMarkerStyle", kMarkerStyles);
    cbMarkerStyle->setGeometry(374, 36, 160, 21);
    Label3 = AddLabel(pnlSeries, "Label3", "Marker Style:", cbMarkerStyle, 280, 36);
    cbDataLabel = AddChoiceCombo(pnlSeries, "cbDataLabel", kDataLabelStyles);
    cbDataLabel->setGeometry(374, 64, 160, 21);
    Label2 = AddLabel(pnlSeries, "Label2", "Data Label:", cbDataLabel, 280, 64);
    edColorList = Named(new QLineEdit(pnlSeries), "edColorList");
    edColorList->setGeometry(100, 92, 434, 21);
    lblColorList = AddLabel(pnlSeries, "lblColorList", "Color List:", edColorList, 8, 92);

    rgDataFromBox = Named(new QGroupBox(QStringLiteral("Chart Data Source"), pnlSeries), "rgDataFrom");
    rgDataFromBox->setGeometry(8, 120, 526, 44);
    rgDataFrom = new QButtonGroup(this);
    // The button id serves three times: as the index of the page in nbData, as the value stored in
    // DataFrom, and as the test in btnOKClick. The captions here and the order of the addWidget
    // calls must therefore agree: 0 is the fixed list, 1 the query.
    const char *const sources[] = {"Data from a Fixed List of Values", "Data from a Query"};
    for (int i = 0; i < 2; ++i) {
        auto *radio = new QRadioButton(QLatin1String(sources[i]), rgDataFromBox);
        radio->setGeometry(8 + i * 260, 18, 250, 20);
        rgDataFrom->addButton(radio, i);
    }

    nbData = Named(new QStackedWidget(pnlSeries), "nbData");
    nbData->setGeometry(8, 170, 526, 237);
    // The page is created without a parent; addWidget gives it to the stack, which then owns it.
    auto *values = Named(new QWidget, "Values");
    nbData->addWidget(values);
    vtValues = Named(new TVTPropertyTree(values), "vtValues");
    vtValues->ShowEditors = false;
    vtValues->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtValues->setRootIsDecorated(false);
    vtValues->SetColumns({QStringLiteral("Label"), QStringLiteral("Value")});
    vtValues->setColumnWidth(0, 150);
    // A plain list: the rows in the window's colours, the selection in the
    // highlight colours.
    vtValues->SetColumnColor(0, QColor());
    vtValues->SetColumnColor(1, QColor());
    QPalette colours = vtValues->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(role, QApplication::palette().color(role));
    vtValues->setPalette(colours);
    vtValues->setGeometry(0, 0, 420, 237);
    // The tree asks for its texts through this handler, which reads them from the row data. Code
    // that changes a row must therefore invalidate its node to have the new text drawn.
    vtValues->OnGetText = [this](PVirtualNode node, int column, TVSTTextType, QString &text) {
        if (const auto *row = vtValues->GetNodeData<TSeriesValueRow>(node))
            text = column == 0 ? row->Label : row->Value;
    };
    connect(vtValues, &QAbstractItemView::doubleClicked, this, Guarded(this, [this] { btnEditClick(); }));
    btnAdd = AddButton(values, "btnAdd", "&Add", 2);
    btnEdit = AddButton(values, "btnEdit", "&Edit", 0);
    btnDelete = AddButton(values, "btnDelete", "&Delete", 5);
    btnMoveUp = AddButton(values, "btnMoveUp", "", 7);
    btnMoveDown = AddButton(values, "btnMoveDown", "", 6);
    int top = 0;
    for (TDazurBitBtn *button : {btnAdd, btnEdit, btnDelete, btnMoveUp, btnMoveDown}) {
        button->setGeometry(428, top, 98, 25);
        top += 30;
    }
    connect(btnAdd, &QPushButton::clicked, this, Guarded(this, [this] { btnAddClick(); }));
    connect(btnEdit, &QPushButton::clicked, this, Guarded(this, [this] { btnEditClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, Guarded(this, [this] { btnDeleteClick(); }));
    connect(btnMoveUp, &QPushButton::clicked, this, Guarded(this, [this] { MoveFocusedRow(true); }));
    connect(btnMoveDown, &QPushButton::clicked, this, Guarded(this, [this] { MoveFocusedRow(false); }));

    auto *query = Named(new QWidget, "Query");
    nbData->addWidget(query);
    pnlQuery = Named(new QFrame(query), "pnlQuery");
    pnlQuery->setGeometry(0, 0, 526, 175);
    seQuery = Named(new QsciScintilla(pnlQuery), "seQuery");
    // The query text changes only through ShowQueryMode, so it cannot be typed out of step with
    // the definition in HiddenQueryMetaData.
    seQuery->setReadOnly(true);
    seQuery->setGeometry(pnlQuery->rect());
    seQuery->installEventFilter(this);
    btnQueryBuilder = AddButton(query, "btnQueryBuilder", "Query Builder", 14);
    btnQueryBuilder->setGeometry(0, 182, 120, 25);
    connect(btnQueryBuilder, &QPushButton::clicked, this, Guarded(this, [this] { btnQueryBuilderClick(); }));
    cbNameColumn = Named(new QComboBox(query), "cbNameColumn");
    cbNameColumn->setGeometry(220, 182, 120, 21);
    lblNameColumn = AddLabel(query, "lblNameColumn", "Label Column:", cbNameColumn, 130, 182);
    cbValueColumn = Named(new QComboBox(query), "cbValueColumn");
    cbValueColumn->setGeometry(220, 210, 120, 21);
    lblValueColumn = AddLabel(query, "lblValueColumn", "Value Column:", cbValueColumn, 130, 210);

    connect(rgDataFrom, &QButtonGroup::idClicked, nbData, &QStackedWidget::setCurrentIndex);

    // OK is given no modal result here, unlike Cancel: btnOKClick checks the entries first and
    // calls done itself.
    btnOK = AddButton(this, "btnOK", "&OK", 8);
    btnOK->setDefault(true);
    btnCancel = AddButton(this, "btnCancel", "&Cancel", 3);
    btnCancel->SetModalResult(mrCancel);
    btnHelp = AddButton(this, "btnHelp", "&Help", -1);
    btnOK->setGeometry(317, 430, 75, 25);
    btnCancel->setGeometry(397, 430, 75, 25);
    btnHelp->setGeometry(477, 430, 75, 25);
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, [this] { btnOKClick(); }));
    connect(btnHelp, &QPushButton::clicked, this, Guarded(this, [] { TApplication::HelpContext(kSeriesHelpContext); }));
    // This comes last because it uses the query editor and both column combos, which must exist by
    // now. It starts the form in visual mode with no query.
    ShowQueryMode(false, QString());
}

TfrmSeriesEditor::~TfrmSeriesEditor() = default;

// The steps build on each other: the columns are listed first, then the query mode decides whether
// the column boxes take free text, and only then are the attributes applied. With the attributes
// first, a column typed freely in an advanced query would find a box that cannot show it.
void TfrmSeriesEditor::LoadSeries(const TGraphSeriesObject &series, TColor defaultColor)
{
    cbColor->AddDefaultEntry(defaultColor);
    for (QComboBox *combo : {cbNameColumn, cbValueColumn}) {
        combo->addItems(SplitLines(series.ColumnList));
        // Filling an empty combo selects its first column, which would look like a choice the user
        // made. Index -1 leaves it open until the attributes name a column.
        combo->setCurrentIndex(-1);
    }
    HiddenQueryMetaData = series.QueryMetadata;
    // A series without a query definition, or with one that fails to read, is shown in visual
    // mode, with its stored query text.
    bool advanced = false;
    if (!series.QueryMetadata.isEmpty()) {
        try {
            TQueryFunctionValues values;
            ReadQueryFunction(series.QueryMetadata, values);
            advanced = values.Advanced;
        } catch (const std::exception &) {
            // A definition that does not read is shown as it stands.
        }
    }
    ShowQueryMode(advanced, series.Query);

    QStringList names, values;
    SplitAttributeString(series.GetAttributes(), names, values, false, QString(), true);
    // The names are compared with upper-case keys, while SeriesAttributes writes them in lower or
    // mixed case, so the matching relies on the split delivering them in upper case.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        const QString &value = values[i];
        if (name == QLatin1String("SERIESLABEL")) {
            edSeriesName->setText(value);
        } else if (name == QLatin1String("SERIESCOLOR")) {
            try {
                // The first character of the stored value is skipped, as the conversion takes the
                // colour without its leading sign.
                cbColor->SetSelected(ColorFromHex(ColorNameToHex(value.mid(1), true)));
            } catch (const EConvertError &) {
                // A colour that does not read leaves "Default".
            }
        } else if (name == QLatin1String("COLORLIST")) {
            edColorList->setText(value);
        } else {
            // Each key is paired with a pointer to the member holding its combo, so one table
            // serves every instance of the form. A style that is not listed leaves its box with
            // nothing selected; a name found nowhere in the table is passed over.
            static const std::pair<const char *, QComboBox * TfrmSeriesEditor::*> lists[] = {
                {"TYPE", &TfrmSeriesEditor::cbDisplayStyle},       {"PAINTSTYLE", &TfrmSeriesEditor::cbPaintStyle},
                {"MARKERSTYLE", &TfrmSeriesEditor::cbMarkerStyle}, {"DATALABELSTYLE", &TfrmSeriesEditor::cbDataLabel},
                {"ITEMCOLUMN", &TfrmSeriesEditor::cbNameColumn},   {"VALUECOLUMN", &TfrmSeriesEditor::cbValueColumn}};
            for (const auto &[key, combo] : lists)
                if (name == QLatin1String(key))
                    SelectText(this->*combo, value);
        }
    }

    SplitAttributeString(series.Values, names, values, false, QString(), false);
    for (qsizetype i = 0; i < names.size(); ++i)
        AddValueRow(names[i], values[i]);
    SelectRow(vtValues->GetFirst());
    UpdateListButtons();

    // Any stored source other than 1 opens the fixed list. The page is set explicitly because
    // idClicked is emitted for the user's clicks, not for setChecked.
    const int page = series.DataFrom == 1 ? 1 : 0;
    rgDataFrom->button(page)->setChecked(true);
    nbData->setCurrentIndex(page);
}

// For a series labelled Sales with the first styles, "shade", no columns and the default colour,
// this gives
// "serieslabel=Sales;type=bar;paintstyle=shade;markerStyle=rectangle;itemcolumn=;valuecolumn=;datalabelstyle=none".
// Nothing is escaped, so no text may hold a ";"; btnOKClick checks the fields that can be typed
// in.
QString TfrmSeriesEditor::SeriesAttributes() const
{
    QString text = QStringLiteral("serieslabel=") + edSeriesName->text() + QStringLiteral(";type=") +
                   cbDisplayStyle->currentText() + QStringLiteral(";paintstyle=") + cbPaintStyle->currentText() +
                   QStringLiteral(";markerStyle=") + cbMarkerStyle->currentText() + QStringLiteral(";itemcolumn=") +
                   cbNameColumn->currentText() + QStringLiteral(";valuecolumn=") + cbValueColumn->currentText() +
                   QStringLiteral(";datalabelstyle=") + cbDataLabel->currentText();
    const TColor color = cbColor->Selected();
    // Both "default" and "none" are expressed by leaving the attribute out, which makes LoadSeries
    // keep the default entry next time.
    if (color != clDefault && color != clNone)
        text += QStringLiteral(";seriescolor=") + ColorToHex(color, false, true);
    const QString colorList = Trim(edColorList->text());
    if (!colorList.isEmpty())
        text += QStringLiteral(";colorlist=") + colorList;
    return text;
}

void TfrmSeriesEditor::StoreSeries(TGraphSeriesObject &series) const
{
    series.SetAttributes(SeriesAttributes());
    const TColor color = cbColor->Selected();
    // "None" is stored as the default colour, in line with SeriesAttributes, which writes neither.
    series.SeriesColor = color == clNone ? clDefault : color;
    series.DisplayStyle = cbDisplayStyle->currentText();
    // checkedId gives -1 when no button is checked; this becomes 0, the fixed list, instead of
    // wrapping to 255 in the byte.
    series.DataFrom = std::uint8_t(std::max(0, rgDataFrom->checkedId()));
    QStringList columns;
    // Reading one combo is enough, since LoadSeries and btnQueryBuilderClick fill both with the
    // same columns.
    for (int i = 0; i < cbNameColumn->count(); ++i)
        columns << cbNameColumn->itemText(i);
    series.ColumnList = LinesText(columns);
    series.Query = seQuery->text();
    series.QueryMetadata = HiddenQueryMetaData;
    QStringList pairs;
    // Two rows North/10 and South/20 become "North=10;South=20", and an empty list becomes an
    // empty string. The value dialog refuses "=" in labels and ";" in both texts, which keeps the
    // pairs separable.
    for (const auto &[label, value] : ValueRows())
        pairs << label + QLatin1Char('=') + value;
    series.Values = pairs.join(QLatin1Char(';'));
}

// Walking the siblings of the first node reaches every row, because AddValueRow puts them all at
// the top level.
QList<std::pair<QString, QString>> TfrmSeriesEditor::ValueRows() const
{
    QList<std::pair<QString, QString>> rows;
    for (PVirtualNode node = vtValues->GetFirst(); node; node = vtValues->GetNextSibling(node))
        if (const auto *row = vtValues->GetNodeData<TSeriesValueRow>(node))
            rows.append({row->Label, row->Value});
    return rows;
}

void TfrmSeriesEditor::btnOKClick()
{
    // These texts end up between the ";" separators of the attribute string. The column boxes are
    // included because they take free text for an advanced query. CheckSeriesText shows the error
    // and sets the focus, so the dialog just stays open.
    for (const auto &[field, text] : {std::pair<QWidget *, QString>{edSeriesName, edSeriesName->text()},
                                      {edColorList, edColorList->text()},
                                      {cbNameColumn, cbNameColumn->currentText()},
                                      {cbValueColumn, cbValueColumn->currentText()}})
        if (!CheckSeriesText(field, text, QStringLiteral(";")))
            return;
    if (Trim(edSeriesName->text()).isEmpty()) {
        if (MessageDlg(TranslateText(QStringLiteral("Are you sure you want this series to not have a label?")),
                       mtConfirmation, {mbYes, mbNo}) == mrYes)
            done(mrOk);
        else
            edSeriesName->setFocus();
        return;
    }
    if (rgDataFrom->checkedId() == 1) {
        // An empty choice is refused only while the box lists columns; when none are known there
        // is nothing to pick from. The same holds for the value column below.
        if (cbNameColumn->currentText().isEmpty() && cbNameColumn->count() > 0) {
            ShowErrorBox(
                TranslateText(QStringLiteral("You must choose the name of the column to be used for the labels.")));
            cbNameColumn->setFocus();
            return;
        }
        if (cbValueColumn->currentText().isEmpty() && cbValueColumn->count() > 0) {
            ShowErrorBox(
                TranslateText(QStringLiteral("You must choose the name of the column to be used for the values.")));
            cbValueColumn->setFocus();
            return;
        }
    }
    done(mrOk);
}

// The builder works on copies: the function text as lines and the report's parameters as cloned
// elements. Its result reaches the form's fields only when the query was confirmed, and the report
// only through ApplyQueryParameters.
void TfrmSeriesEditor::btnQueryBuilderClick()
{
    TQVReport *report = ActiveReport();
    auto parameters =
        std::make_unique<std::vector<std::unique_ptr<TXMLElement>>>(CopyReportElements(report, rkParameter));
    QStringList fieldList;
    TQueryBuilderRequest request;
    request.Parameters = parameters.get();
    request.FieldList = &fieldList;
    request.Report = report;
    QStringList function = SplitLines(HiddenQueryMetaData);
    // Kept to recognise a confirmed advanced query, which shows itself only by a changed function
    // text.
    const QStringList before = function;
    QStringList sql;
    const bool visualConfirmed = EditReportQuery(function, request, &sql);

    TQueryFunctionValues values;
    try {
        ReadQueryFunction(LinesText(function), values);
    } catch (const std::exception &) {
        // Reading may have failed halfway, so the partly filled values are replaced by fresh ones
        // before Advanced is consulted.
        values = TQueryFunctionValues();
    }
    // A confirmed advanced query gives false too, but it rewrites the function.
    if (visualConfirmed || (values.Advanced && function != before)) {
        m_parameterReport = report;
        m_parameters = std::move(parameters);
        HiddenQueryMetaData = LinesText(function);
        // An advanced query shows its own code; a visual one shows the SQL lines the builder
        // returned.
        ShowQueryMode(values.Advanced, values.Advanced ? values.AdvancedCode : sql.join(QStringLiteral("\r\n")));
    }
    if (request.MetadataRetrieved) {
        QStringList columns;
        for (const QString &entry : fieldList) {
            const QStringList fields = SplitCommaText(entry);
            // Only the first field of each comma-separated entry is the column name. An entry
            // without fields still adds an empty item.
            columns << (fields.isEmpty() ? QString() : fields.first());
        }
        for (QComboBox *combo : {cbNameColumn, cbValueColumn}) {
            // Clearing the combo loses the choice, so it is remembered and looked up among the new
            // columns. If it is gone, a visual query is left with no column selected, while an
            // advanced one keeps the text as typed.
            const QString selected = combo->currentText();
            combo->clear();
            combo->addItems(columns);
            SelectText(combo, selected);
        }
    }
}

void TfrmSeriesEditor::ApplyQueryParameters()
{
    // The guarded pointer turns null when the report is destroyed while the editor is open; the
    // parameters are then simply dropped. Resetting them afterwards makes a second call do
    // nothing.
    if (m_parameters && m_parameterReport)
        ReplaceReportElements(m_parameterReport, rkParameter, std::move(*m_parameters),
                              QStringLiteral("SQL Statement Modified"));
    m_parameters.reset();
}

void TfrmSeriesEditor::ShowQueryMode(bool advanced, const QString &text)
{
    const TLexerFactory &factory = advanced ? SharedRegistry().QVMLHighlighter : SharedRegistry().SQLHighlighter;
    // The old lexer is remembered before the switch and deleted only after setLexer has detached
    // it, so the editor never refers to a freed object. On the first call there is none, and
    // deleting null does nothing.
    QsciLexer *old = seQuery->lexer();
    QsciLexer *lexer = factory ? factory(seQuery) : nullptr;
    if (lexer) {
        lexer->setDefaultFont(CodeEditorFont());
        lexer->setFont(CodeEditorFont());
    }
    seQuery->setLexer(lexer);
    delete old;
    seQuery->setFont(CodeEditorFont());
    seQuery->setText(text);
    for (QComboBox *combo : {cbNameColumn, cbValueColumn}) {
        // Switching the combo between free text and list only can change what it shows, so the
        // text is saved and selected again. A free text that no column matches is lost when the
        // box becomes list only.
        const QString selected = combo->currentText();
        combo->setEditable(advanced);
        SelectText(combo, selected);
    }
}

void TfrmSeriesEditor::AddValueRow(const QString &label, const QString &value)
{
    auto row = std::make_unique<TSeriesValueRow>();
    row->Label = label;
    row->Value = value;
    // A null parent puts the row at the top level, and the tree takes over the row data.
    vtValues->AddChild(nullptr, std::move(row));
}

// Makes the node the only selected row and gives the list the keyboard focus. A null node, as from
// an empty list, just clears the selection.
void TfrmSeriesEditor::SelectRow(PVirtualNode node)
{
    vtValues->ClearSelection();
    if (!node)
        return;
    vtValues->SetFocusedNode(node);
    vtValues->SetSelected(node, true);
    vtValues->setFocus();
}

// The buttons follow whether the list has rows, not whether one is focused, so the handlers test
// the focused node themselves. Each change to the list has to be followed by this call.
void TfrmSeriesEditor::UpdateListButtons()
{
    const bool rows = vtValues->GetFirst() != nullptr;
    for (TDazurBitBtn *button : {btnEdit, btnDelete, btnMoveUp, btnMoveDown})
        button->setEnabled(rows);
}

void TfrmSeriesEditor::btnAddClick()
{
    QString label, value;
    if (AddEditSeriesValue(true, label, value)) {
        AddValueRow(label, value);
        SelectRow(vtValues->GetLastChild(nullptr));
    }
    UpdateListButtons();
}

void TfrmSeriesEditor::btnEditClick()
{
    auto *row = vtValues->GetNodeData<TSeriesValueRow>(vtValues->FocusedNode());
    if (!row)
        return;
    // The dialog works on copies, and the row is written only after OK.
    QString label = row->Label, value = row->Value;
    if (AddEditSeriesValue(false, label, value)) {
        row->Label = label;
        row->Value = value;
        vtValues->InvalidateNode(vtValues->FocusedNode());
    }
    UpdateListButtons();
}

void TfrmSeriesEditor::btnDeleteClick()
{
    const PVirtualNode node = vtValues->FocusedNode();
    if (!node)
        return;
    // The neighbour is looked up before the deletion, while the node still has siblings. Of rows
    // A, B and C, deleting B selects C and deleting C selects B; deleting a sole row leaves null,
    // and the buttons go off.
    PVirtualNode next = vtValues->GetNextSibling(node);
    if (!next)
        next = vtValues->GetPreviousSibling(node);
    vtValues->DeleteNode(node);
    SelectRow(next);
    UpdateListButtons();
}

void TfrmSeriesEditor::MoveFocusedRow(bool up)
{
    const PVirtualNode node = vtValues->FocusedNode();
    auto *row = vtValues->GetNodeData<TSeriesValueRow>(node);
    const PVirtualNode other = up ? vtValues->GetPreviousSibling(node) : vtValues->GetNextSibling(node);
    auto *otherRow = vtValues->GetNodeData<TSeriesValueRow>(other);
    // The texts change places while the nodes stay put, so the selection then moves to the other
    // node to follow the moved pair. A row at the end of the list has no neighbour in that
    // direction and stays where it is.
    if (row && otherRow) {
        std::swap(row->Label, otherRow->Label);
        std::swap(row->Value, otherRow->Value);
        vtValues->InvalidateNode(node);
        vtValues->InvalidateNode(other);
        SelectRow(other);
    }
    UpdateListButtons();
}

void TfrmSeriesEditor::FormShow()
{
    PlaceButtonsBelow(*this, *pnlSeries, {btnOK, btnCancel, btnHelp});
}

bool TfrmSeriesEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses reach the focused query editor before the dialog, so Escape is caught here to
    // cancel as it does elsewhere in the form. Returning true keeps the editor from handling the
    // key as well.
    if (watched == seQuery && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        done(mrCancel);
        return true;
    }
    return TQVForm<QDialog>::eventFilter(watched, event);
}

bool EditChartSeries(bool adding, QString &label, TGraphSeriesObject *series, int number)
{
    if (!series)
        return false;
    const std::unique_ptr<TfrmSeriesEditor> form = CreateForm<TfrmSeriesEditor>(MainWindow());
    const QList<TColor> &colors = DefaultSeriesColors();
    // The colours repeat after the end of the list: with twelve of them, series 13 gets index 1,
    // green. A negative number counts as 0, red, and an empty list gives white, which also avoids
    // a division by zero.
    const TColor shown = colors.isEmpty() ? clWhite : colors[std::max(0, number) % colors.size()];
    form->setWindowTitle(
        TranslateText(adding ? QStringLiteral("Add Chart Series") : QStringLiteral("Edit Chart Series")));
    form->LoadSeries(*series, shown);
    if (ExecModal(*form) != mrOk)
        return false;
    // Up to this point the caller's label and series are untouched, so any other way of closing
    // leaves them as they were.
    label = form->edSeriesName->text();
    form->StoreSeries(*series);
    form->ApplyQueryParameters();
    return true;
}

// Has to run before the first editor opens for the default colours to be offered. The order
// matters, since a series takes its colour by position.
void InitialiseSeriesEditor()
{
    SeriesColors() = QList<TColor>{RGBColor(0xFF, 0x00, 0x00), RGBColor(0x00, 0xFF, 0x00), RGBColor(0x00, 0x00, 0xFF),
                                   RGBColor(0x00, 0xFF, 0xFF), RGBColor(0xFF, 0x00, 0xFF), RGBColor(0xFF, 0xFF, 0x00),
                                   RGBColor(0x00, 0x80, 0xFF), RGBColor(0x80, 0x00, 0xFF), RGBColor(0xFF, 0x80, 0x00),
                                   RGBColor(0x00, 0xFF, 0x80), RGBColor(0xFF, 0x00, 0x80), RGBColor(0x80, 0xFF, 0x00)};
}

// Returns to the state before initialisation: DefaultSeriesColors then gives an empty list again.
void FinaliseSeriesEditor()
{
    SeriesColors().reset();
}

} // namespace qv
