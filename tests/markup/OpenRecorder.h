#pragma once
// Receives what the desktop is asked to open, once installed as the handler
// of a URL scheme (QDesktopServices::setUrlHandler with the slot "open").

#include <QList>
#include <QObject>
#include <QUrl>

namespace qv::test {

class TOpenRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace qv::test
