#pragma once
// The common start of the designer tests. Derive a fixture from
// test::TDesignerTest and each test begins with:
//   - an empty settings store in which the first run is marked done (no
//     first-run wizard asks),
//   - an emptied program folder holding the shipped data, and the shared
//     tables read again from it,
//   - default settings and no program arguments.
// To start differently, override SetUp, call TDesignerTest::SetUp() first and
// change what you need. OpenMainWindow() makes the main window in Window,
// shown, with its first-up work stopped (its gallery would ask in the middle
// of a test). TearDown closes the window answering No to every question and
// puts settings (without change handlers) and arguments back; an overriding
// TearDown calls TDesignerTest::TearDown() last.

#include "FormMain.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

class TDesignerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes Window; every question asked while it is made is answered OK.
    void OpenMainWindow();

    // Marks the first run done in the settings store.
    static void MarkFirstRunDone();

    std::unique_ptr<TfrmQVReportBuilder> Window;
};

// Copies a report file (plain text) as the designer keeps report files:
// its text in the container, which Save writes over in place; a plain text
// file would be saved under a new name.
void CopyAsReportFile(const QString &source, const QString &target);

// Starts the whole program as the shell does, its main window kept in
// `window`; a run that hangs ends after a minute with a failure rather than
// taking the test program with it.
int RunProgram(QPointer<TfrmQVReportBuilder> &window);

} // namespace qv::test
