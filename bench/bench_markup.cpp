// Reading a markup file and writing its tags back: ParseFile followed by
// TagsToText over a generated file of 1 and 4 MiB with deep nesting, long runs
// of siblings, every kind of attribute, text, comments and one include;
// against its floor in the same run: the file read, decoded, split at each
// "<" and joined back.

#include "BenchFloor.h"
#include "u_TagParser.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray Block(int n)
{
    QByteArray block;
    // Deep nesting.
    for (int depth = 0; depth < 40; ++depth)
        block += "<LEVEL" + QByteArray::number(depth) + " depth=" + QByteArray::number(depth) + " name=\"level " +
                 QByteArray::number(n) + "\">\r\n  text at this level &lt;b&gt;\r\n";
    for (int depth = 39; depth >= 0; --depth)
        block += "</LEVEL" + QByteArray::number(depth) + ">\r\n";
    // A long run of siblings with every kind of attribute.
    block += "<!-- rows of block " + QByteArray::number(n) + " -->\r\n<LIST>\r\n";
    for (int row = 0; row < 200; ++row)
        block += "<ROW id=" + QByteArray::number(row) +
                 " width=100% ratio=1.50 big=123456789 "
                 "label='say \"hi\"' path=\"C:\\\\new\\\\table\" link=a/b?c=1;d plain=abc selected "
                 "text=\"a\"\"b\" x:y='\\101\\n'/>\r\n";
    block += "</LIST>\r\n<BR><P>free text with <b>unclosed</b> tags<P>more\r\n";
    return block;
}

QString WriteInput(const QTemporaryDir &folder, qsizetype size)
{
    QFile part(folder.filePath(QStringLiteral("part.vtm")));
    part.open(QIODevice::WriteOnly);
    part.write("<PART name=\"included\">included text</PART>\r\n");

    QByteArray text = "<DOCUMENT>\r\n<VTINCLUDE FILE=\"part.vtm\">\r\n";
    for (int n = 0; text.size() < size; ++n)
        text += Block(n);
    text += "</DOCUMENT>\r\n";
    const QString path = folder.filePath(QStringLiteral("input.vtm"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

void BM_ParseFileAndWrite(benchmark::State &state)
{
    QTemporaryDir folder;
    const qsizetype size = state.range(0) << 20;
    const QString path = WriteInput(folder, size);
    qv::TTagParser parser;
    parser.SetSkipText(false);
    // One untimed run, so that every size is measured with the memory the
    // first run fetched from the system.
    benchmark::DoNotOptimize(qv::TTagParser::TagsToText(parser.ParseFile(path)));
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            const qv::TTagList tags = parser.ParseFile(path);
            benchmark::DoNotOptimize(qv::TTagParser::TagsToText(tags));
        },
        [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            const QStringList pieces = QString::fromUtf8(file.readAll()).split(QLatin1Char('<'));
            benchmark::DoNotOptimize(pieces.join(QLatin1Char('<')));
        });
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_ParseFileAndWrite)->UseManualTime()->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
