#include "FormMain.h"
#include "Gpshape.h"
#include "QvTestMain.h"
#include "Ruler.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"
#include "u_ReportReader.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace qv;

namespace {

class DocumentWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(RegistryFilePath(HKEY_CURRENT_USER));
        QDir(test::HomeFolder()).removeRecursively();
        QDir().mkpath(test::HomeFolder());
        test::UseShippedData();
        ResetSettingsToDefaults();
        TRegistry registry(HKEY_CURRENT_USER);
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\"), true));
        registry.WriteBool(QStringLiteral("DidFirstRunWizard"), true);
        registry.CloseKey();
        test::TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return mrOk; });
        Window = CreateForm<TfrmQVReportBuilder>();
        Window->show();
    }

    void TearDown() override
    {
        test::TScopedResponder no([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window.reset();
        ResetSettingsToDefaults();
    }

    // Opens a report file into a new document window the way the file
    // commands do: read, build, attach.
    TQVReport *Open(const QString &fileName)
    {
        TXMLDocument document;
        if (!LoadReportDocument(document, fileName, false).Loaded)
            return nullptr;
        try {
            document.Activate();
        } catch (const std::exception &error) {
            LoadXmlWithoutDoctype(document, QString::fromUtf8(error.what()));
        }
        TQVReport *report = SharedRegistry().OnCreateReportWindow(&document, fileName, nullptr);
        if (report)
            SharedRegistry().OnAttachReportToDesigner(report);
        return report;
    }

    std::unique_ptr<TfrmQVReportBuilder> Window;
};

// The control's rectangle in the report's coordinates.
QRect RectIn(const QWidget *report, const QWidget *control)
{
    return QRect(control->mapTo(report, QPoint(0, 0)), control->size());
}

// The part of the control that shows: clipped by every parent up to the report.
QRect ShownRectIn(const QWidget *report, const QWidget *control)
{
    QRect shown = RectIn(report, control);
    for (const QWidget *parent = control->parentWidget(); parent && parent != report; parent = parent->parentWidget())
        shown &= RectIn(report, parent);
    return shown;
}

TEST_F(DocumentWindowsTest, AReportOfManyBandsLaysOutItsRulersCaptionsAndElementsBesideEachBand)
{
    Window->showNormal();
    Window->resize(1900, 1300);
    const QString fileName = test::FixturesFolder() + QStringLiteral("/reports/layout.qvr");
    TQVReport *report = Open(fileName);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->GroupCount(), 1);

    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        report->SetZoom(zoom);
        QApplication::processEvents();
        const QString artifact = QDir::currentPath() + QStringLiteral("/document-layout-zoom%1.png").arg(zoom);
        ASSERT_TRUE(Window->grab().save(artifact));

        // Only the bands that have a height show; the watermark has none.
        std::vector<TReportBand *> bands;
        for (int i = 0; i < report->BandCount(); ++i)
            if (report->GetBand(i)->BandHeight() > 0)
                bands.push_back(report->GetBand(i));
        ASSERT_EQ(bands.size(), 7u);

        const QRect ruler = ShownRectIn(report, report->HorizontalRuler());
        const QRect first = ShownRectIn(report, bands.front());
        EXPECT_LE(ruler.bottom(), first.top()) << "the horizontal ruler runs above the bands";
        EXPECT_EQ(ruler.left(), first.left()) << "the ruler's origin is the bands' left edge";
        EXPECT_GE(ruler.right(), first.right());

        int previousBottom = -1;
        for (TReportBand *band : bands) {
            SCOPED_TRACE(band->BandCaption().toStdString());
            const QRect area = RectIn(report, band);
            const QRect shown = ShownRectIn(report, band);
            EXPECT_EQ(shown, area) << "a band is not cut off";
            EXPECT_EQ(area.width(), (595 - 20 - 20) * zoom) << "a band is as wide as the page within its margins";
            EXPECT_GT(area.top(), previousBottom);
            previousBottom = area.bottom();

            // The band's own ruler and caption stand at its left, as high as it is.
            const QRect bandRuler = ShownRectIn(report, band->Ruler());
            EXPECT_NEAR(bandRuler.top(), area.top(), 1) << "the ruler column's bevel may push it down by one";
            EXPECT_EQ(bandRuler.height(), area.height() - 5 * zoom) << "the ruler stops at the splitter";
            EXPECT_LE(bandRuler.right(), area.left());
            EXPECT_GE(bandRuler.width(), 10);
            const QRect caption = ShownRectIn(report, band->CaptionShape());
            EXPECT_EQ(caption.top(), area.top());
            EXPECT_EQ(caption.height(), area.height());
            EXPECT_LT(caption.right(), bandRuler.left());
            EXPECT_GE(caption.left(), 0);

            for (TReportComponent *element : band->Elements()) {
                SCOPED_TRACE(element->Name().toStdString());
                // A line's control is wider and higher than the line by its pen.
                const int pen = dynamic_cast<TReportLine *>(element) ? element->OutlineWidth() : 0;
                EXPECT_TRUE(area.contains(RectIn(report, element).adjusted(0, 0, -pen, -pen)));
            }

            // The grey right of the page starts where the band ends.
            const QRect grey = ShownRectIn(report, report->SurfaceRightBevel());
            EXPECT_EQ(grey.left(), area.right() + 1);
        }
        // No scroll bar lies over the report: the window is large enough for all of it.
        EXPECT_FALSE(report->ScrollBox()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(report->ScrollBox()->verticalScrollBar()->isVisible());
    }
}

} // namespace
