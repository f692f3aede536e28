// CreateReport's generation of a report of 60 fields, two groups and totals
// from a style and a layout into a new report (no query, so no sort), timed
// against its floor in the same run: the report saved, then read plainly
// (pugixml, one bare widget per element) as a file open's floor reads it.
// The model's own open of that file is given beside, as "open_ms".

#include "BenchFloor.h"
#include "ReportFileFloor.h"
#include "WizardBenchMain.h"
#include "u_DTDParser.h"
#include "u_FileUtils.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_SharedRegistry.h"
#include "u_WizardGenerator.h"
#include "u_XMLDocument.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Field0 and Field1 become the groups, which leaves 58 ungrouped fields. Each third field from
// Field0 to Field57 is a BigDecimal, 20 of the 60, and the others are strings.
constexpr int kFields = 60;

const char *const kLayout = R"(<QVReportLayout displayName="Bench" isGroupLayout="true">
  <options useGroupsInReport="true" detailSpacing="2" headerStyle="AboveContent" groupContent="Field"/>
</QVReportLayout>)";

const char *const kStyle = R"(<QVReportStyle displayName="Bench" leftMargin="30" rightMargin="30">
  <title><band height="30"><staticText><reportElement x="0" y="0" width="535" height="26"/>
    <text>REPLACETOKEN.REPORTTITLE</text></staticText></band></title>
  <baseStaticText><staticText><reportElement x="0" y="0" width="100" height="15"/><text/></staticText></baseStaticText>
  <baseTextField><textField><reportElement x="0" y="0" width="100" height="15"/><textFieldExpression/></textField></baseTextField>
  <style name="SubTitle" isBold="true"/>
  <styleDetail>
    <detail textStartX="10" rightTextMargin="5"/>
    <detailHeader textStartX="10" rightTextMargin="5"/>
    <detailFooter textStartX="10" textStartY="2" rightTextMargin="5"/>
  </styleDetail>
</QVReportStyle>)";

// The wizard's answers as the generator takes them: paths of the layout, style and theme files
// written into the given folder, and plain pointers to the fields. Fields owns those elements, so
// this object and the folder have to outlive each generation.
struct TBenchAnswers
{
    TBenchAnswers(const QString &folder)
    {
        // The answers carry paths and not contents, so each text goes to disk first and its path
        // is handed back.
        auto write = [&folder](const char *name, const char *text) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            qv::WriteFileBytes(path, QByteArray(text));
            return path;
        };
        Answers.LayoutFile = write("Layout.xml", kLayout);
        Answers.StyleFile = write("Style.xml", kStyle);
        Answers.ThemeFile = write("Theme.xml", "<QVReportTheme displayName=\"Plain\"/>");
        const qv::TXMLElement *definition = qv::FindElementDefinition(qv::DTDElementList(), QStringLiteral("field"));
        for (int i = 0; i < kFields; ++i) {
            // Each field is its own clone of the one definition, so the name and class set below
            // stay with that field.
            std::unique_ptr<qv::TXMLElement> field = qv::CloneElement(definition, {}, false);
            qv::ExpandElementChildren(field.get(), qv::DTDElementList());
            const QString name = QStringLiteral("Field%1").arg(i);
            qv::SetElementAttribute(field.get(), QStringLiteral("name"), name);
            qv::SetElementAttribute(field.get(), QStringLiteral("class"),
                                    i % 3 == 0 ? QStringLiteral("java.math.BigDecimal")
                                               : QStringLiteral("java.lang.String"));
            // The plain pointer is taken before the move below empties the unique_ptr. It stays
            // valid after that, since neither the move nor the vector's growth relocates the
            // element itself.
            Answers.ShownFields.push_back(field.get());
            (i < 2 ? Answers.GroupFields : Answers.UngroupedFields) << name;
            Fields.push_back(std::move(field));
        }
    }
    std::vector<std::unique_ptr<qv::TXMLElement>> Fields;
    qv::TWizardAnswers Answers;
};

void BM_CreateReport(benchmark::State &state)
{
    QTemporaryDir folder;
    const TBenchAnswers bench(folder.path());
    std::unique_ptr<qv::TComponent> owner;
    qv::TQVReport *made = nullptr;
    qv::TSharedRegistry &registry = qv::SharedRegistry();
    // The hook is how the benchmark gets hold of the generated report. It reads owner by
    // reference, so each run's report is created under the owner made for that run.
    registry.OnCreateReportWindow = [&](qv::TXMLDocument *, const QString &, QWidget *) {
        made = new qv::TQVReport(owner.get());
        made->resize(900, 600);
        return made;
    };
    double generated = 0;
    for (auto _ : state) {
        // The report of the last run goes untimed; the last one stays.
        state.PauseTiming();
        owner = std::make_unique<qv::TComponent>(nullptr);
        state.ResumeTiming();
        // This clock starts after the resume and sums the generation alone, for the average that
        // is set against the floor.
        QElapsedTimer timer;
        timer.start();
        qv::GenerateWizardReport(bench.Answers);
        generated += double(timer.nsecsElapsed()) / 1e6;
    }
    // The report as saved, opened the way File > Open reads it.
    const QString path = folder.path() + QStringLiteral("/Generated.qvr");
    // Saving waits until the loop is over and uses the report of the last run, whose owner is
    // still alive.
    qv::SaveReportFile(made, path);
    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) {
        // Each pass opens into a fresh owner and document. Their destruction at the end of the
        // pass falls after the time is taken.
        qv::TComponent openOwner(nullptr);
        qv::TXMLDocument document;
        QElapsedTimer timer;
        timer.start();
        qv::OpenReportFile(document, path, &openOwner, nullptr);
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Sorted so that the middle of the five can be taken as the median: 9, 5, 6, 5, 7 becomes 5,
    // 5, 6, 7, 9 and gives 6. One slow open does not shift it.
    std::sort(opens.begin(), opens.end());
    // The elements of all bands are counted while the report still exists, as the floor needs
    // their number.
    int elements = 0;
    for (int i = 0; i < made->BandCount(); ++i)
        elements += int(made->GetBand(i)->Elements().size());
    const double generate = generated / double(state.iterations());
    state.counters["generate_ms"] = generate;
    state.counters["open_ms"] = opens[2];
    qv::bench::SetFloorCounters(state, generate, qv::bench::OpenFloor(path, elements));
    state.counters["elements"] = elements;
    owner.reset();
    // The hook holds references to this function's locals, and the shared registry lives on after
    // the return, so it must not keep the hook.
    registry.OnCreateReportWindow = nullptr;
}
BENCHMARK(BM_CreateReport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunWizardBenchmarks(argc, argv);
}
