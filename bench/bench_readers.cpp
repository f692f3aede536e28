// The readers of files a user or another program may hand us, at 5,000 and
// 40,000 entries: the "entry" counter is the time per entry, which stays
// the same when a reader is linear. Ini files (sections), the registry store
// (keys, each opened and read), style sheets (rules parsed, and imported into
// a report) and document type definitions (declarations).

#include "ModelBenchMain.h"
#include "u_CSSReader.h"
#include "u_IniFiles.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportStyles.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

void WriteText(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

void PerEntry(benchmark::State &state, int entries)
{
    state.counters["entry"] =
        benchmark::Counter(entries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

void BM_IniFileSections(benchmark::State &state)
{
    const int count = int(state.range(0));
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "[Section" + QByteArray::number(i) + "]\r\nKey=" + QByteArray::number(i) + "\r\n";
    const QString fileName = Folder().filePath(QStringLiteral("bench.ini"));
    WriteText(fileName, text);
    for (auto _ : state) {
        qv::TIniFile ini(fileName);
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += ini.ReadInteger(QStringLiteral("section%1").arg(i), QStringLiteral("KEY"), 0);
        benchmark::DoNotOptimize(sum);
    }
    PerEntry(state, count);
}
BENCHMARK(BM_IniFileSections)->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The store is read once per pass (it changed on disk) and each key is then
// opened and read.
void BM_RegistryKeys(benchmark::State &state)
{
    const int count = int(state.range(0));
    QByteArray text = "Windows Registry Editor Version 5.00\r\n";
    for (int i = 0; i < count; ++i)
        text += "\r\n[HKEY_CURRENT_USER\\Software\\Bench\\Key" + QByteArray::number(i) +
                "]\r\n\"Value\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\r\n";
    const QString fileName = qv::RegistryFilePath(qv::HKEY_CURRENT_USER);
    WriteText(fileName, text);
    for (auto _ : state) {
        state.PauseTiming();
        ::utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), nullptr, 0);
        state.ResumeTiming();
        qv::TRegistry reg;
        int sum = 0;
        for (int i = 0; i < count; ++i)
            if (reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Bench\\Key%1").arg(i)))
                sum += reg.ReadInteger(QStringLiteral("Value"));
        benchmark::DoNotOptimize(sum);
    }
    PerEntry(state, count);
}
BENCHMARK(BM_RegistryKeys)->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

QStringList SheetLines(int rules)
{
    QStringList lines;
    for (int i = 0; i < rules; ++i)
        lines << QStringLiteral(".rule%1 { color: red; font-size: 10pt; } /* note */").arg(i);
    return lines;
}

void BM_StyleSheetParse(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QStringList sheet = SheetLines(count);
    // All rules on one line as well: the splitting must not copy the rest.
    const QStringList oneLine{sheet.join(QLatin1Char(' '))};
    for (auto _ : state) {
        for (const QStringList &source : {sheet, oneLine}) {
            QStringList lines = source;
            qv::TCSSStyles styles;
            styles.Parse(lines);
            benchmark::DoNotOptimize(styles.Styles.size());
        }
    }
    PerEntry(state, count);
}
BENCHMARK(BM_StyleSheetParse)->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_StyleSheetImport(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString fileName = Folder().filePath(QStringLiteral("bench.css"));
    WriteText(fileName, SheetLines(count).join(QStringLiteral("\r\n")).toUtf8());
    for (auto _ : state) {
        state.PauseTiming();
        auto report = std::make_unique<qv::TQVReport>(nullptr);
        state.ResumeTiming();
        qv::ImportReportStyles(fileName, false, report.get());
        benchmark::DoNotOptimize(report->ReportElementCount(qv::rkStyle));
        state.PauseTiming();
        report.reset();
        state.ResumeTiming();
    }
    PerEntry(state, count);
}
BENCHMARK(BM_StyleSheetImport)->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_DtdDeclarations(benchmark::State &state)
{
    const int count = int(state.range(0));
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "element" + QByteArray::number(i);
        text += "<!-- one element -->\n<!ELEMENT " + name + " (child" + QByteArray::number(i) + "?)>\n<!ATTLIST " +
                name + "\n  width CDATA \"0\"\n  kind (a|b) \"a\">\n";
    }
    const QString fileName = Folder().filePath(QStringLiteral("bench.dtd"));
    WriteText(fileName, text);
    for (auto _ : state) {
        qv::TDTDElementList registry;
        qv::ParseDtdFile(fileName, registry);
        benchmark::DoNotOptimize(registry.size());
    }
    PerEntry(state, count);
}
BENCHMARK(BM_DtdDeclarations)->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv);
}
