#include "u_ReportSave.h"

#include "u_Application.h"
#include "u_QVReport.h"
#include "u_ReportComponentText.h"
#include "u_ReportContainer.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

namespace qv {

void SaveReportFile(TQVReport *report, const QString &fileName, TOwnerChange ownerChange)
{
    // The text is made UTF-8 once: the document parses the bytes the file
    // holds.
    const QByteArray text = ComponentTextBytes(WriteReportComponent(report));
    TXMLDocument ownDocument;
    TXMLDocument *document = SharedRegistry().ReportXMLDocument ? SharedRegistry().ReportXMLDocument : &ownDocument;
    document->SetFileName(QString());
    document->LoadFromBytes(text);
    try {
        document->Activate();
        // A file another writer made may have given the report header
        // strings this one does not write: they are made anew as well.
        if (report->IsModified() || !IsReportHeaderString(report->HeaderString(0).toLatin1()) ||
            !IsReportHeaderString(report->HeaderString(1).toLatin1()))
            report->NewHeaderStrings();
        SaveReportContainerFile(fileName, text, report->HeaderString(0).toLatin1(), report->HeaderString(1).toLatin1(),
                                PlainTextSaveRequested(ProgramArguments()), ownerChange);
    } catch (...) {
        document->Deactivate();
        throw;
    }
    document->Deactivate();
    report->SetFileName(fileName);
    report->FileVersion = FileStamp(fileName);
    report->PlainTextFile = false;
    ReportDocumentWindow(report)->setWindowTitle(fileName);
    report->MarkSaved();
}

} // namespace qv
