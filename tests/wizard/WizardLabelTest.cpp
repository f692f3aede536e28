// Label sheets, their stocks and pictures, and the label text as an
// expression, as the label wizard's scripts use them.

#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "u_FileUtils.h"
#include "u_IniFiles.h"
#include "u_Paths.h"
#include "u_PropertyEditors.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"
#include "u_WizardAdapters.h"
#include "u_WizardGenerator.h"
#include "u_WizardLabelFunctions.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QLabel>
#include <QListWidget>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Label sheets, written here as ini text, are read into stocks, converted to points, listed in
// controls, drawn as a picture and turned into reports, and each result is compared with worked
// values. WriteSheet puts a sheet into the sheets folder, which the fixture empties before and
// after each test. The fixture builds a wizard page from markup and publishes its controls, so
// that scripts passed to Eval can name them. A derived fixture adds a field list and registry
// hooks that make and count the reports, so a test runs a script and then inspects the report it
// made.
void WriteSheet(const QString &name, const QString &text)
{
    // The fixture removes the whole folder in SetUp, so it has to be made again before a file can
    // be written into it.
    QDir().mkpath(LabelSheetsFolder());
    WriteFileBytes(LabelSheetsFolder() + QLatin1Char('/') + name, text.toUtf8());
}

// Letter paper, three columns of 2 5/8 x 1 inch labels.
const char *const kLetterSheet = "[Setup]\nName=Letter\nPageHeight=11\nPageWidth=8.5\n[Items]\n"
                                 "; name;width;height;description;use;top;bottom;left;right;hgap;vgap;columns\n"
                                 "5160;2.625;1;Address labels;Mailing;0.5;0.5;0.1875;0.1875;0.125;0;3\n"
                                 "\n"
                                 "5163;4;2;Shipping labels;Parcels;0.5;0.5;0.15625;0.15625;0.1875;0;2\n";

// The first stock of the Letter sheet, taken through the same file and reader as a real sheet. In
// points it is 189 x 72 (2.625 x 72 and 1 x 72), with a horizontal gap of 9 and a left margin of
// 14.
TLabelInfo LetterStockInPoints()
{
    WriteSheet(QStringLiteral("Letter.lbl"), QLatin1String(kLetterSheet));
    const std::vector<TLabelSheetStock> stocks =
        ReadLabelStocks(TIniFile(LabelSheetsFolder() + QStringLiteral("/Letter.lbl")));
    // front() on an empty vector is undefined, so a sheet that yields no stock gives a default
    // TLabelInfo and the caller's comparisons fail instead.
    return stocks.empty() ? TLabelInfo() : LabelStockInPoints(stocks.front().Info);
}

// Records the rectangles painted on it.
class TRecordingPaintEngine : public QPaintEngine
{
public:
    // Claiming every feature makes QPainter hand over rectangles without applying its transform.
    // The recorded values are therefore in the painter's logical units, here points, whatever
    // scale the picture is drawn at.
    TRecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    // Integer rectangles arrive here too, because the base class converts them to QRectF and calls
    // this overload.
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Rects << rects[i];
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    // Collects every rectangle painted, the page's as well as the labels', so tests pick out
    // labels by their size.
    QList<QRectF> Rects;
};

// A paint device without pixels: it reports a size and a resolution and passes the drawing to the
// recording engine.
class TRecordingDevice : public QPaintDevice
{
public:
    explicit TRecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &Engine; }

    // Mutable because paintEngine() is const but must return a pointer through which the painter
    // can change the engine.
    mutable TRecordingPaintEngine Engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmWidthMM:
        case PdmHeightMM:
            return 100;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        // Qt expects this metric as the ratio times a fixed scale, so a ratio of 1 is returned as
        // the scale itself.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
};

// Base fixture for tests that need sheet files and, optionally, a wizard page. A test writes its
// sheets first and then calls Page, after which Eval and Control work on Form; both dereference
// Form and need that call.
class LabelSheets : public ::testing::Test
{
protected:
    // The folder outlives a single test, so sheets left by an earlier run would otherwise show up
    // in the lists and change their counts.
    void SetUp() override { QDir(LabelSheetsFolder()).removeRecursively(); }
    void TearDown() override
    {
        Form.reset();
        QDir(LabelSheetsFolder()).removeRecursively();
    }

