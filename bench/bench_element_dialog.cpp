// OK of the element property dialog after changing only the font size of
// 1,000 selected text fields, with undo recorded, against its floor in the
// same run: a loop that writes the same attribute with its modify record into
// each element and reads the element's properties again.

#include "BenchFloor.h"
#include "FormElementPropertiesDialog.h"
#include "Handles.h"
#include "ModelBenchMain.h"
#include "u_ElementFontPage.h"
#include "u_InspectorUnits.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_UndoJournal.h"

#include <QComboBox>

namespace {

constexpr int kElements = 1000;

// Owns one report with a single band of text fields. The benchmark builds two of these, so the
// dialog's edits and the floor's edits go to separate reports.
struct TBenchReport
{
    TBenchReport()
    {
        band = new qv::TReportBand(report.get());
        band->SetParent(report.get());
        band->SetBounds(0, 0, 535, 4000);
        for (int i = 0; i < kElements; ++i) {
            auto *field = qv::CreateReportElement<qv::TReportTextField>(report.get(), band);
            // Four columns 130 apart with rows only 4 apart, so the fields overlap vertically. The
            // last one, i = 999, lands at (390, 996) and still fits the 535 by 4000 band.
            field->SetBounds((i % 4) * 130, (i / 4) * 4, 121, 17);
            fields.push_back(field);
        }
    }
    std::unique_ptr<qv::TQVReport> report = std::make_unique<qv::TQVReport>(nullptr);
    qv::TReportBand *band = nullptr;
    std::vector<qv::TReportComponent *> fields;
};

// Turn 0 gives "10", turn 1 "11", turn 2 "10" again, so each iteration after the first asks for a
// size other than the one before.
QString NextSize(int turn)
{
    return QString::number(10 + turn % 2);
}

void WriteSizeAndReread(TBenchReport &data, const QString &size)
{
    data.report->BeginUndoGroup(QStringLiteral("Update Properties"));
    for (qv::TReportComponent *field : data.fields) {
        qv::TXMLAttribute *attribute = qv::FindElementAttribute(QStringLiteral("size"), field->Element());
        // Must come before the assignment below: it passes attribute->Value as the old value,
        // which would otherwise already equal the new size.
        qv::WriteModifyRecord(field, QStringLiteral("size"), attribute->Value, size, false, true, true,
                              data.report.get());
        attribute->Value = size;
        qv::ReadElementProperties(field, false, false, false, false);
    }
    data.report->EndUndoGroup();
}

void BM_DialogOkAfterSizeChange(benchmark::State &state)
{
    TBenchReport data;
    TBenchReport plain;
    int turn = 0;
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        const QString size = NextSize(turn++);
        auto dialog = qv::CreateForm<qv::TfrmElementPropertiesDialog>(nullptr);
        dialog->PrepareElementDialog(data.report.get(), -1, data.fields);
        dialog->PrepareForSelection();
        dialog->tsFont->edFontSize->setCurrentText(size);
        // Only the OK click is timed; creating and preparing the dialog stay outside.
        work += qv::bench::TimeIteration(state, [&] { dialog->btnOKClick(); });
        // The same size goes to the second report in the same iteration, so both sums cover equal
        // numbers of runs.
        floor += qv::bench::Milliseconds([&] { WriteSizeAndReread(plain, size); });
    }
    qv::bench::SetFloorTotals(state, work, floor);
}
// Manual time keeps the dialog's setup and the floor's loop out of the reported figure.
BENCHMARK(BM_DialogOkAfterSizeChange)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv, qv::InspectorUnits());
}
