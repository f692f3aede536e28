/*
 * Lets an author edit a report's query, visually or as advanced code, in a modal window. Execute
 * is the way in: it fills a form from the request, shows it and, on OK, writes the result back.
 * Server, data source and tables form a chain: a new server reloads the data sources and a new
 * data source empties the work area, so the change handlers ask first when placed tables would be
 * lost. Loading sets Modified just as the author's edits do, so Execute sets that flag afresh
 * right before showing the window, and Save relies on it.
 */
#include "FormQueryBuilder.h"

#include "CorbentServerCombo.h"
#include "DataTree.h"
#include "DazurButton.h"
#include "FormAlternatePVXServer.h"
#include "FormGenericDontAskDialog.h"
#include "FormQueryOptions.h"
#include "OKDialog.h"
#include "QueryParamsDialog.h"
#include "RecordsetBrowser.h"
#include "u_Application.h"
#include "u_BetterWideComboBox.h"
#include "u_CommaText.h"
#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_EditorControlHooks.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PVX_DBFuncs.h"
#include "u_PVX_DatabaseUtils.h"
#include "u_ParametersPanel.h"
#include "u_PropertySync.h"
#include "u_QueryBuilderPanel.h"
#include "u_QueryFunction.h"
#include "u_QueryGridView.h"
#include "u_QueryOptions.h"
#include "u_QueryParams.h"
#include "u_Registry.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_TableMapPanel.h"
#include "u_Text.h"

#include <QButtonGroup>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <numeric>

namespace qv {

namespace {

constexpr int kQueryBuilderHelpContext = 92;
// Used twice by BuildAdvancedQueryText, as the name attribute of the generated element and as the
// variable name, so that the two agree.
const QString kReportQuery = QStringLiteral("ReportQuery");
// Compared with the model's QueryType() before a test run; the text has to match what the model
// returns exactly.
const QString kSelectQuery = QStringLiteral("Select Query");

// The key ends in a backslash, so a subkey name such as ParameterPanel can be appended directly.
QString QueryBuilderKey()
{
    return SettingsRegistryKey() + QStringLiteral("QueryBuilder\\");
}

// Writes a splitter pane's size, or its restore size while collapsed.
void WritePane(TRegistry &registry, const QString &name, const QSplitter &splitter, int pane)
{
    // value() yields 0 for a pane the splitter does not have, so a missing pane is written as a
    // collapsed one.
    const int size = splitter.sizes().value(pane);
    registry.WriteBool(name + QStringLiteral("Min"), size == 0);
    // The restore size sits in a dynamic property of the splitter that has the same name as the
    // registry value; ReadPane puts it there. Without the property 0 is written, which ReadPane
    // later raises to 1.
    const int restore = splitter.property(qPrintable(name)).toInt();
    registry.WriteInteger(name, size == 0 ? restore : size);
}

// Reads a pane's size into the splitter; a collapsed one keeps its restore
// size for when it is opened again.
void ReadPane(TRegistry &registry, const QString &name, QSplitter &splitter, int pane)
{
    QList<int> sizes = splitter.sizes();
    if (pane >= sizes.size())
        return;
    // The sum of the sizes stays the same through both steps below: what one pane gains, its
    // neighbour loses.
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    if (registry.ValueExists(name)) {
        // Keeps at least one pixel for the pane and one for the rest. With a total of 893, a
        // stored 2000 becomes 892 and a stored 0 becomes 1. The inner max keeps the upper bound
        // valid when the splitter has no size yet.
        const int size = std::clamp(registry.ReadInteger(name), 1, std::max(1, total - 1));
        splitter.setProperty(qPrintable(name), size);
        // The next pane gives or takes the difference, or the previous one when this is the last.
        // With sizes 193 and 700 and a stored 300, the neighbour becomes 700 + 193 - 300 = 593.
        const int other = pane + 1 < sizes.size() ? pane + 1 : pane - 1;
        sizes[other] += sizes[pane] - size;
        sizes[pane] = size;
    }
    // Collapsing comes after the size step, so the restore size is already in the property and the
    // neighbour gets the whole width: 300 and 593 become 0 and 893.
    if (registry.ValueExists(name + QStringLiteral("Min")) && registry.ReadBool(name + QStringLiteral("Min"))) {
        const int other = pane + 1 < sizes.size() ? pane + 1 : pane - 1;
        sizes[other] += sizes[pane];
        sizes[pane] = 0;
    }
    splitter.setSizes(sizes);
}

} // namespace

// Builds both pages and the buttons, then makes the connections. Texts are set in English here;
// filling the server list, hooking the editor and choosing the mode wait for FormCreate.
TfrmQueryBuilder::TfrmQueryBuilder(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setObjectName(QStringLiteral("QueryBuilder"));
    setWindowTitle(QStringLiteral("Query Builder"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(900, 640);

    rgMode = Named(new QGroupBox(QStringLiteral("Query Mode"), this), "rgMode");
    rgMode->setToolTip(QStringLiteral("Query mode"));
    rbQueryBuilder = Named(new QRadioButton(QStringLiteral("SQL &Query Builder"), rgMode), "rbQueryBuilder");
    rbAdvanced = Named(new QRadioButton(QStringLiteral("A&dvanced"), rgMode), "rbAdvanced");
    auto *modes = new QButtonGroup(rgMode);
    // The ids equal the page indices of nbQueryBuilder, 0 for the visual page and 1 for the
    // advanced one, so the pages must be added in this order.
    modes->addButton(rbQueryBuilder, 0);
    modes->addButton(rbAdvanced, 1);
    rbQueryBuilder->setChecked(true);
    auto *modeLayout = new QHBoxLayout(rgMode);
    modeLayout->addWidget(rbQueryBuilder);
    modeLayout->addWidget(rbAdvanced);
    modeLayout->addStretch(1);

    nbQueryBuilder = Named(new QStackedWidget(this), "nbQueryBuilder");

    // Page "Query": the data source pane and the query model panel.
    spTree = Named(new QSplitter(Qt::Horizontal), "spTree");
    auto *pnlDataSources = Named(new QWidget, "pnlDataSources");
    lblPVXServer = Named(new QLabel(QStringLiteral("&PVX:"), pnlDataSources), "lblPVXServer");
    dxDBServerCombo = Named(new TCorbentServerCombo(pnlDataSources), "dxDBServerCombo");
    dxDBServerCombo->setToolTip(QStringLiteral("Selected PVX Server"));
    dxDBServerCombo->SetAddServerCaption(QStringLiteral("Add PVX Server..."));
    lblPVXServer->setBuddy(dxDBServerCombo);
    // Captures by reference, which is fine because the lambda is used only within this
    // constructor.
    const auto serverButton = [&](const char *name, TParameterGlyph glyph, const char *hint) {
        auto *button = Named(new TDazurBitBtn(pnlDataSources), name);
        button->SetGlyph(ParameterGlyph(glyph));
        button->setToolTip(QString::fromLatin1(hint));
        button->setFixedSize(24, 24);
        return button;
    };
    btnAdd = serverButton("btnAdd", TParameterGlyph::Add, "Add PVX Server");
    btnEdit = serverButton("btnEdit", TParameterGlyph::Edit, "Edit Selected PVX Server");
    btnDelete = serverButton("btnDelete", TParameterGlyph::Delete, "Delete Selected PVX Server");
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(lblPVXServer);
    serverRow->addWidget(dxDBServerCombo, 1);
    for (TDazurBitBtn *button : {btnAdd, btnEdit, btnDelete})
        serverRow->addWidget(button);
    Tree = new TDataTree(pnlDataSources);
    Tree->setFont(QFont(QStringLiteral("Arial Unicode MS"), Tree->font().pointSize()));
    auto *dataSourcesLayout = new QVBoxLayout(pnlDataSources);
    dataSourcesLayout->setContentsMargins(4, 4, 4, 4);
    dataSourcesLayout->addLayout(serverRow);
    dataSourcesLayout->addWidget(Tree, 1);

    auto *pnlClientAlign = Named(new QWidget, "pnlClientAlign");
    lblDatasourceForQuery =
        Named(new QLabel(QStringLiteral("&Datasource used by the query:"), pnlClientAlign), "lblDatasourceForQuery");
    cbSelectedDataSource = Named(new TBetterWideComboBox(pnlClientAlign), "cbSelectedDataSource");
    cbSelectedDataSource->setToolTip(QStringLiteral("Selected Query Datasource"));
    cbSelectedDataSource->setMinimumWidth(180);
    lblDatasourceForQuery->setBuddy(cbSelectedDataSource);
    btnQueryAttributes =
        Named(new TDazurBitBtn(QStringLiteral("<qvquery> &Attributes"), pnlClientAlign), "btnQueryAttributes");
    auto *connectionRow = new QHBoxLayout;
    connectionRow->addWidget(lblDatasourceForQuery);
    connectionRow->addWidget(cbSelectedDataSource);
    connectionRow->addWidget(btnQueryAttributes);
    connectionRow->addStretch(1);
    Panel = new TQueryBuilderPanel(pnlClientAlign);
    auto *clientLayout = new QVBoxLayout(pnlClientAlign);
    clientLayout->setContentsMargins(4, 4, 4, 4);
    clientLayout->addLayout(connectionRow);
    clientLayout->addWidget(Panel, 1);
    spTree->addWidget(pnlDataSources);
    spTree->addWidget(pnlClientAlign);
    // When the window is resized, the extra width goes to the query pane and the tree keeps its
    // own.
    spTree->setStretchFactor(1, 1);
    spTree->setSizes({193, 700});
    nbQueryBuilder->addWidget(spTree);

    // Page "Advanced": the code editor with its toolbar and the variable.
    auto *bpAdvanced = Named(new QWidget, "bpAdvanced");
    tbQueryBuilder = Named(new QToolBar(bpAdvanced), "tbQueryBuilder");
    seAdvanced = Named(new QsciScintilla(bpAdvanced), "seAdvanced");
    seAdvanced->setTabWidth(4);
    edQueryObject = Named(new QLineEdit(bpAdvanced), "edQueryObject");
    auto *variableLabel = new QLabel(QStringLiteral("&Variable containing query object:"), bpAdvanced);
    variableLabel->setBuddy(edQueryObject);
    auto *advancedBottom = new QHBoxLayout;
    advancedBottom->addWidget(variableLabel);
    advancedBottom->addWidget(edQueryObject, 1);
    auto *advancedLayout = new QVBoxLayout(bpAdvanced);
    advancedLayout->addWidget(tbQueryBuilder);
    advancedLayout->addWidget(seAdvanced, 1);
    advancedLayout->addLayout(advancedBottom);
    nbQueryBuilder->addWidget(bpAdvanced);

    btnTestQuery = Named(new TDazurBitBtn(QStringLiteral("&Test Query"), this), "btnTestQuery");
    btnSave = Named(new TDazurBitBtn(QStringLiteral("&Save"), this), "btnSave");
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("&Cancel"), this), "btnCancel");
    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (TDazurBitBtn *button : {btnTestQuery, btnSave, btnCancel, btnHelp}) {
        button->setMinimumSize(75, 25);
        buttons->addWidget(button);
    }
    buttons->setSpacing(10);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgMode);
    layout->addWidget(nbQueryBuilder, 1);
    layout->addLayout(buttons);

