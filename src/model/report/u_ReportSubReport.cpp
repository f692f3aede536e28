// The sub-report element's nested report: loading, zoom, following the
// element, and the darkened preview.

#include "u_CSSReader.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_ReportReader.h"

#include <QEvent>
#include <QFileInfo>
#include <QPainter>

namespace qv {

namespace {

// The platform bitmap library's lightness step: every channel moves toward
// black by amount / 255 of itself.
void Darken(QImage &image, int amount)
{
    // The pixels are changed in place through a QRgb pointer, so the image must hold 32 bits per
    // pixel, as the premultiplied ARGB preview does.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // Integer division rounds the step down: with an amount of 14, 255 becomes 241, while
            // 10 stays 10 because 140 / 255 is 0.
            auto channel = [amount](int value) { return value - value * amount / 255; };
            line[x] = qRgba(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)), qAlpha(pixel));
        }
    }
}

} // namespace

TReportSubReport::~TReportSubReport()
{
    // The nested report is made with a null owner, so it has to be deleted here. If none was ever
    // made, deleting null does nothing.
    delete m_nested.data();
}

TQVReport *TReportSubReport::NestedReport() const
{
    // Made on first use, even from const callers such as PreviewImage. It becomes a sibling of
    // this element, not a child, so Left() and Top() can be passed on unchanged.
    if (!m_nested) {
        m_nested = new TQVReport(nullptr);
        m_nested->SetVisible(false);
        m_nested->SetParent(parentWidget());
        m_nested->HideFrame();
        // LoadSubReport checks this flag on its owner, so sub-reports inside the nested report are
        // not read in turn.
        m_nested->SetLoadSubReports(false);
        m_nested->SetBounds(Left(), Top(), Width(), Height());
        if (m_zoom != 1)
            m_nested->SetZoom(m_zoom);
    }
    return m_nested;
}

void TReportSubReport::LoadSubReport(const QString &name, bool force)
{
    QString fileName = name;
    if (fileName.isEmpty()) {
        const TXMLElement *expression = FindElementByName(QStringLiteral("subreportExpression"), Element());
        fileName = RemoveQuoteChars(expression ? expression->Text : QString());
    }
    const auto *master = dynamic_cast<const TQVReport *>(Owner());
    // The name stays as given when the lookup beside the master report finds nothing.
    if (master)
        if (const QString found = FindFileNamedByReport(master, fileName); !found.isEmpty())
            fileName = found;
    const bool exists = !fileName.isEmpty() && QFileInfo(fileName).isFile();
    const bool changed = fileName != m_loadedFileName;
    // Force reads even an unchanged or absent file, but nothing is read without a master report
    // that allows sub-reports.
    const bool read = (force || (exists && changed)) && master && master->LoadSubReports();
    if (read || changed || !exists)
        m_loadedFileName = fileName;
    // A report not made yet is empty already: only reading needs it.
    if (!read && !m_nested) {
        update();
        return;
    }
    TQVReport *nested = NestedReport();
    const int zoom = nested->Zoom();
    // Reading and resetting run at zoom 1; the zoom noted above is put back afterwards.
    nested->SetZoom(1);
    if (read) {
        ResetReport(nested);
        // A failed read is followed by a second reset, so that no half-read content stays.
        if (!ReadReportFileInto(nested, fileName))
            ResetReport(nested);
    } else if (changed || !exists) {
        // The same file stays as it was read; another name empties the report.
        ResetReport(nested);
    }
    nested->SetZoom(zoom);
    nested->SetVisible(false);
    update();
}

void TReportSubReport::SetZoom(int factor)
{
    // Kept even while there is no nested report, because NestedReport applies it on creation.
    m_zoom = factor;
    if (m_nested)
        m_nested->SetZoom(factor);
}

void TReportSubReport::SetBounds(int left, int top, int width, int height)
{
    TReportComponent::SetBounds(left, top, width, height);
    if (m_nested)
        m_nested->SetBounds(left, top, width, height);
}

void TReportSubReport::changeEvent(QEvent *event)
{
    TReportComponent::changeEvent(event);
    // As a sibling, the nested report does not move along when this element gets a new parent, so
    // it is moved here.
    if (event->type() == QEvent::ParentChange && m_nested && m_nested->parentWidget() != parentWidget())
        m_nested->SetParent(parentWidget());
}

QImage TReportSubReport::PreviewImage() const
{
    QImage preview(size(), QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::white);
    TQVReport *nested = NestedReport();
    nested->FitPreviewPage();
    try {
        nested->render(&preview);
    } catch (const std::exception &) {
        // The picture stays as it was.
    }
    // Darkening comes before the two-pixel border is drawn over the picture.
    Darken(preview, 14);
    QPainter painter(&preview);
    const int w = width();
    const int h = height();
    for (const QRect &edge : {QRect(0, 0, w, 2), QRect(0, h - 2, w, 2), QRect(0, 0, 2, h), QRect(w - 2, 0, 2, h)})
        painter.fillRect(edge, Qt::black);
    return preview;
}

void TReportSubReport::paintEvent(QPaintEvent *event)
{
    TReportComponent::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(0, 0, PreviewImage());
}

} // namespace qv