    // A wizard page of the markup with its controls published.
    void Page(const QString &markup, const QString &scripts = QString())
    {
        Form = CreateForm<TfrmWizardTemplate>();
        const QString file = test::TempFolder() + QStringLiteral("/Labels.crw");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The two-argument form of arg() fills both places in one pass, so a percent sign and
        // digit inside the markup is not taken for a place to fill.
        out.write(QStringLiteral("[Page]\n<PAGE>%1</PAGE>\n%2\n").arg(markup, scripts).toUtf8());
        out.close();
        Form->WizardFiles = {file};
        Form->BuildWizardPage(file, QStringLiteral("Page"), nullptr, false);
        // Publishing makes each control of the page known to the script engine under its name; the
        // scripts in these tests refer to controls as plain variables.
        for (QWidget *control : Form->PageControls(Form->nbWizard->widget(0)))
            Form->psWizard.Publish(control);
        // Set after the controls are published, since an event's script names them: SheetChanged
        // uses both mmLog and lbLabels.
        Form->EventsEnabled = true;
    }
    // Runs a script and returns its last value as text, so a boolean result is compared with
    // "true" or "false". A script error fails the test but does not stop it.
    QString Eval(const QString &script)
    {
        const QJSValue result = Form->psWizard.Engine().evaluate(script);
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        return result.toString();
    }
    // Gives null when no control has the name or when it is of another class. Callers use the
    // result directly, so name and type must match the markup.
    template <class T> T *Control(const char *name)
    {
        return qobject_cast<T *>(Form->FindWizardControl(QLatin1String(name)));
    }

    std::unique_ptr<TfrmWizardTemplate> Form;
};

} // namespace

// Each case writes one stock line under one unit line and compares the whole result as a single
// string. Unit codes are 0 for inches, 1 for metric and 2 for points. "metric" means centimetres:
// 6.35 cm and 63.5 mm are both 2.5 inches, which is 180 points.
TEST_F(LabelSheets, StocksAreReadInTheSheetsUnit)
{
    // An empty Expected means the line must give no stock. A length that is no number drops the
    // line, while a column count of "x" keeps it with 0 columns. The line for the missing length
    // has 11 of the 12 values.
    const struct
    {
        const char *Label;
        const char *Unit; // the MeasurementUnit line
        const char *Line;
        const char *Expected; // width and height in points, gaps, columns, unit
    } cases[] = {
        {"metric", "MeasurementUnit=metric", "A;6.35;2.54;;;1;1;0;0;0.5;0.25;2", "180x72 h14 v7 c2 u1"},
        {"millimetres", "MeasurementUnit=MM", "A;63.5;25.4;;;10;10;0;0;5;2.5;2", "180x72 h14 v7 c2 u1"},
        {"inches by default", "", "A;2.625;1;;;0.5;0.5;0.1875;0;0.125;0;3", "189x72 h9 v0 c3 u0"},
        {"any other unit is inches", "MeasurementUnit=furlongs", "A;1;1;;;0;0;0;0;0;0;1", "72x72 h0 v0 c1 u0"},
        {"points", "MeasurementUnit=Pixels", "A;100.4;50.5;;;0;0;0;0;3;4;x", "100x50 h3 v4 c0 u2"},
        {"a missing length", "", "A;1;1;;;0;0;0;0;0;0", ""},
        {"a length that is no number", "", "A;x;1;;;0;0;0;0;0;0;1", ""},
    };
    for (const auto &c : cases) {
        // Every case reuses the same file name, so the sheet just written must be read before the
        // next case replaces it.
        WriteSheet(
            QStringLiteral("Case.lbl"),
            QStringLiteral("[Setup]\nName=Case\n%1\n[Items]\n%2\n").arg(QLatin1String(c.Unit), QLatin1String(c.Line)));
        const std::vector<TLabelSheetStock> stocks =
            ReadLabelStocks(TIniFile(LabelSheetsFolder() + QStringLiteral("/Case.lbl")));
        // Stays empty when no stock was read, which is what the rejected lines expect.
        QString read;
        if (!stocks.empty()) {
            const TLabelInfo &info = stocks.front().Info;
            const TLabelInfo points = LabelStockInPoints(info);
            // Sizes and gaps are taken from the converted copy, the column count and unit code
            // from the stock as read.
            read = QStringLiteral("%1x%2 h%3 v%4 c%5 u%6")
                       .arg(points.LabelWidth)
                       .arg(points.LabelHeight)
                       .arg(points.HorizontalGap)
                       .arg(points.VerticalGap)
                       .arg(info.Columns)
                       .arg(info.UnitCode);
        }
        EXPECT_EQ(read, QLatin1String(c.Expected)) << c.Label;
    }
    const TLabelInfo letter = LetterStockInPoints();
    EXPECT_EQ(letter.PageWidth, 612);
    EXPECT_EQ(letter.PageHeight, 792);
    // 0.1875 inch is exactly 13.5 points and becomes 14, while 50.5 in the points case above
    // becomes 50.
    EXPECT_EQ(letter.LeftMargin, 14);
    EXPECT_EQ(letter.Description, QLatin1String("Address labels"));
    EXPECT_EQ(letter.IntendedUse, QLatin1String("Mailing"));
}

