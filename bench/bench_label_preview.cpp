// The label wizard's sheet picture: a letter sheet of 3 x 10 labels painted
// into a 300 x 390 picture, as at each change typed into a length field;
// against its floor in the same run, QPainter drawing as many rectangles on
// a white picture of the same size shown in the same label.

#include "BenchFloor.h"
#include "WidgetBenchMain.h"
#include "u_WizardGenerator.h"
#include "u_WizardLabelFunctions.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

qv::TLabelInfo LetterSheet()
{
    qv::TLabelInfo stock;
    stock.LabelWidth = 2.625;
    stock.LabelHeight = 1;
    stock.TopMargin = 0.5;
    stock.BottomMargin = 0.5;
    stock.LeftMargin = 0.1875;
    stock.RightMargin = 0.1875;
    stock.HorizontalGap = 0.125;
    stock.Columns = 3;
    stock.PageWidth = 8.5;
    stock.PageHeight = 11;
    return stock;
}

void BM_PreviewLabelSheet(benchmark::State &state)
{
    QLabel picture;
    picture.resize(300, 390);
    qv::TLabelInfo stock = LetterSheet();
    int typed = 0;
    int drawn = 0;
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            // Each change types another width, as the field's text changes.
            stock.LabelWidth = 2.5 + (typed++ % 8) / 64.0;
            qv::PreviewLabelSheet(&picture, qv::LabelStockInPoints(stock));
            benchmark::DoNotOptimize(picture.pixmap().cacheKey());
        },
        [&] {
            const int width = 80 + drawn++ % 8;
            QPixmap sheet(picture.size());
            sheet.fill(Qt::white);
            QPainter painter(&sheet);
            for (int label = 0; label < 30; ++label)
                painter.drawRect(10 + (label % 3) * 95, 20 + (label / 3) * 35, width, 30);
            painter.end();
            picture.setPixmap(sheet);
            benchmark::DoNotOptimize(picture.pixmap().cacheKey());
        });
}
BENCHMARK(BM_PreviewLabelSheet)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return RunWidgetBenchmarks(argc, argv);
}