    // Paired with the reset in the destructor, so the model does not keep a pointer to a form that
    // is being destroyed.
    Panel->Model().SetOwner(this);
    // idClicked is emitted for the author's clicks, not for setChecked, which is why SetModeIndex
    // calls rgModeClick itself.
    connect(modes, &QButtonGroup::idClicked, this, Guarded(this, [this] { rgModeClick(); }));
    connect(dxDBServerCombo, &TCorbentServerCombo::ServerChanged, this,
            Guarded(this, &TfrmQueryBuilder::dxDBServerComboChange));
    connect(btnAdd, &QPushButton::clicked, dxDBServerCombo, Guarded(dxDBServerCombo, &TCorbentServerCombo::AddRecord));
    connect(btnEdit, &QPushButton::clicked, dxDBServerCombo,
            Guarded(dxDBServerCombo, &TCorbentServerCombo::EditCurrentRecord));
    connect(btnDelete, &QPushButton::clicked, dxDBServerCombo,
            Guarded(dxDBServerCombo, &TCorbentServerCombo::DeleteCurrentRecord));
    // activated is emitted for a choice made by the author, not for setCurrentIndex. Code that
    // selects a data source therefore has to call btnApplyClick or OpenDataSource itself.
    connect(cbSelectedDataSource, &QComboBox::activated, this, Guarded(this, &TfrmQueryBuilder::btnApplyClick));
    connect(btnQueryAttributes, &QPushButton::clicked, this, Guarded(this, &TfrmQueryBuilder::btnQueryAttributesClick));
    // Text put in by the form also emits textChanged; m_showingAdvanced is raised around those
    // calls so that only other changes count as the author's code.
    connect(seAdvanced, &QsciScintilla::textChanged, this, Guarded(this, [this] {
                if (!m_showingAdvanced)
                    AdvancedEdited = true;
            }));
    connect(btnTestQuery, &QPushButton::clicked, this, Guarded(this, &TfrmQueryBuilder::btnTestQueryClick));
    connect(btnSave, &QPushButton::clicked, this, Guarded(this, &TfrmQueryBuilder::btnSaveClick));
    connect(btnCancel, &QPushButton::clicked, this, Guarded(this, [this] { done(mrCancel); }));
    connect(btnHelp, &QPushButton::clicked, this,
            Guarded(this, [] { TApplication::HelpContext(kQueryBuilderHelpContext); }));
    // The form emits QueryChanged as well, for instance when it clears the work area, so this flag
    // is also raised while a stored query is loading.
    connect(&Panel->Model(), &TQueryModel::QueryChanged, this, [this] { Modified = true; });
    // A negative x tells AddTableFromTree that there is no drop position, so the work area places
    // the table itself. The hint goes first, because a question may open over the tree.
    connect(Tree, &TDataTree::AddTableRequested, this, Guarded(this, [this] {
                HideLongNameHint();
                AddTableFromTree(QPoint(-1, -1));
            }));
    connect(Tree, &TDataTree::MouseMoved, this, Guarded(this, &TfrmQueryBuilder::ShowLongNameHint));
    // Drops are handled in eventFilter of this form, since the work area panel itself knows
    // nothing of the tree's focused node.
    Panel->WorkAreaPanel()->setAcceptDrops(true);
    Panel->WorkAreaPanel()->installEventFilter(this);
    connect(Tree, &TDataTree::MouseLeft, this, Guarded(this, &TfrmQueryBuilder::HideLongNameHint));
    connect(Tree, &TDataTree::ListRefreshed, this, &TfrmQueryBuilder::LoadDataSourceList);
}