// Width and height fall back separately: with only PageHeight=14 the page is 8.5 x 72 = 612 wide
// and 14 x 72 = 1008 high. A value that is no number and an empty value count as missing.
TEST_F(LabelSheets, APageWithoutItsLengthsIsLetterSize)
{
    const struct
    {
        const char *Page;   // the page lines of Setup
        const char *Points; // width x height
    } cases[] = {
        {"", "612x792"},
        {"PageHeight=14", "612x1008"},
        {"PageWidth=7", "504x792"},
        {"PageWidth=wide\nPageHeight=", "612x792"},
    };
    for (const auto &c : cases) {
        WriteSheet(
            QStringLiteral("Case.lbl"),
            QStringLiteral("[Setup]\nName=Case\n%1\n[Items]\nA;1;1;;;0;0;0;0;0;0;1\n").arg(QLatin1String(c.Page)));
        const std::vector<TLabelSheetStock> stocks =
            ReadLabelStocks(TIniFile(LabelSheetsFolder() + QStringLiteral("/Case.lbl")));
        // Stops the test here, because front() below needs a stock.
        ASSERT_EQ(stocks.size(), 1u) << c.Page;
        const TLabelInfo points = LabelStockInPoints(stocks.front().Info);
        EXPECT_EQ(QStringLiteral("%1x%2").arg(points.PageWidth).arg(points.PageHeight), QLatin1String(c.Points))
            << c.Page;
    }
}

// Covers the way from sheet files to the combo, the stock list and the captions, and what happens
// to the stock list when another sheet is chosen.
TEST_F(LabelSheets, SheetsAreListedAndTheirStocksShown)
{
    WriteSheet(QStringLiteral("Letter.lbl"), QLatin1String(kLetterSheet));
    WriteSheet(QStringLiteral("Metric.lbl"),
               QStringLiteral("[Setup]\nName=A4 metric\nMeasurementUnit=mm\n"
                              "PageHeight=297\nPageWidth=210\n[Items]\n"
                              "L7160;63.5;38.1;Address;Post;15.1;15.1;7.2;7.2;2.5;0;3\n"));
    // Has a valid stock but no Name in its Setup section, so it must stay out of the combo; the
    // count of 2 below depends on that.
    WriteSheet(QStringLiteral("Nameless.lbl"), QStringLiteral("[Setup]\n[Items]\nX;1;1;;;0;0;0;0;0;0;1\n"));
    Page(QStringLiteral("<COMBOBOX NAME=\"cbSheets\" ONCHANGE=SheetChanged/><LISTBOX NAME=\"lbLabels\"/>"
                        "<LABEL NAME=\"lblWidth\"/><LABEL NAME=\"lblHeight\"/><LABEL NAME=\"lblDescription\"/>"
                        "<LABEL NAME=\"lblUse\"/><MEMO NAME=\"mmLog\"/>"),
         QStringLiteral("[SheetChanged]\nmmLog.Lines.Add('' + lbLabels.ItemCount);\n"));
    // Fills the combo with the sheet names and the list with the stocks of the first sheet, and
    // selects the first entry of both.
    Eval(QStringLiteral("SetupPredefinedLabels(cbSheets, lbLabels)"));
    auto *sheets = Control<QComboBox>("cbSheets");
    auto *stocks = Control<QListWidget>("lbLabels");
    ASSERT_EQ(sheets->count(), 2);
    EXPECT_EQ(sheets->itemText(1), QLatin1String("A4 metric"));
    EXPECT_EQ(sheets->currentIndex(), 0);
    // The heading line that starts with a semicolon and the blank line between the stocks are not
    // counted.
    ASSERT_EQ(stocks->count(), 2);
    EXPECT_EQ(stocks->currentRow(), 0);
    // The captions show the numbers in the sheet's own unit, 2.625 and not 189, so the list has to
    // keep the stocks unconverted.
    const char *populate = "PopulatePredefinedLabels(lbLabels, lblWidth, lblHeight, lblDescription, lblUse); "
                           "[lblWidth.Caption, lblHeight.Caption, lblDescription.Caption, lblUse.Caption].join('|')";
    EXPECT_EQ(Eval(QLatin1String(populate)),
              QLatin1String("Width: 2.625|Height: 1|Description: Address labels|Intended Use: Mailing"));

    // The sheet's stocks show, in millimetres as the sheet writes them,
    // before the combo's own event runs: its script sees the new list.
    sheets->setCurrentIndex(1);
    EXPECT_EQ(Control<QPlainTextEdit>("mmLog")->toPlainText(), QLatin1String("1"));
    ASSERT_EQ(stocks->count(), 1);
    EXPECT_EQ(stocks->item(0)->text(), QLatin1String("L7160"));
    EXPECT_EQ(Eval(QLatin1String(populate)),
              QLatin1String("Width: 63.5|Height: 38.1|Description: Address|Intended Use: Post"));
    // With no row selected the captions are left as they were, so the width of the last stock
    // still shows. The call also passes only the first caption, which shows that the others may be
    // omitted.
    stocks->setCurrentRow(-1);
    EXPECT_EQ(Eval(QStringLiteral("PopulatePredefinedLabels(lbLabels, lblWidth); lblWidth.Caption")),
              QLatin1String("Width: 63.5"));
}

