// The shared code-editor services on large inputs: a keystroke pair (a
// character typed at the end, then Backspace, each painted) in an editor of
// 50,000 lines of JavaScript, hooked and not hooked, with the same lexer and
// text, in the same run (the unhooked editor is the floor); and narrowing an
// open completion list of 5,000 items by one character, against its floor in
// the same run: a plain list widget of the same names whose rows not starting
// with the character are hidden.

#include "BenchFloor.h"
#include "ModelBenchMain.h"
#include "u_CompletionList.h"
#include "u_EditorControlHooks.h"
#include "u_MarkupUnits.h"
#include "u_Scintilla.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString JavaScriptLines(int count)
{
    QString text;
    text.reserve(count * 48);
    for (int line = 0; line < count; ++line)
        text += QStringLiteral("var v%1 = Mid(\"text %1\", 1, 2) + f(a[%1]); // note\r\n").arg(line);
    return text;
}

std::unique_ptr<QsciScintilla> LargeEditor()
{
    auto editor = std::make_unique<QsciScintilla>();
    editor->setLexer(new QsciLexerJavaScript(editor.get()));
    editor->setText(JavaScriptLines(50000));
    editor->resize(800, 600);
    editor->show();
    return editor;
}

// Milliseconds of one keystroke pair at the end of the editor, painting
// included.
double KeystrokePair(QsciScintilla &editor)
{
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&editor, Qt::Key_X);
    QApplication::processEvents();
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QApplication::processEvents();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Both editors in turn, so that the load of the machine weighs on both
// alike; the counters give each one's mean and their ratio.
void BM_KeystrokeAtTheEnd(benchmark::State &state)
{
    std::unique_ptr<QsciScintilla> plain = LargeEditor();
    std::unique_ptr<QsciScintilla> hooked = LargeEditor();
    qv::HookCodeEditor(hooked.get(), nullptr, true);
    for (QsciScintilla *editor : {plain.get(), hooked.get()}) {
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
        editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }
    // Scintilla wraps the lines of the hooked editor while idle.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QApplication::processEvents();

    double plainTotal = 0;
    double hookedTotal = 0;
    for (auto _ : state) {
        plainTotal += KeystrokePair(*plain);
        hookedTotal += KeystrokePair(*hooked);
    }
    const auto pairs = static_cast<double>(state.iterations());
    state.counters["hooked_ms"] = hookedTotal / pairs;
    qv::bench::SetFloorCounters(state, hookedTotal / pairs, plainTotal / pairs);
    qv::FreeEditorHookObjects();
}
BENCHMARK(BM_KeystrokeAtTheEnd)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_NarrowCompletionList(benchmark::State &state)
{
    qv::TCompletionItems items;
    QStringList names;
    QRandomGenerator random(47);
    for (int item = 0; item < 5000; ++item) {
        QString name;
        for (int letter = 0; letter < 8; ++letter)
            name += QChar(u'A' + random.bounded(26));
        items.append({QStringLiteral("query\\column{}\\style{+B}") + name + QStringLiteral("\\style{-B}"), name});
        names << name;
    }
    qv::TCompletionList list;
    list.SetItems(items);
    list.SetFilter(QString());
    list.ShowAt(QPoint(10, 10));
    QListWidget plain;
    plain.addItems(names);
    plain.resize(list.size());
    plain.show();
    QApplication::processEvents();
    const auto filterPlainly = [&](const QString &filter) {
        for (int row = 0; row < plain.count(); ++row)
            plain.setRowHidden(row, !plain.item(row)->text().startsWith(filter));
        QApplication::processEvents();
    };
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        work += qv::bench::TimeIteration(state, [&] {
            list.SetFilter(QStringLiteral("K"));
            QApplication::processEvents();
        });
        list.SetFilter(QString());
        QApplication::processEvents();
        floor += qv::bench::Milliseconds([&] { filterPlainly(QStringLiteral("K")); });
        filterPlainly(QString());
    }
    qv::bench::SetFloorTotals(state, work, floor);
}
BENCHMARK(BM_NarrowCompletionList)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv, qv::MarkupUnits());
}