TfrmQueryBuilder::~TfrmQueryBuilder()
{
    // Runs while the tree and the panel still exist: Qt deletes child widgets after this body, in
    // the base class destructor.
    HideLongNameHint();
    Panel->Model().SetOwner(nullptr);
}

TQueryModel &TfrmQueryBuilder::Model()
{
    return Panel->Model();
}

// Prepares what needs the finished widgets. The refresh action must exist before AddRefreshButton
// runs, and the server list is filled here because Execute counts its entries as soon as it has
// the form.
void TfrmQueryBuilder::FormCreate()
{
    RestoreWindowPlacement(QStringLiteral("Pos_QueryBuilder"), false);
    SetUpCodeEditor(*seAdvanced, SharedRegistry().QVMLHighlighter);
    acRefresh = new QAction(TranslateText(QStringLiteral("Refresh Advanced Query")), this);
    acRefresh->setObjectName(QStringLiteral("acRefresh"));
    connect(acRefresh, &QAction::triggered, this, Guarded(this, &TfrmQueryBuilder::btnRefreshClick));
    HookCodeEditor(seAdvanced, tbQueryBuilder, true);
    // The shared services refill the toolbar whenever the editor is hooked
    // again (the expression builder and the preferences do that).
    connect(EditorHooks(), &TMethodHolderObject::ToolbarRefilled, this, [this](QToolBar *toolbar) {
        if (toolbar == tbQueryBuilder)
            AddRefreshButton();
    });
    // The first filling of the toolbar, by HookCodeEditor above, took place before the connection
    // was made, so the button is added once by hand.
    AddRefreshButton();
    // This goes through rgModeClick and so sets Modified; Execute sets the flag afresh before the
    // window is shown.
    SetModeIndex(0);
    Panel->SetPaneHeights(50, 25);
    dxDBServerCombo->RefreshItems();
    LoadQueryBuilderLayout();
}

void TfrmQueryBuilder::AddRefreshButton()
{
    // Makes repeated calls harmless: when the action is already first, a second button and
    // separator are not added.
    if (tbQueryBuilder->actions().value(0) == acRefresh)
        return;
    // Null when the toolbar is empty, in which case both insertions below append.
    QAction *first = tbQueryBuilder->actions().value(0);
    tbQueryBuilder->insertAction(first, acRefresh);
    // Inserted before the same action as the button, so it lands between the two: Refresh,
    // separator, then the former first action.
    tbQueryBuilder->insertSeparator(first);
}