// The painter draws on a recording device, so label positions can be compared exactly in points
// instead of being searched for in pixels.
TEST_F(LabelSheets, ThePictureDrawsEachColumnsLabelsWhileTheyFit)
{
    TRecordingDevice device(QSize(300, 390));
    QPainter painter(&device);
    PaintLabelSheet(painter, LetterStockInPoints(), QSize(300, 390));
    painter.end();
    QList<QRectF> labels;
    for (const QRectF &rect : device.Engine.Rects)
        if (rect.size() == QSizeF(189, 72))
            labels << rect;
    // Three columns of ten rows: the rows start at 36 and take 72 each, so the tenth ends at 36 +
    // 720 = 756, exactly the page height of 792 less the bottom margin of 36.
    ASSERT_EQ(labels.size(), 30);
    // The labels are drawn column by column, hence the index column * 10 + row. Columns are 189 +
    // 9 = 198 apart; rows are 72 apart because the vertical gap is 0.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(labels[column * 10 + row].topLeft(), QPointF(14 + column * 198, 36 + row * 72))
                << column << "," << row;

    // Rows that do not move down (a gap that takes back the label's height)
    // are one row, not an endless one.
    TLabelInfo overlapping = LetterStockInPoints();
    // The step from row to row becomes 72 - 72 = 0, so a loop that only waited for the bottom of
    // the page would not end. One row in each of three columns gives the 3 expected below.
    overlapping.VerticalGap = -72;
    TRecordingDevice again(QSize(300, 390));
    QPainter repainter(&again);
    PaintLabelSheet(repainter, overlapping, QSize(300, 390));
    repainter.end();
    EXPECT_EQ(std::count_if(again.Engine.Rects.begin(), again.Engine.Rects.end(),
                            [](const QRectF &rect) { return rect.size() == QSizeF(189, 72); }),
              3);
}

