#pragma once
// What a user does in the chart wizard's window, shared by the tests that
// run it on a report's chart.

#include "FormWizardTemplate.h"
#include "u_GraphSeries.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

namespace qv::test {

// The sub-type buttons of the chosen chart type, in their order.
inline QList<TChartSpeedButton *> SubTypeButtons(TfrmWizardTemplate &wizard)
{
    return wizard.FindWizardControl(QStringLiteral("pnlSubTypes"))->findChildren<TChartSpeedButton *>();
}

inline void ClickWizardButton(TfrmWizardTemplate &wizard, const char *name)
{
    QTest::mouseClick(qobject_cast<QAbstractButton *>(wizard.FindWizardControl(QLatin1String(name))), Qt::LeftButton);
}

// The preview once the server's picture arrived; null after ten seconds
// without one.
inline QImage WaitForChartPreview(TfrmWizardTemplate &wizard)
{
    auto *picture = qobject_cast<QLabel *>(wizard.FindWizardControl(QStringLiteral("imgPreview")));
    QElapsedTimer clock;
    clock.start();
    while (picture->pixmap().isNull() && clock.elapsed() < 10000)
        QTest::qWait(20);
    return picture->pixmap().toImage();
}

} // namespace qv::test
