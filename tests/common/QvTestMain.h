#pragma once
// The shared main of the test programs. Each program calls RunAllTests from
// its own main with the units it needs. Every run gets its own
// QVRB_CONFIG_DIR, QVRB_HOME and temporary folder, and a modal responder that
// fails the test instead of waiting for a user.

#include "u_Modal.h"
#include "u_Units.h"

#include <QString>
#include <QStringList>

namespace qv::test {

int RunAllTests(int argc, char *argv[], const TUnitList &units);

// The program folder of this run (QVRB_HOME), empty at the start.
QString HomeFolder();
// A fresh temporary folder that lives as long as the run.
QString TempFolder();
// Copies the files of a folder and its subfolders into another.
void CopyTree(const QString &from, const QString &to);
// Copies the shipped data/ into the program folder.
void UseShippedData();
// The source tree's folder of test input files.
QString FixturesFolder();
// Makes a file of that size whose bytes take no disk (a sparse file).
void WriteSparseFile(const QString &path, qint64 size);

// Answers the modals of one test and restores the previous responder.
class TScopedResponder
{
public:
    explicit TScopedResponder(TModalResponder responder) : m_previous(SetModalResponder(std::move(responder))) {}
    ~TScopedResponder() { SetModalResponder(std::move(m_previous)); }
    TScopedResponder(const TScopedResponder &) = delete;
    TScopedResponder &operator=(const TScopedResponder &) = delete;

private:
    TModalResponder m_previous;
};

// Answers every modal shown while it lives with OK and keeps its text.
class TShownTexts
{
public:
    QStringList Texts;

private:
    TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        Texts << request.Text;
        return mrOk;
    }};
};

} // namespace qv::test
