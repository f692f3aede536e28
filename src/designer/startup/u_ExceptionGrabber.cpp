#include "u_ExceptionGrabber.h"

#include "OKDialog.h"
#include "u_Exception.h"
#include "u_ExceptionLog.h"
#include "u_Localization.h"

#include <QObject>
#include <QTimer>

namespace qv {

QString DescribeExceptionSender(const QObject *sender)
{
    if (!sender)
        return QStringLiteral("nil, unknown name");
    QString className = QString::fromLatin1(sender->metaObject()->className());
    if (className.startsWith(QLatin1String("qv::")))
        className = className.mid(4);
    if (qobject_cast<const QTimer *>(sender) && sender->objectName().isEmpty())
        return className + QStringLiteral(", main application thread");
    return className + QStringLiteral(", ") + sender->objectName();
}

QString ExceptionMessageText(const QObject *sender, const std::exception &error)
{
    return QStringLiteral("Object: ") + DescribeExceptionSender(sender) + QStringLiteral("\r\rException:") +
           ExceptionMessage(error) + QStringLiteral("\r\r") +
           TranslateText(QStringLiteral("See error log for stack trace"));
}

void ShowExceptionMessage(const QObject *sender, const std::exception &error)
{
    try {
        MessageDlg(ExceptionMessageText(sender, error), mtError, {mbOK}, ApplicationTitle());
    } catch (...) {
        // A message that cannot be shown must not raise again.
    }
}

TExceptionGrabber::TExceptionGrabber() : m_previous(SetExceptionHandler(ApplicationException)) {}

TExceptionGrabber::~TExceptionGrabber()
{
    SetExceptionHandler(std::move(m_previous));
}

void TExceptionGrabber::ApplicationException(QObject *sender, const std::exception &error)
{
    WriteExceptionLog(ExceptionLogFileName(), error);
    ShowExceptionMessage(sender, error);
}

} // namespace qv
