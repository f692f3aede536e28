#pragma once
// Find in reports. TextFinder finds every occurrence of the find dialog's
// text in a text; TVTSearchTree searches what an author writes into a report
// (its properties, report-level items, elements, groups and functions) and
// shows the hits as file, category, item and hit rows.

#include "StringTree.h"

#include <QPointer>
#include <QRegularExpression>
#include <QString>

#include <vector>

namespace qv {

class TQVReport;
class TReportComponent;
class TXMLDocument;
class TXMLElement;

// One occurrence: its line and column (from 1, in the text's UTF-16
// positions) and its length.
struct TTextMatch
{
    int Column = 0;
    int Line = 0;
    int Length = 0;
    bool operator==(const TTextMatch &) const = default;
};

// Finds a plain text or a regular expression line by line. A whole word is
// bounded by characters other than letters, digits and "_" (or the line's
// ends); an empty match is skipped.
class TextFinder
{
public:
    // The option bits of the find dialog.
    static constexpr int MatchCase = 1;
    static constexpr int WholeWord = 2;

    TextFinder() = default;
    TextFinder(const QString &pattern, bool regularExpression, int options);

    // Why the pattern cannot be used; empty when it can.
    QString ErrorString() const;
    // Every occurrence, line by line and left to right, none overlapping.
    std::vector<TTextMatch> FindAll(const QString &text) const;

private:
    bool IsWholeWord(const QString &line, qsizetype start, qsizetype length) const;

    QString m_pattern;
    QRegularExpression m_expression;
    bool m_regularExpression = false;
    int m_options = 0;
};

// What a hit was found in.
enum TSearchHitKind : int {
    shkElement = 0,
    shkCalculatedField = 1,
    shkInputParameter = 2,
    shkReportStyle = 3,
    shkReportProperty = 4,
    shkReportFunction = 6,
    shkGroup = 7,
};

// A row of the results: a file, category, item or hit.
struct TSearchNode : TNodeData
{
    QString Text; // the location before any position suffix
    bool IsHit = false;
    QString HitText; // the searched text (a function's matched line)
    TTextMatch Match;
    int Kind = shkElement;
    // An element's item row once its first hit recorded the element.
    bool IsElement = false;
    QPoint Position; // the element's left and top, in points
    QString ElementText;
    QString ElementName;
    // A file row's report while it is open.
    QPointer<TQVReport> Report;
};

class TVTSearchTree : public TStringTree
{
    Q_OBJECT

public:
    explicit TVTSearchTree(QWidget *parent = nullptr);

    // What SearchReport looks for.
    TextFinder Finder;

    // Adds every hit of the report under a row of its file name; a report
    // without hits adds nothing.
    void SearchReport(TQVReport *report);

    TSearchNode *Node(PVirtualNode node) const { return GetNodeData<TSearchNode>(node); }
    // The "Location" column: the row's text with " [column, line]" for a hit
    // and " [left, top]" for a recorded element; "Text": a hit's text.
    QString CellText(PVirtualNode node, int column) const;

private:
    // The rows one searched item's hits go under.
    struct TItemPlace
    {
        int Kind = shkElement;
        QString Category;
        QString Item; // none: the hits hang under the category
        TReportComponent *Element = nullptr;
        PVirtualNode Row = nullptr; // made with the item's first hit
    };

    void SearchXmlElement(TItemPlace &place, const TXMLElement *xml);
    void SearchText(TItemPlace &place, const QString &location, const QString &text);
    void AddHit(TItemPlace &place, const QString &location, const QString &text, const TTextMatch &match);
    PVirtualNode AddRow(PVirtualNode parent, std::unique_ptr<TSearchNode> data);
    PVirtualNode CategoryRow(const QString &category);

    TQVReport *m_report = nullptr;
    PVirtualNode m_fileRow = nullptr;
    std::vector<std::pair<QString, PVirtualNode>> m_categoryRows;
};

// The name an element kind shows: "Label", "Field", "Image" and the other
// familiar names, else its class name without "TReport", in words.
QString SearchElementKindName(const TReportComponent *element);

// The element's own text or expression: a label's text, a field's, an
// image's or a subreport's expression; empty for other kinds.
QString SearchElementText(const TReportComponent *element);

// Searches every "*.qvr" file of the folder (in any case), and with recursive
// those of its subfolders, each read into the document and built as a report
// that is never shown. A file that cannot be read is skipped silently.
void FindInReportFiles(TVTSearchTree &tree, TXMLDocument &document, const QString &folder, bool recursive);

} // namespace qv
