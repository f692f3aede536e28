#pragma once
// Cut, Copy, Paste and Duplicate of report elements, and the clipboard
// formats they use.

#include "u_DesignerCore.h"

#include <QLatin1StringView>
#include <QPoint>

#include <optional>
#include <vector>

class QByteArray;
class QKeyEvent;
class QString;

namespace qv {

class TReportBand;
class TReportComponent;
class TXMLDocument;

// The private clipboard format of report elements: the elements' report
// XML one after another, UTF-16LE text ending in a 16-bit NUL.
inline constexpr QLatin1StringView ReportClipboardFormat("application/x-qvreport-components");
bool ClipboardHoldsReportFormat();
// The clipboard's text format (the platform's plain and Unicode text).
inline constexpr QLatin1StringView PlainTextFormat("text/plain");
// Puts the text in that format; false, putting nothing, for an empty text.
// The text format becomes the clipboard's text, the private format its
// bytes. With emptyFirst the clipboard holds nothing else afterwards, else
// the text joins what it holds.
bool PutClipboardText(QLatin1StringView format, const QString &text, bool emptyFirst);
// The clipboard's text in that format; empty when it holds none. The private
// format is read up to its first NUL, at most its size in 16-bit units.
QString GetClipboardText(QLatin1StringView format);
// The private format's bytes for a text, and the text of such bytes.
QByteArray EncodeReportClipboardText(const QString &text);
QString DecodeReportClipboardText(const QByteArray &bytes);

class TReportClipboard : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // Binds the commands.
    void Connect();
    // The XML document a paste reads the elements through, handed over by
    // the report files.
    TXMLDocument *ReportDocument = nullptr;

    void acCutExecute();
    void acCopyExecute();
    void acDuplicateExecute(bool keepOriginals = false);
    // Paste: text into the focused text control, else the clipboard's
    // elements onto the band (the selection's or the listed one without);
    // with a point they land there, without it off their twins.
    void PasteIntoBand(QPoint point, TReportBand *band);
    // Builds the elements of the private format's text on the band and
    // selects them; false, building nothing, after a message.
    bool PasteReportComponents(const QString &text, TReportBand *band);
    // The same without touching the selection: the elements built, in
    // order; none, after a message, when the text is refused.
    std::optional<std::vector<TReportComponent *>> BuildReportComponents(const QString &text, TReportBand *band);
    void OffsetPastedSelection(TReportBand *band);
    void UpdatePasteActions();
    // The window's own Cut, Copy and Paste keys reach their commands even
    // where a text control would take them.
    bool RefuseTextShortcut(QObject *watched, QKeyEvent *event);

private:
    // Cut (0), copy (1) or paste (2) in the focused text control of this
    // window; false when none has the focus.
    bool FocusedTextControlCommand(int command);
};

} // namespace qv
