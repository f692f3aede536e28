/*
 * Runs an SQL statement and shows the returned rows in a read-only grid. LoadRecords fetches
 * comma-text entries and gives them to the model, which takes the first as column titles and
 * splits each of the others only when one of its cells is asked for. ShowTableRecords opens an
 * independent window that deletes itself, while ShowQueryRecords blocks until its window is
 * closed.
 */
#include "RecordsetBrowser.h"

#include "OKDialog.h"
#include "u_CommaText.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PVX_DBFuncs.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kMinimumColumnWidth = 50;
const QString kPlacementName = QStringLiteral("RecordsetBrowser");

QString QuoteIdentifierPart(QString part)
{
    // Quotes inside the name are doubled, as SQL requires: my "big" table becomes "my ""big""
    // table".
    return QLatin1Char('"') + part.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

void TRecordsetModel::SetEntries(QStringList entries)
{
    // Views drop their indexes and counts between the begin and end calls, so titles, rows and
    // cells must all change inside this pair.
    beginResetModel();
    m_columns.clear();
    m_rows.clear();
    m_cells.clear();
    if (!entries.isEmpty()) {
        m_columns = SplitCommaText(entries.takeFirst());
        // One empty title at the end is dropped: a header split into ID, NAME and an empty text
        // gives two columns. Rows may still hold the extra cell, which columnCount keeps out of
        // view.
        if (!m_columns.isEmpty() && m_columns.last().isEmpty())
            m_columns.removeLast();
        m_rows = std::move(entries);
        m_cells.resize(size_t(m_rows.size()));
    }
    endResetModel();
}

int TRecordsetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children, so Qt expects 0 here.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TRecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

const QStringList &TRecordsetModel::Cells(int row) const
{
    // Each row is split on first use and then kept, so a large result costs splitting only for the
    // rows asked for. The reference is good until the next SetEntries.
    std::optional<QStringList> &cells = m_cells[size_t(row)];
    if (!cells)
        cells = SplitCommaText(m_rows.at(row));
    return *cells;
}

QVariant TRecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    // A row with fewer cells than there are titles gives an empty text for the missing ones.
    return Cells(index.row()).value(index.column());
}

QVariant TRecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_columns.at(section);
    return QVariant();
}

bool TRecordsetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size() ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_columns[section] = value.toString();
    // Attached views repaint the title only on this signal. The rows are not touched by a rename.
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

TfrmRecordsetBrowser::TfrmRecordsetBrowser(QWidget *parent) : TQVForm<QDialog>(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Recordset Browser"));
    m_model = new TRecordsetModel(this);
    vsGridResults = Named(new QTableView(this), "vsGridResults");
    vsGridResults->setModel(m_model);
    vsGridResults->setFont(QFont(QStringLiteral("Arial Unicode MS"), font().pointSize()));
    vsGridResults->setShowGrid(true);
    vsGridResults->setDragEnabled(false);
    vsGridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vsGridResults->verticalHeader()->hide();
    QHeaderView *header = vsGridResults->horizontalHeader();
    header->setMinimumSectionSize(kMinimumColumnWidth);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsGridResults);
}

void TfrmRecordsetBrowser::FormCreate()
{
    RestoreWindowPlacement(kPlacementName, false);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // This follows the restore, so half the available screen is the size that stands: 1920 by 1040
    // gives 960 by 520.
    resize(screen.width() / 2, screen.height() / 2);
    SetPosition(poMainFormCenter);
}

void TfrmRecordsetBrowser::done(int result)
{
    // Saved before the base class hides the window, while its geometry is still the one the user
    // sees. Accepting, rejecting and the close box all come through here.
    SaveWindowPlacement(kPlacementName);
    TQVForm<QDialog>::done(result);
}

void TfrmRecordsetBrowser::ShowEntries(const QStringList &entries)
{
    m_model->SetEntries(entries);
    // Without titles, as after an empty reply, the header is hidden so no blank bar remains.
    // Column widths are fitted last because they depend on the new contents.
    vsGridResults->horizontalHeader()->setVisible(m_model->columnCount() > 0);
    vsGridResults->resizeColumnsToContents();
}

bool TfrmRecordsetBrowser::LoadRecords(TServerRecord &profile, const QString &dataSource, const QString &statement)
{
    QStringList entries;
    QString errorText;
    if (!RunSqlStatement(profile, nullptr, dataSource, entries, statement, errorText)) {
        // On failure the user has already been told and the grid keeps its former contents, so
        // callers only need to drop the window.
        MessageDlg(TranslateText(errorText), mtCustom, {mbOK});
        return false;
    }
    ShowEntries(entries);
    return true;
}

QString TableRecordsStatement(const QString &tableName)
{
    QString name = tableName;
    // Only names with a blank are quoted, and the first dot splits owner from table: sales.order
    // items becomes "sales"."order items", while sales.orders passes unchanged. Later dots stay
    // inside the second part.
    if (tableName.contains(QLatin1Char(' '))) {
        const qsizetype dot = tableName.indexOf(QLatin1Char('.'));
        name = dot < 0 ? QuoteIdentifierPart(tableName)
                       : QuoteIdentifierPart(tableName.left(dot)) + QLatin1Char('.') +
                             QuoteIdentifierPart(tableName.mid(dot + 1));
    }
    return QStringLiteral("SELECT * FROM ") + name;
}

TfrmRecordsetBrowser *ShowTableRecords(TServerRecord &profile, const QString &dataSource, const QString &tableName)
{
    std::unique_ptr<TfrmRecordsetBrowser> form = CreateForm<TfrmRecordsetBrowser>();
    form->setWindowTitle(tableName);
    if (!form->LoadRecords(profile, dataSource, TableRecordsStatement(tableName)))
        return nullptr;
    // Until here the smart pointer owns the form and deletes it when loading fails. From now on
    // the window deletes itself on closing, so the caller must not delete the returned pointer or
    // use it after that.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form.release();
}

void ShowQueryRecords(TServerRecord &profile, const QString &dataSource, const QString &statement)
{
    // The smart pointer owns this form throughout, so it must not get the delete-on-close
    // attribute, which would delete it twice.
    const std::unique_ptr<TfrmRecordsetBrowser> form = CreateForm<TfrmRecordsetBrowser>();
    form->setWindowTitle(statement);
    if (form->LoadRecords(profile, dataSource, statement))
        ExecModal(*form, statement);
}

} // namespace qv