void TfrmQueryBuilder::FormShow()
{
    // The stored pane sizes go in once the panes have the window's size:
    // set earlier, showing the window would scale them.
    if (!m_panesLoaded)
        LoadPaneSizes();
    // The grid gets the focus first and the code editor takes it over in advanced mode, since
    // rgModeClick does not move the focus while the window is hidden.
    Panel->Grid()->setFocus();
    Panel->Grid()->selectRow(0);
    if (ModeIndex() == 1)
        seAdvanced->setFocus();
    Tree->SelectDataSource(cbSelectedDataSource->currentText());
    UpdateEditorActionStates();
    for (QLabel *label : {lblPVXServer, lblDatasourceForQuery})
        label->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

int TfrmQueryBuilder::ModeIndex() const
{
    return rbAdvanced->isChecked() ? 1 : 0;
}

void TfrmQueryBuilder::SetModeIndex(int index)
{
    (index == 1 ? rbAdvanced : rbQueryBuilder)->setChecked(true);
    // Called directly, because checking a radio button from code does not emit idClicked. When the
    // mode is already the wanted one, the page and the buttons are still brought up to date.
    rgModeClick();
}

void TfrmQueryBuilder::rgModeClick()
{
    const int mode = ModeIndex();
    nbQueryBuilder->setCurrentIndex(mode);
    btnTestQuery->setVisible(mode == 0);
    // Changing the mode counts as a change to the query, even if the author switches back, so Save
    // then takes the full route.
    Modified = true;
    // The editor's shared commands serve it only while it shows.
    UpdateEditorActionStates();
    if (mode != 1)
        return;
    // Text is generated only for an empty editor. Code already there survives switching back and
    // forth, and is replaced only through the refresh button.
    if (seAdvanced->text().isEmpty())
        BuildAdvancedQueryText();
    if (isVisible())
        seAdvanced->setFocus();
}

QString TfrmQueryBuilder::SelectedServerName() const
{
    return dxDBServerCombo->CurrentServer();
}

QString TfrmQueryBuilder::QueryVariable() const
{
    return edQueryObject->text();
}

void TfrmQueryBuilder::SetQueryVariable(const QString &name)
{
    edQueryObject->setText(name);
}

void TfrmQueryBuilder::SelectServer(const QString &name)
{
    // A stored server that was replaced, or is gone, leaves the choice.
    std::shared_ptr<TServerRecord> record;
    // The comparison ignores case, so a name that differs only in case does not reload the current
    // server. The record serves as a test of existence here; the change handler looks it up again.
    if (name.compare(ServerName, Qt::CaseInsensitive) == 0 || !FindServerByName(name, record))
        return;
    dxDBServerCombo->SetCurrentServer(name);
    dxDBServerComboChange();
}

bool TfrmQueryBuilder::ConfirmClearing(const QString &question, const QString &newName, const QString &oldName)
{
    // The new name goes in before the old one, the order in which both question texts use their
    // placeholders. Closing the box without Yes counts as a refusal.
    return MessageDlg(FormatText(TranslateText(question), {newName, oldName}), mtConfirmation, {mbYes, mbNo}) == mrYes;
}

namespace {

const QString kDifferentServer = QStringLiteral(
    "You are trying to add a table from a different PVX server (%s) than the one you originally selected (%s).  "
    "This will clear the tables you have already added.\r\rAre you sure you want to continue?");
const QString kDifferentDataSource = QStringLiteral(
    "You are trying to add a table from a different datasource (%s) than the one you originally selected (%s).  "
    "Adding this table to the work area will clear the tables you have already added.\r\rAre you sure you want to "
    "continue?");

} // namespace

// Brings tree, model and data source list in line with the server selected in the box. Order
// matters: the author is asked before anything is changed, ServerName is set before the logon, and
// ServerRecord is set at the end, also after a cancelled logon.
void TfrmQueryBuilder::dxDBServerComboChange()
{
    const QString name = dxDBServerCombo->CurrentServer();
    // No server selected: the tree, the catalogue and the data source list are emptied, but
    // ServerName, DataSourceName and the tables in the work area are left as they are. The
    // cancelled logon below uses this branch too.
    if (name.isEmpty()) {
        Tree->ClearTree();
        Model().WorkArea().ClearCatalogue();
        cbSelectedDataSource->clear();
        return;
    }
    Tree->show();
    std::shared_ptr<TServerRecord> record;
    if (!FindServerByName(name, record)) {
        MessageDlg(TranslateText(QStringLiteral("Unable to retrieve record for this server.")), mtError, {mbOK});
        return;
    }
    // The question is needed only when tables have been placed. Without them a new server is taken
    // at once, and SQL typed so far stays until btnApplyClick decides about it.
    if (!ServerName.isEmpty() && name != ServerName && Model().WorkArea().TableBoxCount() > 0) {
        if (!ConfirmClearing(kDifferentServer, name, ServerName)) {
            // ServerName still holds the former server, so the box can be put back to it while
            // tree and model are untouched.
            dxDBServerCombo->SetCurrentServer(ServerName);
            return;
        }
        ClearWorkArea(true);
        Tree->ClearTree();
    }
    ServerName = record->Name;
    bool succeeded = true;
    try {
        Tree->SetServer(record);
        Model().setServerRecord(record);
    } catch (const EPVXLogonCancelled &) {
        succeeded = false;
        // Selecting nothing and calling this method again empties the tree and the lists by way of
        // the first branch. The name is then selected again, so that the box shows which server
        // refused the logon.
        dxDBServerCombo->SetCurrentServer(QString());
        dxDBServerComboChange();
        dxDBServerCombo->SetCurrentServer(name);
        MessageDlg(TranslateText(QStringLiteral("The Quavindrel Report Builder was able to contact your PVX server, "
                                                "but was unable to validate your credentials.\\n\\nPlease check your "
                                                "server information and try to log on again.")),
                   mtError, {mbOK});
    }
    // Both are emptied before the new list is loaded. LoadDataSourceList then finds no name to
    // remember and btnApplyClick sees an empty choice equal to an empty DataSourceName, so no
    // source is opened until one is picked.
    cbSelectedDataSource->clear();
    DataSourceName.clear();
    if (succeeded) {
        LoadDataSourceList();
        QStringList commands;
        QString errorText;
        // A check that only warns: without SQLMETADATA the query can be built, but Save cannot
        // fetch its columns. A logon cancelled at this point is passed over and the server stays
        // selected.
        try {
            if (GetSupportedCommands(*record, nullptr, commands, errorText) &&
                !commands.contains(QStringLiteral("SQLMETADATA")))
                MessageDlg(TranslateText(QStringLiteral("This server is not fully supported.  Although you will be "
                                                        "able to create a query, you will not be able to retrieve "
                                                        "meta information about the result set.")),
                           mtError, {mbOK});
        } catch (const EPVXLogonCancelled &) {
        }
    }
    ServerRecord = record;
}

// Refills the box from the tree, whose root node has the data sources as its children, and keeps
// the selection if the name is still listed.
void TfrmQueryBuilder::LoadDataSourceList()
{
    const QString remembered = cbSelectedDataSource->currentText();
    cbSelectedDataSource->clear();
    PVirtualNode root = Tree->GetFirstChild(nullptr);
    for (PVirtualNode dataSource = Tree->GetFirstChild(root); dataSource; dataSource = Tree->GetNextSibling(dataSource))
        cbSelectedDataSource->addItem(Tree->NodeText(dataSource));
    // Adding the first item to an empty combo box selects it, so the selection is set explicitly.
    // A name that is no longer there gives index -1, which means nothing is selected.
    cbSelectedDataSource->setCurrentIndex(cbSelectedDataSource->findText(remembered, Qt::MatchExactly));
    // Does nothing when the remembered name is still the current data source. When it has gone
    // from the list, the empty choice is treated like any other change, with the question if
    // tables are placed.
    btnApplyClick();
}

// Carries the name in the box over to the model. It compares with DataSourceName, the source in
// force, so calling it twice for one choice opens the source once.
void TfrmQueryBuilder::btnApplyClick()
{
    if (cbSelectedDataSource->count() == 0)
        return;
    // SQL is kept only for the first data source. With none in force, a typed "SELECT 1" is
    // cleared below and put back after the source is opened; going from one source to another
    // leaves this empty and the SQL is dropped.
    const QString kept = DataSourceName.isEmpty() ? Panel->Model().SqlText() : QString();
    const QString chosen = cbSelectedDataSource->currentText();
    if (chosen == DataSourceName)
        return;
    if (!DataSourceName.isEmpty() && Model().WorkArea().TableBoxCount() > 0 &&
        !ConfirmClearing(kDifferentDataSource, chosen, DataSourceName)) {
        // The query keeps its data source, and the box shows it again.
        cbSelectedDataSource->setCurrentIndex(cbSelectedDataSource->findText(DataSourceName, Qt::MatchExactly));
        return;
    }
    // The tables belong to the former data source, so they go before the new catalogue is fetched.
    ClearWorkArea(true);
    OpenDataSource(chosen, DataSourceUserName, DataSourcePassword);
    if (!kept.isEmpty()) {
        Model().SetSqlText(kept);
        Q_EMIT Model().QueryChanged();
    }
}

// Makes the named source current and fetches its catalogue. The result is true only if the fetch
// worked and the catalogue has entries. btnApplyClick ignores it, while Execute gives up opening
// the window on false.
bool TfrmQueryBuilder::OpenDataSource(const QString &name, QString &userName, QString &password)
{
    DataSourceName = name;
    // An empty name skips the fetch, so the result then depends on the catalogue alone.
    bool fetched = true;
    if (!name.isEmpty())
        fetched = Model().SetDataSource(name, userName, false, password);
    cbSelectedDataSource->setCurrentIndex(cbSelectedDataSource->findText(name, Qt::MatchExactly));
    return fetched && !Model().WorkArea().GetCatalogue().empty();
}

void TfrmQueryBuilder::SelectDataSourceByName(const QString &name)
{
    if (name == DataSourceName)
        return;
    // A name the list does not have leaves the box without a selection. Execute relies on this: an
    // empty current text tells it that the stored data source is missing on this server.
    cbSelectedDataSource->setCurrentIndex(cbSelectedDataSource->findText(name, Qt::MatchExactly));
    btnApplyClick();
}

void TfrmQueryBuilder::ClearWorkArea(bool withSql)
{
    TTableMap &map = Model().WorkArea();
    // A copy of the list, because RemoveTable changes the map while the loop runs. The boxes are
    // removed last to first.
    const std::vector<TTableBox *> boxes = map.TableBoxes();
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box)
        map.RemoveTable(*box);
    // The SQL is emptied explicitly, as it may hold text that does not come from the boxes.
    // Emitting QueryChanged tells the listeners, among them the handler that sets Modified.
    if (withSql) {
        Model().SetSqlText(QString());
        Q_EMIT Model().QueryChanged();
    }
}

