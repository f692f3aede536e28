#pragma once
// Reading report files into reports. A file's text is first loaded into an
// XML document (plain text, the enciphered container, or the text of a
// report open in memory); the document's DOM is then walked into the
// report's bands, groups, elements and report-level lists. The element and
// band readers also serve the undo replay and the wizard.

#include "u_Exception.h"
#include "u_QVReport.h"

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

#include <functional>
#include <vector>

namespace qv {

class TReportBand;
class TReportGraph;
class TReportGroup;
class TXMLDocument;

// A file that is no report: too short, damaged, or of another kind.
class EInvalidReportFile : public Exception
{
public:
    using Exception::Exception;
};

// Empties the report for loading: its groups with their bands, the elements
// of every band, the report-level items, the user functions and the element
// groups go.
void ResetReport(TQVReport *report);

struct TReportDocumentLoad
{
    // The document holds the file's text (or is empty for the untitled
    // name); false for a file under 35 bytes, which leaves it untouched.
    bool Loaded = false;
    bool Container = false;
    QByteArray FirstHeader; // the container's header strings; empty for plain text
    QByteArray SecondHeader;
};

// Loads the file's text into the document without activating it. With
// fromMemory the text of an open report of exactly that file name
// (SharedRegistry().OpenReportComponentText) is taken instead of the file.
// A file that cannot be read (as ReadWholeFile reads: no pipe or device,
// nothing over MaxReadFileBytes) raises EFileReadError; a damaged container
// raises EInvalidReportFile.
TReportDocumentLoad LoadReportDocument(TXMLDocument &document, const QString &fileName, bool fromMemory);
// Loads the bytes of a report file (a container or its text) into the
// document as LoadReportDocument loads the file's; fewer than 35 bytes give
// Loaded false.
TReportDocumentLoad LoadReportBytes(TXMLDocument &document, QByteArray bytes);

// Cuts the document type declaration out of the loaded text and activates
// the document; raises errorMessage when the text has no declaration or
// still does not load.
void LoadXmlWithoutDoctype(TXMLDocument &document, const QString &errorMessage);

// Builds the report from the active document: the given report is emptied
// and refilled, else a new one is made with the owner. The file name, when
// given, becomes the report's. A root that is neither "jasperReport" nor a
// component, and a body of the newest form of the vocabulary, raise
// EInvalidReportFile before anything changes; a document without root gives
// the blank layout.
TQVReport *ReadReportFile(TXMLDocument *document, TComponent *owner, TQVReport *report, const QString &fileName);

// The open sequence: load, activate (cutting the declaration when the text
// does not parse), build, and store the container's header strings. A file
// that is too short raises EInvalidReportFile; the document is deactivated
// and emptied afterwards in every case. When the file holds parts the
// designer cannot keep, or keys it had to rename, the author is told once,
// before anything is saved.
TQVReport *OpenReportFile(TXMLDocument &document, const QString &fileName, TComponent *owner, TQVReport *report,
                          bool fromMemory = false);
// The open sequence of OpenReportFile over the bytes of a report file
// rather than a file; the report gets no file name and nobody is told of
// parts that cannot be kept.
TQVReport *OpenReportBytes(TXMLDocument &document, const QByteArray &bytes, TComponent *owner, TQVReport *report);

// Why a report of the newest form of the vocabulary (elements written as
// <element kind="...">) is refused when it opens.
QString NewestFormMessage();

// What the author is told a part the designer keeps as written is, by its
// node: "crosstab", "pie chart", "table component", "barcode",
// "sub-dataset", "last-page footer".
QString KeptPartKind(const pugi::xml_node &node);
// The same by a node's name alone ("gadget", "band").
QString KindOfName(const QString &name);
// The note that names each kind of part the designer keeps as written but
// cannot edit, with how many of it the file held: "kept as written, not
// editable here: 1 table component, 2 barcodes".
QString KeptPartsMessage(const QStringList &parts);
// The warning that names each kind of part the designer cannot keep and
// how many of it the file held.
QString UnkeptPartsMessage(const QStringList &parts);
// The part the author is told of for a style reference that the report
// cannot keep, because it names a style the report does not define.
inline QString UndefinedStyleReference()
{
    return QStringLiteral("reference to an undefined style");
}
// The warning that lists the keys a file held more than once, each with the
// key it was renamed to after an arrow.
QString RenamedKeysMessage(const QStringList &renames);
// What the author is told once a report's file is open: the parts it keeps
// as written, those it cannot keep and the keys it renamed; empty when
// there is nothing to tell.
QString ReportOpenMessage(const TQVReport &report);

// Reads the report file into the report, which is emptied first; false when
// the file cannot be read or is no report. An open report of that file
// name is read as it stands in memory.
bool ReadReportFileInto(TQVReport *report, const QString &fileName);

// What a reading does with what the designer has no place for: the
// attributes and nodes of another tool, its components, crosstabs, frames
// and the charts the engine draws. A report's file, an undo record and the
// clipboard keep them as written, to be written back where they stood; a
// wizard's template, which holds the wizard's own settings beside the
// vocabulary, leaves them out.
enum class TForeignParts { LeftOut, Kept };

// Whether a node is one the caller reads into a place of its own (a band's
// elements, a report's sections and lists), which a reading that keeps
// foreign parts neither places nor keeps.
using TReadElsewhere = bool (*)(const pugi::xml_node &node);

// The node's attributes, text and children copied into the element; with a
// parameter list, subreportParameter children are appended to it. Each node
// of a child that may repeat is kept, in the nodes' order. With foreign
// parts kept, what the element has no place for (and what its definition
// keeps as written) is kept in it as written (TXMLElement::Kept), except
// the nodes, at any depth, that readElsewhere names.
void ReadElementAttributes(const pugi::xml_node &node, TXMLElement *element, TReportElementList *parameters = nullptr,
                           TForeignParts foreign = TForeignParts::LeftOut, TReadElsewhere readElsewhere = nullptr);

// The texts the wizard's templates put in place of their tokens.
struct TReplaceTokens
{
    QString Title;
    QString PageHeader;
    QString PageFooter;
};

// Reads a band section and its elements into the band. With foreign parts
// kept, the elements are those of the section's first band; the section's
// other bands stay in it as written.
void ReadBandNode(TQVReport *report, const pugi::xml_node &node, TReportBand *band,
                  const TReplaceTokens *tokens = nullptr, TForeignParts foreign = TForeignParts::LeftOut);

// Creates the elements of the node (and, with siblings, of its following
// element siblings) on the band, descending into wrappers; returns the last
// element created. With foreign parts kept, a part of another tool that
// stands as an element (a component, crosstab, chart the engine draws,
// frame) becomes a TReportKeptElement, the elements of a frame stand on the
// band and keep their frame, and nothing else is descended into.
TReportComponent *ReadElements(TQVReport *report, const pugi::xml_node &first, TReportBand *band,
                               const TReplaceTokens *tokens, bool siblings,
                               TForeignParts foreign = TForeignParts::LeftOut);

// Inserts a group at the position (-1 appends) and reads it from the node,
// keeping foreign parts.
TReportGroup *ReadGroupNode(TQVReport *report, const pugi::xml_node &node, int position);

// A text as the writer protected it, back in its own form: the blank
// marker removed, lone line feeds or lone carriage returns made CR LF.
QString CleanReadText(const QString &text);

// Told the count of elements read so far, one call per element, while a
// report's elements are read; whoever shows an open's progress sets it.
using TElementReadProgress = std::function<void(int elementsRead)>;
// Sets the callback (an empty one stops the calls) with its count at 0;
// returns the one it replaces.
TElementReadProgress SetElementReadProgress(TElementReadProgress progress);

// Gives the element the designer's element mouse handlers (the shared
// registry's slots, looked up at each event).
void BindElementEvents(TReportComponent *element);

// Reads the charts' data functions back into them, each found by the
// function name its chartExpression calls (without regard to case); with
// firstFunction the first chart takes the first function instead.
void ReadChartFunction(const std::vector<pugi::xml_node> &functions, const std::vector<TReportGraph *> &charts,
                       bool firstFunction);

} // namespace qv
