// The report reader: the input is a report file, plain or in its
// container, opened in memory into one report with the shipped schema, as
// a reload refills a report.

#include "FuzzSupport.h"
#include "u_DTDParser.h"
#include "u_Exception.h"
#include "u_ModelUnits.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_ReportReader.h"
#include "u_SharedRegistry.h"
#include "u_XMLDocument.h"

#include <QCoreApplication>
#include <QFile>

using namespace qv;

namespace {

// Made once: a report built per input would cost more than its reading.
TQVReport *g_report = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing({ModelUnits()});
    // The shipped schema, copied beside the executable by the build.
    const QString schema = ProgramFolder() + QStringLiteral("/QVReport.dtd");
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/QVReport.dtd"), schema);
    ParseDtdFile(schema, DTDElementList());
    g_report = new TQVReport(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TXMLDocument document;
    try {
        OpenReportBytes(document, fuzz::InputBytes(data, size), nullptr, g_report);
    } catch (const Exception &) {
    }
    // What the input made goes with it, so that the fuzzer's leak check
    // finds as many frees as allocations.
    ResetReport(g_report);
    return 0;
}