// Adds the table of the focused tree node, after a double check of server and data source. A
// negative x in the position means that none was given.
void TfrmQueryBuilder::AddTableFromTree(QPoint position)
{
    PVirtualNode node = Tree->FocusedNode();
    const int level = node ? Tree->GetNodeLevel(node) : -1;
    // Levels count from the server at 0: data source 1, group 2, table 3, column 4. Other nodes
    // are ignored, as is a missing focus, which gives -1.
    if (level != 3 && level != 4)
        return;
    PVirtualNode table = level == 3 ? node : node->Parent;
    // Entries in this group are stored queries, not tables, so they cannot be placed in the work
    // area.
    if (Tree->NodeText(table->Parent) == QLatin1String("Queries"))
        return;
    const QString tableName = Tree->NodeText(table);
    // Two steps up from the table: past the group node to the data source.
    const QString dataSource = Tree->NodeText(table->Parent->Parent);
    Tree->ClearDeferredNodes();
    // Emptied before the data source may change below, so that btnApplyClick opens it without the
    // credentials of the former one.
    DataSourceUserName.clear();
    DataSourcePassword.clear();
    TTableMap &map = Model().WorkArea();
    if (Tree->GetServerName() != ServerName) {
        if (map.TableBoxCount() > 0 && !ConfirmClearing(kDifferentServer, Tree->GetServerName(), ServerName))
            return;
        ClearWorkArea(true);
        SelectDataSourceByName(dataSource);
    } else if (dataSource != DataSourceName) {
        if (!DataSourceName.isEmpty() && map.TableBoxCount() > 0 &&
            !ConfirmClearing(kDifferentDataSource, dataSource, DataSourceName))
            return;
        // Emptying the work area first also spares the author a second question: btnApplyClick
        // asks only when tables are placed.
        ClearWorkArea(true);
        SelectDataSourceByName(dataSource);
    }
    TTableBox *box = position.x() < 0 ? map.AddTable(tableName, false) : map.AddTableAt(tableName, position, false);
    // Without a box the table was not added. For a table node the work ends here; a column node
    // goes on to pick its field.
    if (!box || level != 4)
        return;
    // The node text may carry more than the name, so it is cut at the first parenthesis: "AMOUNT
    // (x)" gives "AMOUNT".
    if (TTablePanel *panel = Panel->WorkAreaPanel()->BoxPanel(box))
        panel->PickField(Tree->NodeText(node).section(u'(', 0, 0).trimmed());
}

bool TfrmQueryBuilder::AcceptsTreeDrag(const QMimeData *data) const
{
    // Tests the focused node because AddTableFromTree takes its table from there, not from the
    // dragged data.
    return Tree->IsOwnDrag(data) && Tree->IsTableNode(Tree->FocusedNode());
}

// Handles drags over the work area on its behalf. True means the event is dealt with and the panel
// does not see it; other widgets and other events go to the base class.
bool TfrmQueryBuilder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Panel->WorkAreaPanel())
        return TQVForm<QDialog>::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (AcceptsTreeDrag(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!AcceptsTreeDrag(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Added once the drag is over: the table's columns come from the
        // server, and a question may be asked first.
        const QPoint position = drop->position().toPoint();
        QTimer::singleShot(0, this, Guarded(this, [this, position] { AddTableFromTree(position); }));
        return true;
    }
    default:
        return TQVForm<QDialog>::eventFilter(watched, event);
    }
}

// Writes the visual query as code: an opening tag, the SQL lines and a closing tag. Name and
// attributes come from the current options and data source.
void TfrmQueryBuilder::BuildAdvancedQueryText()
{
    m_showingAdvanced = true;
    QStringList lines;
    // Nothing separates the data source from the third part, so the option attributes must bring
    // their own leading space. With source Sales and no options the line is <qvquery
    // name="ReportQuery" datasource="Sales">. Replacing the three parts in one call keeps a
    // percent sign in a name from being taken as a placeholder.
    lines << QStringLiteral("<qvquery name=\"%1\" datasource=\"%2\"%3>")
                 .arg(kReportQuery, cbSelectedDataSource->currentText(), QueryOptionAttributes(QueryOptions()));
    const QString sql = Model().SqlText();
    if (!sql.isEmpty())
        lines << SplitLines(sql);
    lines << QStringLiteral("</qvquery>");
    seAdvanced->setText(lines.join(QStringLiteral("\r\n")));
    edQueryObject->setText(kReportQuery);
    seAdvanced->setModified(false);
    m_showingAdvanced = false;
    // Generated text is not the author's code. While this stays false, Save and Execute treat the
    // query as a visual one even with the advanced page open.
    AdvancedEdited = false;
}

void TfrmQueryBuilder::btnRefreshClick()
{
    if (MessageDlg(TranslateText(QStringLiteral("This will refresh the Advanced code to reflect the current state of "
                                                "the Visual Query Builder and will erase all code that is currently "
                                                "there.  This cannot be undone.\\n\\nAre you sure you want to refresh "
                                                "the Advanced code?")),
                   mtConfirmation, {mbYes, mbNo}) != mrYes)
        return;
    BuildAdvancedQueryText();
    seAdvanced->setFocus();
}

void TfrmQueryBuilder::btnQueryAttributesClick()
{
    if (EditQueryOptions())
        Modified = true;
}

void TfrmQueryBuilder::btnTestQueryClick()
{
    if (cbSelectedDataSource->currentText().isEmpty()) {
        MessageDlg(TranslateText(QStringLiteral("You must choose a datasource in order to execute a query.")), mtError,
                   {mbOK});
        return;
    }
    // Only a SELECT is ever sent; other statements could change the data.
    if (Model().QueryType() != kSelectQuery) {
        MessageDlg(TranslateText(QStringLiteral("The statement was not run: only SELECT queries can be tested on the "
                                                "PVX server.")),
                   mtInformation, {mbOK});
        return;
    }
    QString statement = Model().SqlText();
    // Works on a copy, so the line breaks in the author's SQL stay. A carriage return and line
    // feed pair becomes two spaces.
    statement.replace(u'\r', u' ');
    statement.replace(u'\n', u' ');
    // Parameter values are asked for through the callback; a false result ends the test without
    // sending anything. Save calls the same function without a callback, so no questions are put
    // there.
    if (!PrepareSqlForExecution(statement, false, Model().WorkArea().ParameterBox()->ParameterEntries(),
                                &AskQueryParameterValues))
        return;
    if (ServerRecord)
        ShowQueryRecords(*ServerRecord, DataSourceName, statement);
}