// Reads the pixmap a script leaves in the image control, first for a stock chosen from the list
// and then for one typed into the fields.
TEST_F(LabelSheets, ThePictureIsPaintedAtTheControlsSize)
{
    WriteSheet(QStringLiteral("Letter.lbl"), QLatin1String(kLetterSheet));
    Page(QStringLiteral("<COMBOBOX NAME=\"cbSheets\"/><LISTBOX NAME=\"lbLabels\"/>"
                        "<IMAGE NAME=\"imgSheet\" WIDTH=300 HEIGHT=390/>"
                        "<MEASUREMENT NAME=\"edWidth\"/><MEASUREMENT NAME=\"edHeight\"/><MEASUREMENT NAME=\"edVGap\"/>"
                        "<MEASUREMENT NAME=\"edHGap\"/><SPINNER NAME=\"seColumns\"/><MEASUREMENT NAME=\"edPageWidth\"/>"
                        "<MEASUREMENT NAME=\"edPageHeight\"/><MEASUREMENT NAME=\"edTop\"/>"
                        "<MEASUREMENT NAME=\"edBottom\"/><MEASUREMENT NAME=\"edLeft\"/><MEASUREMENT NAME=\"edRight\"/>"
                        "<EDITBOX NAME=\"edPlain\"/>"));
    Eval(QStringLiteral("SetupPredefinedLabels(cbSheets, lbLabels); PreviewLabelImageSimple(imgSheet, lbLabels)"));
    auto *picture = Control<QLabel>("imgSheet");
    QImage image = picture->pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(300, 390));
    // Taller than wide: scaled to the width, centred down the picture, and
    // clear around the page; inside a label it is white.
    EXPECT_EQ(qAlpha(image.pixel(150, 0)), 0);
    // The scale is 300 / 612, which makes the page about 388.2 pixels high in a picture of 390.
    // Just under one pixel stays free at the top, so row 0 is clear and row 1 is painted.
    EXPECT_EQ(qAlpha(image.pixel(150, 1)), 255);
    // Pixel 49, 35 lies near 100, 70 in points, inside the first label, which spans 14 to 203
    // across and 36 to 108 down.
    EXPECT_EQ(image.pixelColor(49, 35), QColor(Qt::white));

    // Page fields of 100000 points and labels of one: the picture stays
    // the control's size.
    const struct
    {
        const char *Name;
        int Points;
    } fields[] = {{"edWidth", 1},           {"edHeight", 1}, {"edVGap", 0},   {"edHGap", 0}, {"edPageWidth", 100000},
                  {"edPageHeight", 100000}, {"edTop", 0},    {"edBottom", 0}, {"edLeft", 0}, {"edRight", 0}};
    for (const auto &field : fields)
        Control<TVTPropertyMeasurement>(field.Name)->SetValue(field.Points);
    Control<QSpinBox>("seColumns")->setValue(100000);
    // The earlier pixmap already has the expected size, so without clearing it the size check
    // would pass even if nothing were painted.
    picture->clear();
    Eval(QStringLiteral("PreviewLabelImage(imgSheet, edWidth, edHeight, edVGap, edHGap, seColumns, edPageWidth, "
                        "edPageHeight, edTop, edBottom, edLeft, edRight)"));
    EXPECT_EQ(picture->pixmap().size(), QSize(300, 390));

    // A field that cannot be read leaves the rest of the stock empty: a
    // bare page without labels.
    Eval(QStringLiteral("PreviewLabelImage(imgSheet, edWidth, edHeight, edPlain, edHGap, seColumns, edPageWidth, "
                        "edPageHeight, edTop, edBottom, edLeft, edRight)"));
    // edPlain stands in the place of the vertical gap, which comes before the page lengths, so
    // these stay empty too and even the middle of the picture is clear.
    image = picture->pixmap().toImage();
    EXPECT_EQ(image.size(), QSize(300, 390));
    EXPECT_EQ(qAlpha(image.pixel(150, 150)), 0);
}

// Plain text is quoted and each query field is left bare, joined with " & ". Quotes and # are
// doubled, "query." without a name after it stays text, and the prefix matches in any case. A lone
// line feed counts as a full line break, and a break at the very end is written without a trailing
// " & ".
TEST(LabelText, BecomesAnExpression)
{
    const struct
    {
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"Dear query.first_name\r\nWelcome", "\"Dear \" & query.first_name & Chr(13) & Chr(10) & \r\n\"Welcome\""},
        {"See query. here", "\"See query. here\""},
        {"query.a and Query.City_2", "\"query.a and \" & Query.City_2"},
        {"Say \"hi\" #1", "\"Say \"\"hi\"\" ##1\""},
        {"", ""},
        {"query.city", "query.city"},
        {"A\r\n\r\nB", "\"A\" & Chr(13) & Chr(10) & \r\nChr(13) & Chr(10) & \r\n\"B\""},
        {"\r\nA\r\n", "Chr(13) & Chr(10) & \r\n\"A\" & Chr(13) & Chr(10)\r\n"},
        {"A\nB", "\"A\" & Chr(13) & Chr(10) & \r\n\"B\""},
        {"query.first query.last", "query.first & \" \" & query.last"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LabelTextToExpression(QLatin1String(c.Text)), QLatin1String(c.Expected)) << c.Text;
}

