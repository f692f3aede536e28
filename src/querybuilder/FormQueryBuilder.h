#pragma once
// The query builder window: the author edits the one query of a report,
// either visually (the server's data source tree beside the query model
// panel) or as hand-written advanced code, tests it on the server, and on
// Save hands back the query with the result columns the server reports.
// It is opened through the model's ShowQueryBuilder slot.

#include "FormQVReportBase.h"
#include "u_QueryBuilderServices.h"
#include "u_QueryModel.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

#include <memory>

class QAction;
class QGroupBox;
class QLineEdit;
class QMimeData;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QsciScintilla;

namespace qv {

class TBetterWideComboBox;
class TCorbentServerCombo;
class TDataTree;
class TDazurBitBtn;
class TQueryBuilderPanel;
struct TServerRecord;

class TfrmQueryBuilder : public TQVForm<QDialog>, public TQueryModelOwner
{
    Q_OBJECT

public:
    explicit TfrmQueryBuilder(QWidget *parent = nullptr);
    ~TfrmQueryBuilder() override;

    // Opens the window on the request's stored query; true when the author
    // confirmed, and then the request holds the edited query.
    static bool Execute(TQueryBuilderRequest &request);

    // What the query model reads and drives.
    QString SelectedServerName() const override;
    bool IsAdvancedEdited() const override { return AdvancedEdited; }
    QString QueryVariable() const override;
    void SetQueryVariable(const QString &name) override;
    void SelectServer(const QString &name) override;
    void SelectDataSource(const QString &name) override { SelectDataSourceByName(name); }
    void ParametersChanged() override { ParametersEdited = true; }

    // 0 the visual query, 1 advanced code.
    int ModeIndex() const;
    void SetModeIndex(int index);

    // The window's commands.
    void dxDBServerComboChange();
    void LoadDataSourceList();
    void btnApplyClick();
    bool OpenDataSource(const QString &name, QString &userName, QString &password);
    void SelectDataSourceByName(const QString &name);
    void ClearWorkArea(bool withSql);
    // Adds the table (or the column's table and the column) of the tree's
    // selected node; -1, -1 lets the work area place it.
    void AddTableFromTree(QPoint position);
    // A drag the work area takes: a table node out of this window's tree.
    bool AcceptsTreeDrag(const QMimeData *data) const;
    void BuildAdvancedQueryText();
    void btnRefreshClick();
    void btnQueryAttributesClick();
    void btnTestQueryClick();
    void btnSaveClick();
    void LoadReportParameters(const std::vector<std::unique_ptr<TXMLElement>> &parameters);
    bool IsQueryModified() const;

    // The whole text of a tree node too long for the tree, over the node,
    // while the mouse is on it.
    void ShowLongNameHint(QPoint position);
    void HideLongNameHint();
    QLabel *LongNameHint() const { return m_hint; }

    // The parameter box's place at creation; the splitters' panes when the
    // window first shows. Saving writes the panes only once they were read.
    void LoadQueryBuilderLayout();
    void SaveQueryBuilderLayout();

    TQueryModel &Model();

    QGroupBox *rgMode = nullptr;
    QRadioButton *rbQueryBuilder = nullptr;
    QRadioButton *rbAdvanced = nullptr;
    QStackedWidget *nbQueryBuilder = nullptr;
    QSplitter *spTree = nullptr;
    QLabel *lblPVXServer = nullptr;
    TCorbentServerCombo *dxDBServerCombo = nullptr;
    TDazurBitBtn *btnAdd = nullptr;
    TDazurBitBtn *btnEdit = nullptr;
    TDazurBitBtn *btnDelete = nullptr;
    TDataTree *Tree = nullptr;
    QLabel *lblDatasourceForQuery = nullptr;
    TBetterWideComboBox *cbSelectedDataSource = nullptr;
    TDazurBitBtn *btnQueryAttributes = nullptr;
    TQueryBuilderPanel *Panel = nullptr;
    QToolBar *tbQueryBuilder = nullptr;
    QAction *acRefresh = nullptr;
    QsciScintilla *seAdvanced = nullptr;
    QLineEdit *edQueryObject = nullptr;
    TDazurBitBtn *btnTestQuery = nullptr;
    TDazurBitBtn *btnSave = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
    TDazurBitBtn *btnHelp = nullptr;

    QString ServerName;
    std::shared_ptr<TServerRecord> ServerRecord;
    QString DataSourceName;
    QString QueryName;
    QString DataSourceUserName;
    QString DataSourcePassword;
    QStringList *FieldList = nullptr;
    bool Modified = false;
    bool AdvancedEdited = false;
    bool DataSourceReplaced = false;
    bool ParametersEdited = false;
    bool MetadataRetrieved = false;

protected:
    void FormCreate() override;
    void FormShow() override;
    // Takes tables dragged out of the tree onto the work area.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rgModeClick();
    // Puts the Refresh button back in front of the editor's toolbar.
    void AddRefreshButton();
    // Asks whether to give up the tables of the old server or data source.
    bool ConfirmClearing(const QString &question, const QString &newName, const QString &oldName);

    void LoadPaneSizes();

    bool m_showingAdvanced = false;
    bool m_panesLoaded = false;
    QPointer<QLabel> m_hint;
    const void *m_hintNode = nullptr; // compared, never followed
};

// Installs the window as the model's query builder.
void InitialiseQueryBuilderWindow();
void FinaliseQueryBuilderWindow();

} // namespace qv
