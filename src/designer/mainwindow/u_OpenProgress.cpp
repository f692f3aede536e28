#include "u_OpenProgress.h"

#include "OKDialog.h"
#include "u_Localization.h"
#include "u_ReportReader.h"
#include "u_Text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace qv {

namespace {

// The box has no Cancel: neither Escape nor its close box ends it before
// the open does.
class TReadingBox : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;

    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// How often the count on the box changes, in milliseconds.
constexpr qint64 kRefreshEvery = 50;

} // namespace

std::chrono::milliseconds &TOpenProgress::ShowAfter()
{
    static std::chrono::milliseconds delay(500);
    return delay;
}

TOpenProgress::TOpenProgress(QWidget *owner) : m_owner(owner)
{
    m_started.start();
    SetElementReadProgress([this](int count) { ElementsRead(count); });
}

TOpenProgress::~TOpenProgress()
{
    SetElementReadProgress({});
}

void TOpenProgress::ElementsRead(int count)
{
    const qint64 now = m_started.elapsed();
    if (now < ShowAfter().count() || (m_box && now - m_lastShown < kRefreshEvery))
        return;
    m_lastShown = now;
    if (!m_box) {
        m_box = std::make_unique<TReadingBox>(m_owner ? m_owner->window() : nullptr);
        m_box->setObjectName(QStringLiteral("OpenProgress"));
        m_box->setCancelButton(nullptr);
        m_box->setRange(0, 0);
        m_box->setWindowModality(Qt::ApplicationModal);
        m_box->setWindowTitle(ApplicationTitle());
    }
    m_box->setLabelText(TranslateText(QStringLiteral("Reading report...")) + QLatin1Char('\n') +
                        FormatText(TranslateText(QStringLiteral("%s elements read")), {QString::number(count)}));
    if (!m_box->isVisible()) {
        // Wide enough for its title, high enough for both lines and the bar.
        const QSize size = m_box->sizeHint();
        m_box->resize(std::max(size.width(), 360), size.height() + m_box->fontMetrics().height());
        m_box->show();
    }
    // The window repaints; the box, modal, keeps every other input from it.
    QCoreApplication::processEvents();
}

} // namespace qv
