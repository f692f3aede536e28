// The readers of files a user or another program may hand us, at 5,000 and
// 40,000 entries: the "entry" counter is the time per entry, which stays
// the same when a reader is linear. Ini files (sections), the registry store
// (keys, each opened and read), style sheets (rules parsed, and imported into
// a report) and document type definitions (declarations). Each against its
// floor in the same run: the same file read and cut plainly (the lines of
// each section or key into a hash, each looked up; each rule cut at its
// braces; each declaration cut at "<!").

#include "BenchFloor.h"
#include "ModelBenchMain.h"
#include "u_CSSReader.h"
#include "u_IniFiles.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportStyles.h"

#include <QFile>
#include <QHash>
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

// The floor of the ini and registry readers: the file's lines, each
// "[name]" with the line after it in a hash; then each name looked up.
int PlainSections(const QString &fileName, const QStringList &names)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    QHash<QString, QString> sections;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines.at(i).startsWith(QLatin1Char('[')))
            sections.insert(lines.at(i).mid(1, lines.at(i).size() - 2).toLower(), lines.at(i + 1));
    int found = 0;
    for (const QString &name : names)
        found += sections.contains(name) ? 1 : 0;
    return found;
}

// The floor of the style sheet readers: each rule cut at its braces into a
// hash of name and body.
qsizetype PlainRules(const QStringList &lines)
{
    QHash<QString, QString> rules;
    for (const QString &line : lines)
        for (const QString &rule : line.split(QLatin1Char('}'), Qt::SkipEmptyParts)) {
            const qsizetype open = rule.indexOf(QLatin1Char('{'));
            if (open >= 0)
                rules.insert(rule.left(open).trimmed(), rule.mid(open + 1).trimmed());
        }
    return rules.size();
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
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("section%1").arg(i);
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            qv::TIniFile ini(fileName);
            int sum = 0;
            for (int i = 0; i < count; ++i)
                sum += ini.ReadInteger(QStringLiteral("section%1").arg(i), QStringLiteral("KEY"), 0);
            benchmark::DoNotOptimize(sum);
        },
        [&] { benchmark::DoNotOptimize(PlainSections(fileName, names)); });
    PerEntry(state, count);
}
BENCHMARK(BM_IniFileSections)->UseManualTime()->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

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
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("hkey_current_user\\software\\bench\\key%1").arg(i);
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        ::utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), nullptr, 0);
        work += qv::bench::TimeIteration(state, [&] {
            qv::TRegistry reg;
            int sum = 0;
            for (int i = 0; i < count; ++i)
                if (reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Bench\\Key%1").arg(i)))
                    sum += reg.ReadInteger(QStringLiteral("Value"));
            benchmark::DoNotOptimize(sum);
        });
        floor += qv::bench::Milliseconds([&] { benchmark::DoNotOptimize(PlainSections(fileName, names)); });
    }
    qv::bench::SetFloorTotals(state, work, floor);
    PerEntry(state, count);
}
BENCHMARK(BM_RegistryKeys)->UseManualTime()->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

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
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            for (const QStringList &source : {sheet, oneLine}) {
                QStringList lines = source;
                qv::TCSSStyles styles;
                styles.Parse(lines);
                benchmark::DoNotOptimize(styles.Styles.size());
            }
        },
        [&] {
            for (const QStringList &source : {sheet, oneLine})
                benchmark::DoNotOptimize(PlainRules(source));
        });
    PerEntry(state, count);
}
BENCHMARK(BM_StyleSheetParse)->UseManualTime()->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_StyleSheetImport(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString fileName = Folder().filePath(QStringLiteral("bench.css"));
    WriteText(fileName, SheetLines(count).join(QStringLiteral("\r\n")).toUtf8());
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        auto report = std::make_unique<qv::TQVReport>(nullptr);
        work += qv::bench::TimeIteration(state, [&] {
            qv::ImportReportStyles(fileName, false, report.get());
            benchmark::DoNotOptimize(report->ReportElementCount(qv::rkStyle));
        });
        report.reset();
        floor += qv::bench::Milliseconds([&] {
            QFile file(fileName);
            if (file.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(PlainRules(QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))));
        });
    }
    qv::bench::SetFloorTotals(state, work, floor);
    PerEntry(state, count);
}
BENCHMARK(BM_StyleSheetImport)->UseManualTime()->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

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
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            qv::TDTDElementList registry;
            qv::ParseDtdFile(fileName, registry);
            benchmark::DoNotOptimize(registry.size());
        },
        [&] {
            QFile file(fileName);
            if (!file.open(QIODevice::ReadOnly))
                return;
            QStringList names;
            for (const QString &declaration : QString::fromUtf8(file.readAll()).split(QStringLiteral("<!")))
                names << declaration.section(QLatin1Char(' '), 1, 1);
            benchmark::DoNotOptimize(names.size());
        });
    PerEntry(state, count);
}
BENCHMARK(BM_DtdDeclarations)->UseManualTime()->Arg(5000)->Arg(40000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv);
}