namespace {

// The label wizard's last page: the sheet and its stocks, or length fields,
// the fields dual list, the query and the label text; the reports it makes
// come from a stand-in of the designer's slots.
class LabelReports : public LabelSheets
{
protected:
    // The order matters: the shipped schema brings its own sheets, the base SetUp then empties the
    // folder, and only after that is the test's sheet written.
    void SetUp() override
    {
        // The shipped data first: its own sheets make way for the test's.
        test::LoadShippedSchema();
        LabelSheets::SetUp();
        WriteSheet(QStringLiteral("Letter.lbl"), QLatin1String(kLetterSheet));
        Page(QStringLiteral("<COMBOBOX NAME=\"cbSheets\"/><LISTBOX NAME=\"lbLabels\"/>"
                            "<MEMO NAME=\"meQuery\"/><MEMO NAME=\"meText\"/>"
                            "<MEASUREMENT NAME=\"edWidth\"/><MEASUREMENT NAME=\"edHeight\"/>"
                            "<MEASUREMENT NAME=\"edVGap\"/><MEASUREMENT NAME=\"edHGap\"/><SPINNER NAME=\"seColumns\"/>"
                            "<MEASUREMENT NAME=\"edPageWidth\"/><MEASUREMENT NAME=\"edPageHeight\"/>"
                            "<MEASUREMENT NAME=\"edTop\"/><MEASUREMENT NAME=\"edBottom\"/>"
                            "<MEASUREMENT NAME=\"edLeft\"/><MEASUREMENT NAME=\"edRight\"/>"));
        Fields = new TfrmDualList(Form.get());
        Fields->setObjectName(QStringLiteral("dlFields"));
        // The list is made in code and not by the page's markup, so Page has not published it;
        // without this the scripts could not name dlFields.
        ASSERT_TRUE(Form->psWizard.Publish(Fields));
        AddField(true, "name");
        AddField(true, "city");
        AddField(false, "phone");
        Control<QPlainTextEdit>("meQuery")->setPlainText(QStringLiteral("<query/>"));
        Control<QPlainTextEdit>("meText")->setPlainText(QStringLiteral("query.name\nquery.city"));

        Owner = std::make_unique<TComponent>(nullptr);
        TSharedRegistry &registry = SharedRegistry();
        // Takes the place of the designer's slot that opens a report window. Created tells a newly
        // made report from a reused one, and Made keeps the latest for inspection.
        registry.OnCreateReportWindow = [this](TXMLDocument *, const QString &, QWidget *) {
            ++Created;
            Made = new TQVReport(Owner.get());
            Made->resize(900, 500);
            return Made;
        };
        registry.OnAttachReportToDesigner = [this](TQVReport *) { ++Attached; };
    }
    // The hooks capture this fixture, so they are cleared before it goes away. WizardRerunReport
    // may point to a report that Owner holds, so it is reset before Owner is.
    void TearDown() override
    {
        TSharedRegistry &registry = SharedRegistry();
        registry.OnCreateReportWindow = nullptr;
        registry.OnAttachReportToDesigner = nullptr;
        registry.WizardRerunReport = nullptr;
        Owner.reset();
        LabelSheets::TearDown();
    }

    void AddField(bool selected, const char *name)
    {
        // The field's element travels with the list item, as the created report takes its fields
        // from the dual list. The index returned by the add call finds the item just added.
        TScriptElement *field = NewScriptElement(rkField, Form.get());
        ASSERT_TRUE(field);
        SetElementAttribute(field->Element(), QStringLiteral("name"), QLatin1String(name));
        QListWidget *list = selected ? static_cast<QListWidget *>(Fields->lbSelected) : Fields->lbAvailable;
        SetItemElement(list->item(selected ? Fields->AddSelectedItem(QLatin1String(name))
                                           : Fields->AddAvailableItem(QLatin1String(name))),
                       field);
    }
    static QString Attribute(const TQVReport *report, const char *name)
    {
        return OwnAttributeValue(report->Element(), QLatin1String(name));
    }
    // Keeps the report's own order, so joining the names checks order and duplicates as well as
    // presence.
    static QStringList FieldNames(const TQVReport *report)
    {
        QStringList names;
        for (int i = 0; i < report->ReportElementCount(rkField); ++i)
            names << OwnAttributeValue(report->GetReportElement(rkField, i), QStringLiteral("name"));
        return names;
    }
    // The stock of the length fields, in points.
    void TypeStock(int bottom, int verticalGap)
    {
        // The values are set directly in points, so the tests' sums involve no unit conversion or
        // rounding.
        const std::pair<const char *, int> lengths[] = {
            {"edWidth", 180},      {"edHeight", 60}, {"edVGap", verticalGap}, {"edHGap", 12}, {"edPageWidth", 595},
            {"edPageHeight", 842}, {"edTop", 20},    {"edBottom", bottom},    {"edLeft", 10}, {"edRight", 10}};
        for (const auto &[name, points] : lengths)
            Control<TVTPropertyMeasurement>(name)->SetValue(points);
        Control<QSpinBox>("seColumns")->setValue(3);
    }

