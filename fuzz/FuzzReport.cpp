// The report reader: the input is a report file, plain or in its
// container, opened into a report with the shipped schema.

#include "FuzzSupport.h"
#include "u_AppUnits.h"
#include "u_DTDParser.h"
#include "u_Exception.h"
#include "u_ModelUnits.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_ReportContainer.h"
#include "u_ReportReader.h"
#include "u_SharedRegistry.h"
#include "u_XMLDocument.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

using namespace qv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    TUnitList units = AppUnits();
    for (const TUnit &unit : ModelUnits())
        units.push_back(unit);
    fuzz::StartFuzzing(units);
    // The shipped schema, copied beside the executable by the build.
    const QString schema = ProgramFolder() + QStringLiteral("/QVReport.dtd");
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/QVReport.dtd"), schema);
    ParseDtdFile(schema, DTDElementList());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        (void)DecodeReportContainer(fuzz::InputBytes(data, size));
    } catch (const Exception &) {
    }
    const QString path = fuzz::WriteInputFile(fuzz::ScratchFolder() + QStringLiteral("/fuzz.qvr"), data, size);
    TXMLDocument document;
    const auto report = std::make_unique<TQVReport>(nullptr);
    try {
        OpenReportFile(document, path, nullptr, report.get());
    } catch (const Exception &) {
    }
    return 0;
}
