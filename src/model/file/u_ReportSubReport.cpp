// The sub-report element's nested report: loading, zoom, and the darkened
// picture the element shows of it.

#include "u_CSSReader.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportReader.h"

#include <QFileInfo>
#include <QPainter>

namespace qv {

namespace {

// The platform bitmap library's lightness step -14, by which a sub-report's
// picture is darkened: every channel moves toward black by 14 / 255 of
// itself.
constexpr int DarkenStep = 14;

int Darkened(int channel)
{
    return channel - channel * DarkenStep / 255;
}

void Darken(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qRgba(Darkened(qRed(pixel)), Darkened(qGreen(pixel)), Darkened(qBlue(pixel)), qAlpha(pixel));
        }
    }
}

} // namespace

TReportSubReport::~TReportSubReport()
{
    // Failures while the nested report goes are of no concern to the master.
    try {
        m_nested.reset();
    } catch (...) {
    }
}

TQVReport *TReportSubReport::NestedReport() const
{
    if (!m_nested) {
        // Made without a parent: no widget of it ever enters the window.
        m_nested = std::make_unique<TQVReport>(nullptr);
        m_nested->SetVisible(false);
        m_nested->HideFrame();
        m_nested->SetLoadSubReports(false);
        m_nested->SetBounds(0, 0, Width(), Height());
        if (m_zoom != 1)
            m_nested->SetZoom(m_zoom);
    }
    return m_nested.get();
}

void TReportSubReport::LoadSubReport(const QString &name, bool force)
{
    QString fileName = name;
    if (fileName.isEmpty()) {
        const TXMLElement *expression = FindElementByName(QStringLiteral("subreportExpression"), Element());
        fileName = RemoveQuoteChars(expression ? expression->Text : QString());
    }
    const auto *master = dynamic_cast<const TQVReport *>(Owner());
    if (master)
        if (const QString found = FindFileNamedByReport(master, fileName); !found.isEmpty())
            fileName = found;
    const bool exists = !fileName.isEmpty() && QFileInfo(fileName).isFile();
    const bool changed = fileName != m_loadedFileName;
    const bool read = (force || (exists && changed)) && master && master->LoadSubReports();
    if (read || changed || !exists)
        m_loadedFileName = fileName;
    // A report not made yet is empty already: only reading needs it.
    if (!read && !m_nested) {
        if (changed)
            PictureChanged();
        return;
    }
    TQVReport *nested = NestedReport();
    const int zoom = nested->Zoom();
    nested->SetZoom(1);
    if (read) {
        ResetReport(nested);
        if (!ReadReportFileInto(nested, fileName))
            ResetReport(nested);
    } else if (changed || !exists) {
        // The same file stays as it was read; another name empties the report.
        ResetReport(nested);
    }
    nested->SetZoom(zoom);
    PictureChanged();
}

void TReportSubReport::SetZoom(int factor)
{
    m_zoom = factor;
    if (m_nested)
        m_nested->SetZoom(factor);
    PictureChanged();
}

void TReportSubReport::SetBounds(int left, int top, int width, int height)
{
    TReportComponent::SetBounds(left, top, width, height);
    if (m_nested)
        m_nested->SetBounds(0, 0, width, height);
}

void TReportSubReport::resizeEvent(QResizeEvent *event)
{
    TReportComponent::resizeEvent(event);
    PictureChanged();
}

void TReportSubReport::PictureChanged()
{
    m_picture = QImage();
    update();
}

const QImage &TReportSubReport::NestedPicture() const
{
    if (!m_picture.isNull() && m_picture.size() == size())
        return m_picture;
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    try {
        // The bands top to bottom with their splitters, as the nested report
        // lays them out on its page; nothing of its frame.
        m_nested->FitPreviewPage();
        int top = 0;
        for (int i = 0; i < m_nested->BandCount() && top < picture.height(); ++i) {
            TReportBand *band = m_nested->GetBand(i);
            const int content = band->BandHeight() * m_nested->Zoom();
            band->render(&painter, QPoint(0, top), QRegion(0, 0, band->width(), content));
            TSplitterPanel *splitter = band->Splitter();
            splitter->render(&painter, QPoint(0, top + content));
            top += content + splitter->height();
        }
    } catch (const std::exception &) {
        // The picture keeps what was drawn before the failure.
    }
    painter.end();
    Darken(picture);
    m_picture = picture;
    return m_picture;
}

void TReportSubReport::PaintPicture(QPainter &painter) const
{
    // Without a nested report the page is empty.
    if (m_nested)
        painter.drawImage(0, 0, NestedPicture());
    else
        painter.fillRect(rect(), QColor(Darkened(255), Darkened(255), Darkened(255)));
    const int w = width();
    const int h = height();
    for (const QRect &edge : {QRect(0, 0, w, 2), QRect(0, h - 2, w, 2), QRect(0, 0, 2, h), QRect(w - 2, 0, 2, h)})
        painter.fillRect(edge, Qt::black);
}

QImage TReportSubReport::PreviewImage() const
{
    QImage picture(size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    PaintPicture(painter);
    return picture;
}

void TReportSubReport::paintEvent(QPaintEvent *)
{
    // The picture covers the whole element.
    QPainter painter(this);
    PaintPicture(painter);
}

} // namespace qv
