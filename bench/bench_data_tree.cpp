// Expanding the Tables category of a data source with 10,000 tables on the
// loopback server: the table list is asked for (the cache is emptied before
// each run) and the tree is filled until it can paint again. Its floor, in
// the same run: the same table list asked for bare and put under one item of
// a plain QTreeWidget of the same size, repainted.

#include "BenchFloor.h"
#include "DataTree.h"
#include "SqliteDBFuncs.h"
#include "u_Modal.h"
#include "u_PVX_DBFuncs.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTables = 10000;
const QString kDataSource = QStringLiteral("Bench");

QByteArray BenchScript()
{
    QByteArray script;
    for (int i = 1; i <= kTables; ++i)
        script += QByteArray("CREATE TABLE T") + QByteArray::number(i) + " (ID INTEGER PRIMARY KEY, Name TEXT);\n";
    return script;
}

void BM_ExpandTables(benchmark::State &state)
{
    qv::test::TPVXTestServer server;
    qv::test::TSqliteDBFuncs db{server};
    server.SetReply(QStringLiteral("IDE_DEFAULT"), qv::test::TPVXTestReply::Probe(7));
    db.AddDataSource(kDataSource, BenchScript());
    auto profile = std::make_shared<qv::TServerRecord>();
    profile->Name = QStringLiteral("Loop");
    profile->Host = QStringLiteral("127.0.0.1");
    profile->Port = server.Port();
    profile->Password = QStringLiteral("pw");

    qv::TDataTree tree;
    tree.resize(300, 600);
    tree.show();
    QTreeWidget plain;
    plain.resize(tree.size());
    plain.show();
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        qv::FinalisePopulateTables();
        tree.SetServer(profile);
        qv::PVirtualNode dataSource = tree.GetFirstChild(tree.GetFirstChild(nullptr));
        tree.SetExpanded(dataSource, true);
        qv::PVirtualNode tables = tree.GetFirstChild(dataSource);
        QApplication::processEvents();
        work += qv::bench::TimeIteration(state, [&] {
            tree.SetExpanded(tables, true);
            while (tree.ChildCount(tables) < kTables && tree.ChildCount(tables) != 0)
                QApplication::processEvents();
            QApplication::processEvents();
        });
        if (tree.ChildCount(tables) != kTables)
            state.SkipWithError("the tables were not listed");
        plain.clear();
        floor += qv::bench::Milliseconds([&] {
            QStringList list;
            QString error;
            qv::GetTableList(*profile, nullptr, kDataSource, false, list, error);
            auto *category = new QTreeWidgetItem(&plain, QStringList{QStringLiteral("Tables")});
            QList<QTreeWidgetItem *> items;
            for (const QString &table : list)
                items << new QTreeWidgetItem(QStringList{table});
            category->addChildren(items);
            category->setExpanded(true);
            plain.repaint();
        });
    }
    qv::bench::SetFloorTotals(state, work, floor);
}
BENCHMARK(BM_ExpandTables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    qv::SetModalResponder([](const qv::TModalRequest &) { return std::optional<int>(qv::mrOk); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
