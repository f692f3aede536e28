// The visual query's work area at scale: a full repaint of 60 table boxes
// of 20 fields with 80 joins against the same boxes without joins, and one
// more table added from the catalogue (placement, key joins, regeneration
// and repaint). The floor of each, in the same run: plain list widgets of
// the fields in the boxes' places on a plain parent of the work area's size,
// with a plain line for each join, painted the same way; for the added table
// one more list made and the parent repainted.

#include "BenchFloor.h"
#include "ModelBenchMain.h"
#include "u_CommaText.h"
#include "u_Joins.h"
#include "u_Modal.h"
#include "u_QueryBuilderPanel.h"
#include "u_QueryBuilderUnits.h"
#include "u_TableMap.h"
#include "u_TableMapPanel.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>

namespace {

constexpr int kTables = 60;
constexpr int kFields = 20;
constexpr int kJoins = 80;

QString TableName(int table)
{
    return QStringLiteral("T%1").arg(table, 2, 10, QLatin1Char('0'));
}

// Tables of 20 integer fields F00 to F19; the extra table's key "Ref" is a
// field of every tenth table, so adding it makes six key joins.
std::vector<qv::TTableSource> Catalogue()
{
    std::vector<qv::TTableSource> catalogue;
    for (int table = 0; table <= kTables; ++table) {
        qv::TTableSource source{TableName(table), {}, {}, {}};
        QStringList fields;
        for (int field = 0; field < kFields; ++field)
            fields << QStringLiteral("F%1").arg(field, 2, 10, QLatin1Char('0'));
        if (table % 10 == 0)
            fields.last() = QStringLiteral("Ref");
        if (table == kTables)
            source.KeyColumns << QStringLiteral("Ref");
        for (const QString &field : fields)
            source.ColumnEntries << qv::JoinCommaText({QString(), QStringLiteral("dbo"), source.TableName, field,
                                                       QStringLiteral("4"), QStringLiteral("int"), QStringLiteral("10"),
                                                       QStringLiteral("4")});
        catalogue.push_back(source);
    }
    return catalogue;
}

// A panel wide enough for every box side by side, with the tables added
// and, when asked, 80 joins between neighbouring and next-but-one tables.
std::unique_ptr<qv::TQueryBuilderPanel> Scene(bool joins)
{
    auto panel = std::make_unique<qv::TQueryBuilderPanel>();
    panel->resize((kTables + 2) * 130, 1200);
    panel->show();
    qv::TTableMap &map = panel->Model().WorkArea();
    map.SetCatalogue(Catalogue());
    for (int table = 0; table < kTables; ++table)
        map.AddTable(TableName(table), false);
    for (int join = 0; joins && join < kJoins; ++join) {
        const int from = join % (kTables - 2);
        const int to = from + 1 + join / (kTables - 2);
        map.AddJoin(TableName(from), QStringLiteral("F%1").arg(join % 7, 2, 10, QLatin1Char('0')), TableName(to),
                    QStringLiteral("F%1").arg(7 + join % 5, 2, 10, QLatin1Char('0')), false);
    }
    QCoreApplication::processEvents();
    return panel;
}

// The floor's scene: a list of the fields for each box, in its place.
struct TBareScene
{
    explicit TBareScene(qv::TQueryBuilderPanel &panel)
    {
        const qv::TTableMap &map = panel.Model().WorkArea();
        parent.resize(panel.WorkAreaPanel()->size());
        for (const qv::TTableBox *box : map.TableBoxes())
            AddList(box->Geometry(), box->FieldItems());
        for (const auto &join : map.Joins())
            Lines.emplace_back(join->Box1->Geometry().center(), join->Box2->Geometry().center());
        parent.show();
        QCoreApplication::processEvents();
    }
    QListWidget *AddList(const QRect &place, const QStringList &items)
    {
        auto *list = new QListWidget(&parent);
        list->setGeometry(place);
        list->addItems(items);
        list->show();
        return list;
    }
    void Render(QImage &image)
    {
        parent.render(&image);
        QPainter painter(&image);
        for (const auto &[from, to] : Lines)
            painter.drawLine(from, to);
    }
    QWidget parent;
    std::vector<std::pair<QPoint, QPoint>> Lines;
};

void Repaint(benchmark::State &state, bool joins)
{
    const std::unique_ptr<qv::TQueryBuilderPanel> panel = Scene(joins);
    qv::TTableMapPanel *area = panel->WorkAreaPanel();
    TBareScene bare(*panel);
    QImage image(area->size(), QImage::Format_ARGB32_Premultiplied);
    qv::bench::RunAgainstFloor(
        state, [&] { area->render(&image); }, [&] { bare.Render(image); });
    state.counters["joins"] = double(panel->Model().WorkArea().Joins().size());
}

void BM_RepaintWithJoins(benchmark::State &state)
{
    Repaint(state, true);
}
BENCHMARK(BM_RepaintWithJoins)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RepaintWithoutJoins(benchmark::State &state)
{
    Repaint(state, false);
}
BENCHMARK(BM_RepaintWithoutJoins)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AddTableFromCatalogue(benchmark::State &state)
{
    const std::unique_ptr<qv::TQueryBuilderPanel> panel = Scene(true);
    qv::TTableMap &map = panel->Model().WorkArea();
    qv::TTableMapPanel *area = panel->WorkAreaPanel();
    TBareScene bare(*panel);
    const size_t joins = map.Joins().size();
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        qv::TTableBox *box = nullptr;
        work += qv::bench::TimeIteration(state, [&] {
            box = map.AddTable(TableName(kTables), false);
            area->repaint();
        });
        if (map.Joins().size() != joins + kTables / 10)
            state.SkipWithError("the key joins were not made");
        const QRect place = box->Geometry();
        const QStringList items = box->FieldItems();
        map.RemoveTable(box);
        QCoreApplication::processEvents();
        QListWidget *list = nullptr;
        floor += qv::bench::Milliseconds([&] {
            list = bare.AddList(place, items);
            bare.parent.repaint();
        });
        delete list;
    }
    qv::bench::SetFloorTotals(state, work, floor);
}
BENCHMARK(BM_AddTableFromCatalogue)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    qv::SetModalResponder([](const qv::TModalRequest &) { return std::optional<int>(qv::mrOk); });
    return qv::bench::RunModelBenchmarks(argc, argv, qv::QueryBuilderUnits());
}
