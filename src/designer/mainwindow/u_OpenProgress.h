#pragma once
// What an open shows while it reads a large report: once it has run for
// half a second, a busy cursor and a modal box, "Reading report...", with
// the count of elements read so far. The window goes on repainting but
// takes no other input until the open is done, so nothing closes or edits a
// report that is half read.

#include <QElapsedTimer>

#include <chrono>
#include <memory>

class QProgressDialog;
class QWidget;

namespace qv {

class TOpenProgress
{
public:
    // Starts timing the open; the box belongs to the owner's window.
    explicit TOpenProgress(QWidget *owner);
    // Closes the box, if it was shown, and stops the reader's calls.
    ~TOpenProgress();
    TOpenProgress(const TOpenProgress &) = delete;
    TOpenProgress &operator=(const TOpenProgress &) = delete;

    // How long an open runs before its progress shows; tests shorten it.
    static std::chrono::milliseconds &ShowAfter();

private:
    void ElementsRead(int count);

    QWidget *m_owner;
    QElapsedTimer m_started;
    qint64 m_lastShown = 0;
    std::unique_ptr<QProgressDialog> m_box;
};

} // namespace qv