    TfrmDualList *Fields = nullptr;
    // Owns the reports made by the hook, including those of earlier loop passes, until TearDown.
    std::unique_ptr<TComponent> Owner;
    TQVReport *Made = nullptr;
    int Created = 0;
    int Attached = 0;
};

const char *const kCreateSimple = "CreateReportLabelsSimple(dlFields, meQuery, meText, lbLabels)";
// The vertical gap comes before the horizontal one, the reverse of their order in a sheet's stock
// line.
const char *const kCreateFromFields =
    "CreateReportLabels(dlFields, meQuery, meText, edWidth, edHeight, edVGap, edHGap, seColumns, edPageWidth, "
    "edPageHeight, edTop, edBottom, edLeft, edRight)";

} // namespace

// Follows one stock through the whole report: page and column attributes, bands, the single text
// field, wizard settings, fields, query and undo list.
TEST_F(LabelReports, TheLetterSheetGivesThreeColumnsOfOneLabelField)
{
    Eval(QStringLiteral("SetupPredefinedLabels(cbSheets, lbLabels)"));
    EXPECT_EQ(Eval(QLatin1String(kCreateSimple)), QLatin1String("true"));
    ASSERT_EQ(Created, 1);
    TQVReport *report = Made;
    EXPECT_EQ(Attached, 1);
    EXPECT_FALSE(report->isHidden());

    const std::pair<const char *, const char *> page[] = {
        {"pageWidth", "612"},  {"pageHeight", "792"},  {"orientation", "Portrait"},
        {"topMargin", "36"},   {"bottomMargin", "36"}, {"leftMargin", "14"},
        {"rightMargin", "14"}, {"columnCount", "3"},   {"columnSpacing", "9"}};
    for (const auto &[name, value] : page)
        EXPECT_EQ(Attribute(report, name), QLatin1String(value)) << name;
    // The columns share the width between the margins, less the spacing.
    EXPECT_EQ(Attribute(report, "columnWidth"), QString::number((612 - 14 - 14 - 2 * 9) / 3));

    TReportBand *detail = report->GetStandardBand(sbDetail);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->BandHeight(), 72);
    // The detail band must not grow with long text, since a taller band would push the labels
    // below it off the sheet's grid.
    const TXMLAttribute *stretch = FindElementAttribute(QStringLiteral("isStretchWithOverflow"), detail->Element());
    ASSERT_TRUE(stretch);
    EXPECT_EQ(stretch->Value, QLatin1String("false"));
    // Any other band with a height would take space on the page and shift the labels, so all but
    // the detail band must be 0 high.
    for (int i = 0; i < report->BandCount(); ++i)
        EXPECT_EQ(report->GetBand(i)->BandHeight(), report->GetBand(i) == detail ? 72 : 0) << i;
    const std::vector<TReportComponent *> elements = detail->Elements();
    ASSERT_EQ(elements.size(), 1u);
    TReportComponent *label = elements.front();
    EXPECT_TRUE(dynamic_cast<const TReportTextField *>(label));
    EXPECT_EQ(QRect(label->Left(), label->Top(), label->Width(), label->Height()), QRect(0, 0, 189, 72));
    const TXMLElement *expression = FindElementByName(QStringLiteral("textFieldExpression"), label->Element());
    ASSERT_TRUE(expression);
    // The two lines typed into meText pass through the same conversion that the LabelText cases
    // check.
    EXPECT_EQ(expression->Text, QStringLiteral("query.name & Chr(13) & Chr(10) & \r\nquery.city"));

    EXPECT_TRUE(report->WizardSettings.Generated);
    EXPECT_EQ(report->WizardSettings.Kind, QLatin1String("Label"));
    // Fields left unselected are remembered apart, yet the report still declares them, after the
    // selected ones.
    EXPECT_EQ(report->WizardSettings.OtherFields, QStringList{QStringLiteral("phone")});
    EXPECT_EQ(FieldNames(report).join(QLatin1Char(',')), QLatin1String("name,city,phone"));
    EXPECT_EQ(report->QueryXml(), QLatin1String("<query/>"));
    EXPECT_EQ(report->FileName(), QString(UntitledReportName));
    ASSERT_EQ(report->UndoCount(), 1);
    EXPECT_TRUE(report->UndoList().first().contains(QLatin1String("Generated Report")));
}