bool TfrmQueryBuilder::IsQueryModified() const
{
    // The SQL editor keeps its own flag for typed text, so both have to be looked at. Execute
    // clears the two before it shows the window.
    return Modified || Panel->SqlEditor()->isModified();
}

// Takes one of four routes: the author's code is accepted without columns, an unchanged query
// closes at once, an emptied query is removed after a question, and a changed one has its columns
// fetched and checked before the window closes.
void TfrmQueryBuilder::btnSaveClick()
{
    // With generated text that the author did not touch, saving from the advanced page goes the
    // visual way below.
    if (ModeIndex() == 1 && AdvancedEdited) {
        if (edQueryObject->text().trimmed().isEmpty()) {
            MessageDlg(TranslateText(QStringLiteral("You need to specify a valid query name in order to proceed.")),
                       mtError, {mbOK});
            if (nbQueryBuilder->currentIndex() != 0)
                edQueryObject->setFocus();
            return;
        }
        ShowDontAskDialog(windowTitle(),
                          TranslateText(QStringLiteral("The Quavindrel Report Builder is unable to automatically "
                                                       "retrieve meta data information from the advanced portion of "
                                                       "the query builder.\\n\\nYou will need to add the fields "
                                                       "manually in the Fields and Parameters panel.")),
                          TranslateText(QStringLiteral("Don't prompt me again")), GetSettingName(siAdvancedQuery), mrOk,
                          {mbOK});
        done(mrOk);
        return;
    }
    // A query the author did not change stays as the report holds it, also
    // one this window could not show: only the author empties a query.
    if (!IsQueryModified()) {
        // mrCancel makes Execute return before it writes anything back. A replaced data source or
        // edited parameters must reach the report even though the query is the same, hence mrOk
        // for them.
        done(DataSourceReplaced || ParametersEdited ? mrOk : mrCancel);
        return;
    }
    QString statement = Model().SqlText();
    if (statement.trimmed().isEmpty()) {
        if (MessageDlg(TranslateText(QStringLiteral("You have modified this query and it is now empty.  Do you want "
                                                    "to remove the query from this report?\r\r(This will not delete "
                                                    "your fields, it will simply remove the query.)")),
                       mtConfirmation, {mbOK, mbCancel}) != mrOk)
            return;
        // Turns text made of blanks alone into an empty query. FieldList is left alone on this
        // route, so the report's fields are not affected.
        Model().SetSqlText(QString());
        Q_EMIT Model().QueryChanged();
        done(mrOk);
        return;
    }
    if (cbSelectedDataSource->currentText().isEmpty()) {
        MessageDlg(TranslateText(QStringLiteral("You must first select a datasource in order to continue.")), mtError,
                   {mbOK});
        cbSelectedDataSource->setFocus();
        return;
    }
    // Prepares a local copy for the column request. The model keeps the author's text, and that is
    // what Execute stores.
    PrepareSqlForExecution(statement, true, Model().WorkArea().ParameterBox()->ParameterEntries(), {});
    int result = mrOk;
    // Without a list from the caller no columns are fetched, and the query is accepted as it is.
    if (FieldList) {
        FieldList->clear();
        QStringList entries;
        QString errorText;
        if (ServerRecord)
            GetSqlMetadata(*ServerRecord, nullptr, DataSourceName, entries, statement, errorText);
        else
            errorText = TranslateText(QStringLiteral("Unable to retrieve record for this server."));
        MetadataRetrieved = errorText.isEmpty();
        // A failed request does not block saving: result stays mrOk, so the query is stored while
        // FieldList is empty and MetadataRetrieved is false.
        if (!MetadataRetrieved) {
            MessageDlg(TranslateText(QStringLiteral("The Report Builder was unable to retrieve column information and "
                                                    "cannot add in the query fields to the report automatically.\r\r"
                                                    "This is the error returned by the server:\r\r")) +
                           errorText,
                       mtError, {mbOK});
        } else {
            QStringList duplicates;
            QStringList withBlanks;
            QSet<QString> seen;
            for (const QString &entry : std::as_const(entries)) {
                *FieldList << entry;
                // An entry is comma text whose first value is the column name; the full entry goes
                // into the list.
                const QString name = SplitCommaText(entry).value(0);
                // Names are compared without regard to case: with Id, Name and ID the last one is
                // reported. A name that occurs three times is listed twice.
                if (seen.contains(name.toUpper()))
                    duplicates << name;
                seen.insert(name.toUpper());
                if (name.contains(u' '))
                    withBlanks << name;
            }
            if (!duplicates.isEmpty()) {
                // mrNone keeps the window open so that the author can correct the SQL. The list
                // filled above is emptied again by the next Save. Blanks are reported only once
                // there are no duplicates left.
                result = mrNone;
                MessageDlg(FormatText(TranslateText(QStringLiteral(
                                          "The Report Builder does not allow query fields to have duplicate names "
                                          "although technically it is valid SQL and will return a result set.\r\rYour "
                                          "query contained the following duplicate field name(s): %s\r\rThis could "
                                          "simply be caused by using more than one \"*\" in your select statement.\r"
                                          "You will need to resolve this by either removing the duplicate or using "
                                          "an alias for the column in order for the Report Builder to use this "
                                          "query.")),
                                      {duplicates.join(QStringLiteral(", "))}),
                           mtError, {mbOK});
            } else if (!withBlanks.isEmpty()) {
                result = mrNone;
                MessageDlg(FormatText(TranslateText(QStringLiteral(
                                          "A Quavindrel report cannot have query fields with spaces in the field "
                                          "name.  The following field(s) have spaces in their name:\\n\\n%s\\n\\nYou "
                                          "must use an alias to refer to these field(s).")),
                                      {withBlanks.join(QStringLiteral(", "))}),
                           mtError, {mbOK});
            }
        }
    }
    if (result == mrOk)
        done(mrOk);
}

// Replaces the parameters in the work area by those of the report, with the class translated to an
// SQL type.
void TfrmQueryBuilder::LoadReportParameters(const std::vector<std::unique_ptr<TXMLElement>> &parameters)
{
    TTableMap &map = Model().WorkArea();
    // Deleting from the end keeps the remaining indices valid and ends at once when there are
    // none.
    while (map.ParameterBox()->ParameterCount() > 0)
        map.DeleteParameterEntry(map.ParameterBox()->ParameterCount() - 1);
    for (const auto &parameter : parameters) {
        TXMLElement *defaultValue = FindElementByName(QStringLiteral("defaultValueExpression"), parameter.get());
        // The entry owns a clone, so edits in the window do not reach the report's own elements;
        // Execute copies them back on OK.
        map.AddParameterEntry({OwnAttributeValue(parameter.get(), QStringLiteral("name")),
                               JavaClassToSqlType(OwnAttributeValue(parameter.get(), QStringLiteral("class"))),
                               defaultValue ? defaultValue->Text : QString(),
                               TOwnedElement(CloneElement(parameter.get(), {}, true))});
    }
    if (TParameterPanel *box = Panel->WorkAreaPanel()->ParameterPanel())
        box->SetEditable(true);
    Panel->WorkAreaPanel()->SyncWithModel();
}

