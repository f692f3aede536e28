// Reading a stored query of 60 tables on the loopback server: the tables of
// the data source listed once, then each table's columns and primary key.
// Its floor, in the same run: the same requests sent bare, to show what the
// reader adds.

#include "BenchFloor.h"
#include "SqliteDBFuncs.h"
#include "u_Modal.h"
#include "u_PVX_DBFuncs.h"
#include "u_QueryModel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// The script, the stored text, the bare requests and the final check all count to this number, so
// tables T1 to T60 exist on the server and are named in the query alike.
constexpr int kTables = 60;
const QString kDataSource = QStringLiteral("Bench");

QByteArray BenchScript()
{
    QByteArray script;
    for (int i = 1; i <= kTables; ++i)
        script += QByteArray("CREATE TABLE T") + QByteArray::number(i) +
                  " (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL, Amount NUMERIC, Created DATE, Note TEXT);\n";
    return script;
}

// Panels sit side by side: the offset is 10 + 130 * i, so T1 is at 140 and T60 at 7810, and a
// width of 100 leaves 30 between neighbours. The data source name written here must equal
// kDataSource, under which the tables are registered.
QString StoredQuery()
{
    QString text = QStringLiteral("<querydef type=\"Select Query\" table=\"\" datasource=\"Bench\">");
    for (int i = 1; i <= kTables; ++i)
        text += QStringLiteral("<tablepanel name=\"T%1\" alias=\"\" right=\"%2\" down=\"10\" width=\"100\" "
                               "height=\"170\"/>")
                    .arg(i)
                    .arg(10 + 130 * i);
    text += QStringLiteral("<querygrid rows=\"1\"></querygrid></querydef>");
    return text;
}

struct TLoopback
{
    TLoopback()
    {
        profile->Host = QStringLiteral("127.0.0.1");
        profile->Port = server.Port();
        profile->Password = QStringLiteral("pw");
        server.SetReply(QStringLiteral("IDE_DEFAULT"), qv::test::TPVXTestReply::Probe(7));
        db.AddDataSource(kDataSource, BenchScript());
    }
    // Declared before db, which is built from a reference to it; members are destroyed in reverse
    // order, so the server also outlives db.
    qv::test::TPVXTestServer server;
    qv::test::TSqliteDBFuncs db{server};
    std::shared_ptr<qv::TServerRecord> profile = std::make_shared<qv::TServerRecord>();
};

// The floor: the same requests sent bare.
void BareRequests(TLoopback &loopback)
{
    // One table list, then two requests per table: 1 + 2 * 60 = 121 calls. The list filled by the
    // first is passed to the others.
    QStringList list;
    QString error;
    qv::GetTableList(*loopback.profile, nullptr, kDataSource, false, list, error);
    for (int i = 1; i <= kTables; ++i) {
        const QString table = QStringLiteral("T%1").arg(i);
        qv::GetColumnList(*loopback.profile, nullptr, kDataSource, list, table, error);
        qv::GetPrimaryKeys(*loopback.profile, nullptr, kDataSource, list, table, error);
    }
    benchmark::DoNotOptimize(list.size());
}

void BM_LoadStoredQuery(benchmark::State &state)
{
    // Server, tables and query text are made once, outside both measured lambdas.
    TLoopback loopback;
    const QString text = StoredQuery();
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            qv::FinalisePopulateTables();
            qv::TQueryModel model;
            model.setServerRecord(loopback.profile);
            QString user;
            QString password;
            // A successful load is not enough: the work area must also hold all 60 boxes, or the
            // run is reported as an error instead of a time for a partial read.
            if (!model.LoadQueryDef(text, user, QString(), true, password) ||
                model.WorkArea().TableBoxCount() != kTables)
                state.SkipWithError("the stored query was not read");
        },
        [&] { BareRequests(loopback); });
}
BENCHMARK(BM_LoadStoredQuery)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The please-wait box runs its fetch; nothing else asks.
    qv::SetModalResponder([](const qv::TModalRequest &) { return std::optional<int>(); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
