// "Edit Current Tag" (Ctrl+F4) on a qvquery tag in the middle of a report
// function of 40,000 lines of nested qvif and qvloop tags: the time from the
// key until the tag editor, built and filled, is handed to the modal seam,
// whose responder cancels it. Its floor, in the same run: the tag around the
// caret found plainly in the editor's text, its attributes cut at the
// spaces and put into a plain table of a plain dialog.

#include "BenchFloor.h"
#include "ModelBenchMain.h"
#include "u_EditorControlHooks.h"
#include "u_MarkupUnits.h"
#include "u_Modal.h"
#include "u_Scintilla.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFunctionLines = 40000;

// The floor: the tag around the caret (a character index) cut plainly and
// shown in a table, built and not shown, as the tag editor is handed over.
void EditTagPlainly(const QsciScintilla &editor, int caret)
{
    const QString text = editor.text();
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'), caret);
    const qsizetype close = text.indexOf(QLatin1Char('>'), caret);
    const QStringList parts = text.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QDialog dialog;
    auto *table = new QTableWidget(int(parts.size()) - 1, 2, &dialog);
    (new QVBoxLayout(&dialog))->addWidget(table);
    for (qsizetype part = 1; part < parts.size(); ++part) {
        table->setItem(int(part - 1), 0, new QTableWidgetItem(parts.at(part).section(QLatin1Char('='), 0, 0)));
        table->setItem(int(part - 1), 1, new QTableWidgetItem(parts.at(part).section(QLatin1Char('='), 1)));
    }
    benchmark::DoNotOptimize(table->rowCount());
}

// Blocks of ten lines: a qvloop around a qvif around two qvsets and a
// qvoutput; the block in the middle holds the query instead.
QString FunctionText(int lines, int &queryIndex)
{
    QString text;
    text.reserve(lines * 40);
    for (int block = 0; block < lines / 10; ++block) {
        text += QStringLiteral("<qvloop list=\"#rows%1#\" index=\"i\">\r\n"
                               "  <qvif i GT %1>\r\n")
                    .arg(block);
        if (block == lines / 20) {
            // The caret goes after "<qv".
            queryIndex = static_cast<int>(text.size()) + 7;
            text += QStringLiteral("    <qvquery name=\"Middle\" datasource=\"Sales\">\r\n"
                                   "      SELECT * FROM Orders\r\n"
                                   "    </qvquery>\r\n");
        } else {
            text += QStringLiteral("    <qvset total = total + i>\r\n"
                                   "    <qvset count = count + 1>\r\n"
                                   "    <qvoutput>#total#</qvoutput>\r\n");
        }
        text += QStringLiteral("  </qvif>\r\n"
                               "  <qvset last = i>\r\n"
                               "</qvloop>\r\n"
                               "<qvset done = true>\r\n"
                               "\r\n");
    }
    return text;
}

void BM_EditCurrentTagInALargeFunction(benchmark::State &state)
{
    int queryIndex = 0;
    const QString text = FunctionText(kFunctionLines, queryIndex);
    auto editor = std::make_unique<QsciScintilla>();
    editor->resize(800, 600);
    editor->show();
    qv::HookCodeEditor(editor.get(), nullptr, true);
    editor->setText(text);
    const auto caret = static_cast<unsigned long>(text.left(queryIndex).toUtf8().size());
    QApplication::processEvents();

    QElapsedTimer clock;
    double handedOver = -1;
    int opened = 0;
    qv::SetModalResponder([&](const qv::TModalRequest &) -> std::optional<int> {
        handedOver = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        ++opened;
        return qv::mrCancel;
    });
    double total = 0;
    double floor = 0;
    for (auto _ : state) {
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret);
        handedOver = -1;
        clock.start();
        QTest::keyClick(editor.get(), Qt::Key_F4, Qt::ControlModifier);
        if (handedOver < 0) {
            state.SkipWithError("the tag editor was not opened");
            break;
        }
        total += handedOver;
        state.SetIterationTime(handedOver / 1e3);
        floor += qv::bench::Milliseconds([&] { EditTagPlainly(*editor, queryIndex); });
    }
    qv::SetModalResponder({});
    const double iterations = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["handed_over_ms"] = total / iterations;
    qv::bench::SetFloorTotals(state, total, floor);
    state.counters["lines"] = editor->lines();
    qv::FreeEditorHookObjects();
}
BENCHMARK(BM_EditCurrentTagInALargeFunction)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv, qv::MarkupUnits());
}