// Shows the full text of a node over the tree when the pane is too narrow for it. Runs on each
// mouse move, so it returns early while the pointer stays on the same node.
void TfrmQueryBuilder::ShowLongNameHint(QPoint position)
{
    PVirtualNode node = Tree->GetNodeAt(position);
    const QRect cell = node ? Tree->GetDisplayRect(node, 0) : QRect();
    // Where the text starts: the cell's left edge plus icon and margin. A pointer left of this is
    // treated as being on no node, which hides the hint.
    const int textLeft = cell.left() + Tree->iconSize().width() + TStringTree::TextMargin;
    if (position.x() < textLeft)
        node = nullptr;
    if (node == m_hintNode)
        return;
    HideLongNameHint();
    // Set after HideLongNameHint, which resets it. It is also remembered when no hint is needed,
    // so the text is not measured again with the next move.
    m_hintNode = node;
    if (!node)
        return;
    const QString text = Tree->NodeText(node);
    const int textWidth = QFontMetrics(Tree->font()).horizontalAdvance(text);
    // Six pixels are held back at the right edge. In a viewport 200 wide with the text starting at
    // 40, a text of 150 fits (190 against 194), while one of 160 gets a hint.
    if (textLeft + textWidth <= Tree->viewport()->width() - 6)
        return;
    m_hint = new QLabel(text, Tree, Qt::ToolTip);
    m_hint->setObjectName(QStringLiteral("lblLongNameHint"));
    m_hint->setFont(Tree->font());
    m_hint->setAutoFillBackground(true);
    m_hint->setBackgroundRole(QPalette::ToolTipBase);
    m_hint->setForegroundRole(QPalette::ToolTipText);
    // Offset by one pixel to the left and three upwards and six larger both ways, so the label
    // covers the cut-off text. Mapped to global coordinates because a tooltip is a window of its
    // own.
    m_hint->setGeometry(QRect(Tree->viewport()->mapToGlobal(QPoint(textLeft - 1, cell.top() - 3)),
                              QSize(textWidth + 6, cell.height() + 6)));
    m_hint->show();
}

void TfrmQueryBuilder::HideLongNameHint()
{
    m_hintNode = nullptr;
    delete m_hint;
}

void TfrmQueryBuilder::LoadPaneSizes()
{
    // Set before the key is opened, so that a first run without stored sizes also counts, and
    // SaveQueryBuilderLayout writes the sizes afterwards.
    m_panesLoaded = true;
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(QueryBuilderKey()))
        return;
    ReadPane(registry, QStringLiteral("TreeSplitter"), *spTree, 0);
    ReadPane(registry, QStringLiteral("QueryGridSplitter"), *Panel->Splitter(), 0);
    // Must follow the line above: setting pane 0 moves space into or out of pane 1, whose own
    // stored size is then applied last.
    ReadPane(registry, QStringLiteral("MemoSplitter"), *Panel->Splitter(), 1);
}

// Restores the place and size of the parameter box. FormCreate calls this before Execute loads the
// report's parameters into the box.
void TfrmQueryBuilder::LoadQueryBuilderLayout()
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(QueryBuilderKey() + QStringLiteral("ParameterPanel")))
        return;
    TTableBox *box = Model().WorkArea().ParameterBox();
    QRect geometry = box->Geometry();
    // A value missing from the registry falls back to the box's present geometry, so the four can
    // be stored or absent independently.
    const auto read = [&registry](const char *name, int fallback) {
        return registry.ValueExists(QLatin1String(name)) ? registry.ReadInteger(QLatin1String(name)) : fallback;
    };
    geometry = QRect(read("Left", geometry.left()), read("Top", geometry.top()), read("Width", geometry.width()),
                     read("Height", geometry.height()));
    box->SetGeometry(geometry);
    Panel->WorkAreaPanel()->SyncWithModel();
}

void TfrmQueryBuilder::SaveQueryBuilderLayout()
{
    TRegistry registry;
    // Panes never laid out have no sizes of the author's to keep.
    if (m_panesLoaded && registry.OpenKey(QueryBuilderKey(), true)) {
        WritePane(registry, QStringLiteral("TreeSplitter"), *spTree, 0);
        WritePane(registry, QStringLiteral("QueryGridSplitter"), *Panel->Splitter(), 0);
        WritePane(registry, QStringLiteral("MemoSplitter"), *Panel->Splitter(), 1);
        registry.CloseKey();
    }
    if (registry.OpenKey(QueryBuilderKey() + QStringLiteral("ParameterPanel"), true)) {
        const QRect geometry = Model().WorkArea().ParameterBox()->Geometry();
        registry.WriteInteger(QStringLiteral("Top"), geometry.top());
        registry.WriteInteger(QStringLiteral("Left"), geometry.left());
        registry.WriteInteger(QStringLiteral("Height"), geometry.height());
        registry.WriteInteger(QStringLiteral("Width"), geometry.width());
        registry.CloseKey();
    }
}

