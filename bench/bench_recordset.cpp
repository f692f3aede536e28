// Loading a statement's rows into the recordset browser: a "SQLSTMNT" reply
// of 100,000 rows of 8 columns (about 9 MB) split into entries, put into the
// grid and its columns fitted; beside it the split of the same bytes alone.
// The floors, in the same run: a plain loop splitting the reply; that split
// with each row cut at its commas into a QStandardItemModel shown in a plain
// QTableView whose columns are fitted.

#include "BenchFloor.h"
#include "RecordsetBrowser.h"
#include "ReplySplitBench.h"
#include "WidgetBenchMain.h"
#include "u_PVX_Types.h"

#include <QStandardItemModel>
#include <QTableView>

namespace {

QByteArray RecordsetReply()
{
    constexpr int rows = 100000;
    QStringList entries = {QStringLiteral("OrderID,CustomerID,\"Customer Name\",City,OrderDate,ShipDate,Total,Note")};
    for (int i = 0; i < rows; ++i)
        entries << QStringLiteral("%1,C%2,\"Name %3, Ltd\",Caf\u00e9-%4,2024-%5-%6,2024-%5-%7,%8.25,\"note %9\"")
                       .arg(100000 + i)
                       .arg(i % 9973, 5, 10, QLatin1Char('0'))
                       .arg(i % 5000)
                       .arg(i % 300)
                       .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                       .arg(1 + (i + 3) % 28, 2, 10, QLatin1Char('0'))
                       .arg(i % 100000)
                       .arg(i);
    QByteArray reply = QByteArray::number(entries.size()) + ':';
    for (const QString &entry : entries) {
        const QByteArray bytes = entry.toUtf8();
        reply += QByteArray::number(bytes.size()) + ':' + bytes;
    }
    return reply;
}

const QByteArray &Reply()
{
    static const QByteArray reply = RecordsetReply();
    return reply;
}

void BM_ParseRecordsetReply(benchmark::State &state)
{
    const QByteArray &reply = Reply(); // built untimed
    QStringList entries;
    qv::bench::RunReplySplit(state, reply, entries);
    state.counters["MB"] = double(reply.size()) / 1e6;
}
BENCHMARK(BM_ParseRecordsetReply)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reply split, the grid filled and every column fitted to its content.
void BM_LoadRecordsetBrowser(benchmark::State &state)
{
    const QByteArray &reply = Reply(); // built untimed
    qv::TfrmRecordsetBrowser form;
    form.resize(960, 540);
    form.show();
    QTableView view;
    view.resize(form.size());
    view.show();
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            QStringList entries;
            qv::ParsePVXReply(reply, entries);
            form.ShowEntries(entries);
            benchmark::DoNotOptimize(form.vsGridResults->columnWidth(7));
        },
        [&] {
            QStringList entries;
            qv::bench::SplitReplyPlainly(reply, entries);
            auto *model = new QStandardItemModel(int(entries.size()) - 1, 8, &view);
            model->setHorizontalHeaderLabels(entries.value(0).split(QLatin1Char(',')));
            for (qsizetype row = 1; row < entries.size(); ++row) {
                const QStringList cells = entries.at(row).split(QLatin1Char(','));
                for (int column = 0; column < 8 && column < cells.size(); ++column)
                    model->setItem(int(row - 1), column, new QStandardItem(cells.at(column)));
            }
            QAbstractItemModel *old = view.model();
            view.setModel(model);
            delete old;
            view.resizeColumnsToContents();
            benchmark::DoNotOptimize(view.columnWidth(7));
        });
    state.counters["rows"] = double(form.Model()->rowCount());
    state.counters["columns"] = double(form.Model()->columnCount());
}
BENCHMARK(BM_LoadRecordsetBrowser)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return RunWidgetBenchmarks(argc, argv);
}