// The detail band holds the label and the gap below it, 60 + 10 = 70, so the last row needs 10
// points more than the sheet leaves. They come out of the bottom margin: 36 - 10 = 26. With 5 - 10
// the margin stops at 0.
TEST_F(LabelReports, TheBottomMarginMakesRoomForTheLastRowsGap)
{
    const struct
    {
        int Bottom, VerticalGap;
        const char *Margin;
    } cases[] = {{36, 10, "26"}, {5, 10, "0"}, {20, 0, "20"}};
    for (const auto &c : cases) {
        // Counts afresh for each case, so the check below shows that this pass made its own report
        // and Made is not the previous one.
        Created = 0;
        TypeStock(c.Bottom, c.VerticalGap);
        EXPECT_EQ(Eval(QLatin1String(kCreateFromFields)), QLatin1String("true"));
        ASSERT_EQ(Created, 1);
        EXPECT_EQ(Attribute(Made, "bottomMargin"), QLatin1String(c.Margin)) << c.Bottom << "/" << c.VerticalGap;
        EXPECT_EQ(Attribute(Made, "columnSpacing"), QLatin1String("12"));
        EXPECT_EQ(Made->GetStandardBand(sbDetail)->BandHeight(), 60 + c.VerticalGap);
    }
}

// With WizardRerunReport set, the wizard fills that report again and asks for no new window. The
// old content has to go first, or the fields and the label would appear twice.
TEST_F(LabelReports, ARerunRebuildsTheReportUnderItsOwnName)
{
    Eval(QStringLiteral("SetupPredefinedLabels(cbSheets, lbLabels)"));
    Eval(QLatin1String(kCreateSimple));
    ASSERT_EQ(Created, 1);
    TQVReport *report = Made;
    report->SetFileName(QStringLiteral("/reports/Labels.qvr"));
    // This alone turns the next script call into a rerun; TearDown resets it so that later tests
    // create reports again.
    SharedRegistry().WizardRerunReport = report;

    // The second stock of the sheet: 4 x 2 inches in two columns.
    Control<QListWidget>("lbLabels")->setCurrentRow(1);
    EXPECT_EQ(Eval(QLatin1String(kCreateSimple)), QLatin1String("true"));
    // Still 1 from the first call, so the hook was not used again.
    EXPECT_EQ(Created, 1);
    EXPECT_EQ(report->FileName(), QLatin1String("/reports/Labels.qvr"));
    EXPECT_EQ(Attribute(report, "columnCount"), QLatin1String("2"));
    EXPECT_EQ(FieldNames(report).join(QLatin1Char(',')), QLatin1String("name,city,phone"));
    const std::vector<TReportComponent *> elements = report->GetStandardBand(sbDetail)->Elements();
    ASSERT_EQ(elements.size(), 1u);
    // The size comes from the newly chosen stock: 4 x 72 = 288 and 2 x 72 = 144.
    EXPECT_EQ(QSize(elements.front()->Width(), elements.front()->Height()), QSize(288, 144));
    // The rerun leaves a single undo entry and does not add a second one.
    EXPECT_EQ(report->UndoCount(), 1);
}

// SetupPredefinedLabels is not called here, so lbLabels has no stock to offer and the script gets
// false.
TEST_F(LabelReports, NoStockMakesNoReport)
{
    // An empty label list: nothing chosen, nothing made.
    EXPECT_EQ(Eval(QLatin1String(kCreateSimple)), QLatin1String("false"));
    EXPECT_EQ(Created, 0);
    // Without the fields dual list the call ends silently.
    Eval(QStringLiteral("CreateReportLabelsSimple(meQuery, meQuery, meText, lbLabels)"));
    // A memo was passed where the dual list belongs. Eval also checks that this raises no script
    // error.
    EXPECT_EQ(Created, 0);
}