// Returns true only when the window was closed with OK, or a Save that counts as OK. The request's
// query text, parameters and code are written after that point.
bool TfrmQueryBuilder::Execute(TQueryBuilderRequest &request)
{
    TQueryFunctionValues &values = request.Values;
    // The options live outside the form, so what an earlier call left must go before any code is
    // generated from them.
    ResetQueryOptions();
    const std::unique_ptr<TfrmQueryBuilder> form = CreateForm<TfrmQueryBuilder>(MainWindow());
    // One entry of the box is not a profile, so two entries mean at least one profile.
    const bool hasProfiles = form->dxDBServerCombo->count() > 1;
    // Without profiles there is nothing to build a visual query on, so the advanced page opens for
    // any query.
    bool advanced = values.Advanced || !hasProfiles;
    if (request.Parameters)
        form->LoadReportParameters(*request.Parameters);

    if (!values.ServerName.isEmpty()) {
        form->dxDBServerCombo->SetCurrentServer(values.ServerName);
        // A server that is not listed leaves the box empty; for a stored query this leads to the
        // replacement dialog below.
        if (!form->dxDBServerCombo->CurrentServer().isEmpty()) {
            form->dxDBServerComboChange();
            form->SelectDataSourceByName(values.DataSource);
        }
    }

    if (!values.QueryDefinition.isEmpty() && hasProfiles) {
        if (form->dxDBServerCombo->CurrentServer().isEmpty()) {
            QString chosen = values.ServerName;
            if (!ShowAlternateServerDialog(chosen, false))
                return false;
            if (chosen.isEmpty()) {
                MessageDlg(FormatText(TranslateText(QStringLiteral("The Report Builder could not find a server record "
                                                                   "for \"%s\" so the stored query information "
                                                                   "cannot be loaded.")),
                                      {values.ServerName}),
                           mtError, {mbOK});
                return false;
            }
            values.ServerName = chosen;
            form->dxDBServerCombo->SetCurrentServer(chosen);
        }
        // Reopen on the selected profile and, when the stored data source
        // is not on it, on one the author picks in its place.
        form->dxDBServerComboChange();
        form->SelectDataSourceByName(values.DataSource);
        form->DataSourceReplaced = false;
        QString dataSource = values.DataSource;
        // The box is empty here when the server does not list the stored source. An advanced query
        // is opened without asking, as its code does not depend on the visual source.
        if (form->cbSelectedDataSource->currentText().isEmpty() && !advanced) {
            QString serverName = form->ServerName;
            std::shared_ptr<TServerRecord> profile = form->ServerRecord;
            if (!ShowAlternateDatasourceDialog(serverName, dataSource, profile))
                return false;
            form->DataSourceReplaced = dataSource != values.DataSource;
            // Forgetting the former choice makes the handlers below take server and source as a
            // first selection: they ask no question and do not skip a name for being current
            // already.
            form->ServerName.clear();
            form->DataSourceName.clear();
            form->dxDBServerCombo->SetCurrentServer(serverName);
            form->dxDBServerComboChange();
            form->SelectDataSourceByName(dataSource);
        }
        form->QueryName = values.QueryName;
        form->setWindowTitle(TranslateText(QStringLiteral("Query Builder")) + QStringLiteral(" - ") + form->QueryName);
        // Set directly, so the stored name is kept for an advanced query even if the server does
        // not list it.
        form->DataSourceName = dataSource;
        // An advanced query keeps its visual query beside it: what is not
        // loaded here would be saved empty.
        if (!form->Model().LoadQueryDef(values.QueryDefinition, form->DataSourceUserName, dataSource, false,
                                        form->DataSourcePassword))
            ShowOkDialog(TranslateText(QStringLiteral("The query could not be opened for editing due to an error.")));
    }

    if (advanced) {
        form->m_showingAdvanced = true;
        // Goes in before the mode is set: rgModeClick generates text only if the editor is empty,
        // and would otherwise fill it first.
        form->seAdvanced->setText(values.AdvancedCode);
        form->m_showingAdvanced = false;
        form->SetModeIndex(1);
        // A stored visual query shown here without profiles is not the
        // author's code: it stays visual unless they write some.
        form->AdvancedEdited = values.Advanced;
        // Comes after SetModeIndex, which may generate text and thereby write ReportQuery into
        // this box.
        form->edQueryObject->setText(values.ReturnVariable);
    }

    // Reached with no server so far, as for a new query: the default server from the settings is
    // tried.
    if (hasProfiles && form->dxDBServerCombo->CurrentServer().isEmpty()) {
        form->dxDBServerCombo->SetCurrentServer(GetSetting(siDefaultPVXServer).toString());
        form->dxDBServerComboChange();
        if (!values.DataSource.isEmpty() &&
            !form->OpenDataSource(values.DataSource, form->DataSourceUserName, form->DataSourcePassword)) {
            MessageDlg(TranslateText(QStringLiteral("Query builder could not be opened due to an error.")), mtError,
                       {mbOK});
            return false;
        }
    }

    // SQL without the visual query it came from (typed by the author) cannot
    // be shown in the work area: it opens as the advanced text made from it,
    // and counts as a change, so that Save asks the server for its columns.
    const bool sqlOnly = !advanced && values.QueryDefinition.isEmpty() && !values.Sql.trimmed().isEmpty();
    if (sqlOnly) {
        // The model needs the SQL before the mode changes, since SetModeIndex builds the advanced
        // text from it.
        form->Model().SetSqlText(values.Sql);
        form->SetModeIndex(1);
    }

    // Taken from the tree for the source now in force, whatever the steps above left in the two
    // fields.
    form->DataSourcePassword = form->Tree->GetDataSourcePassword(form->DataSourceName);
    form->DataSourceUserName = form->Tree->GetDataSourceUser(form->DataSourceName);
    // Loading has raised both halves of IsQueryModified. They are reset as late as possible, after
    // the last step that changes the model or the mode.
    form->Panel->SqlEditor()->setModified(false);
    form->Modified = sqlOnly;
    // Save fills the caller's list directly through this pointer, so the request must outlive the
    // form; a null pointer turns column fetching off.
    form->FieldList = request.FieldList;

    const int result = ExecModal(*form, form->windowTitle());
    // Layout and window position are stored after Cancel as well, so this comes before the result
    // is looked at.
    form->SaveQueryBuilderLayout();
    form->SaveWindowPlacement(QStringLiteral("Pos_QueryBuilder"));
    if (result != mrOk)
        return false;

    if (request.Parameters) {
        request.Parameters->clear();
        for (const TParameterEntry &entry : form->Model().WorkArea().ParameterBox()->ParameterEntries()) {
            // Entries without an element have nothing to put into the report and are left out.
            if (!entry.Element.get())
                continue;
            // The form still owns its elements, so the request receives clones with the values
            // copied over.
            std::unique_ptr<TXMLElement> copy = CloneElement(entry.Element.get(), {}, true);
            CopyElementValues(entry.Element.get(), copy.get());
            request.Parameters->push_back(std::move(copy));
        }
    }
    values.ServerName = form->ServerName;
    values.DataSource = form->DataSourceName;
    values.UserName = form->DataSourceUserName;
    values.Password = form->DataSourcePassword;
    // A stored query the window could not show and the author left alone
    // is handed back as it came.
    const bool unshown =
        !form->IsQueryModified() && form->Model().SqlText().trimmed().isEmpty() && !values.Sql.trimmed().isEmpty();
    if (!unshown) {
        values.QueryDefinition = form->Model().SaveQueryDef();
        values.Sql = form->Model().SqlText();
    }
    // Both conditions are needed: generated text that was not edited, or edited code left behind
    // on the other page, is stored as a visual query.
    values.Advanced = form->ModeIndex() == 1 && form->AdvancedEdited;
    if (values.Advanced) {
        values.AdvancedCode = form->seAdvanced->text();
        values.ReturnVariable = form->edQueryObject->text();
    } else {
        // Keeps code from an earlier advanced version of the query from staying beside the visual
        // one.
        values.AdvancedCode.clear();
        values.ReturnVariable.clear();
        // Passed on only for a query with SQL; in the other cases the caller's value is left
        // unchanged.
        if (!values.Sql.isEmpty())
            request.MetadataRetrieved = form->MetadataRetrieved;
    }
    return true;
}

void InitialiseQueryBuilderWindow()
{
    // Hands Execute over as the callback that opens the query builder, so callers need not know
    // this form. The counterpart below takes it out again by setting an empty one.
    SetShowQueryBuilder(&TfrmQueryBuilder::Execute);
}

void FinaliseQueryBuilderWindow()
{
    SetShowQueryBuilder({});
}

} // namespace qv
