// Find in reports: the matcher, the walk over a report and the results tree
// with its painting.

#include "u_Search.h"

#include "u_FileUtils.h"
#include "u_FontUtils.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportReader.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"
#include "u_XMLDocument.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>

namespace qv {

namespace {

// Works on one UTF-16 unit at a time; IsWholeWord applies it to the characters on either side of a
// match.
bool IsSearchWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The attributes a search looks at: what an author writes, not layout.
bool IsSearchedAttribute(const QString &name)
{
    // The two fixed names must match exactly, while the suffix is accepted in any case:
    // "printWhenExpression" is searched, "width" is not.
    return name == QLatin1String("previewURL") || name == QLatin1String("name") ||
           name.endsWith(QLatin1String("expression"), Qt::CaseInsensitive);
}

// The text a hit's "Text" column marks: the match's line of a text of
// several lines, else the text itself (a function's hit keeps only its line).
QString MatchedLineOf(const TSearchNode &hit)
{
    // SplitLines is also what FindAll counts lines with, so Match.Line picks the same line here.
    const QStringList lines = SplitLines(hit.HitText);
    if (lines.size() <= 1)
        return hit.HitText;
    return lines.value(hit.Match.Line - 1);
}

// Paints the rows: a file row bold on the button face, an element row's
// text followed by its element text in italics, a hit's text with the match
// in bold. Column 0 below the top level leaves the button face's margin.
class TSearchTreeDelegate : public QStyledItemDelegate
{
public:
    explicit TSearchTreeDelegate(TVTSearchTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    // The style draws the cell without its text, then the runs are drawn over it one after
    // another, since a single style option carries only one font.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.state &= ~QStyle::State_HasFocus;
        // With the text left in, the style would draw it in one font underneath the runs.
        opt.text.clear();
        const PVirtualNode node = m_tree->NodeOf(index);
        const TSearchNode *data = m_tree->Node(node);
        const int column = index.column();
        const bool top = m_tree->GetNodeLevel(node) == 0;
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette &palette = opt.palette;
        // Selected cells are left to the style's own highlight; the others get their background
        // here.
        if (!selected) {
            if (top) {
                painter->fillRect(opt.rect, palette.color(QPalette::Button));
            } else if (column == 0) {
                painter->fillRect(opt.rect, palette.color(QPalette::Button));
                painter->fillRect(opt.rect.adjusted(14, 0, 0, 0), palette.color(QPalette::Base));
            } else {
                painter->fillRect(opt.rect, palette.color(QPalette::Base));
            }
            // Cleared so that the style does not paint an item brush over the fills just made.
            opt.backgroundBrush = Qt::NoBrush;
        }
        if (QStyle *style = opt.widget ? opt.widget->style() : QApplication::style())
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // A row without data keeps its background and gets no text.
        if (!data)
            return;

        // Clip, pen and font are changed below; save and restore keep them from leaking into the
        // next cell painted.
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QRect area = TextArea(opt);
        for (const auto &[text, font] : Runs(node, *data, column, opt.font)) {
            if (text.isEmpty())
                continue;
            painter->setFont(font);
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            // The next run starts where this one ends, measured in the font it was drawn with. The
            // area's right edge stays put, so a long text simply runs into the clip.
            area.setLeft(area.left() + QFontMetrics(font).horizontalAdvance(text));
        }
        painter->restore();
    }

    // As wide as the runs drawn, with their margin after them as before.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the height of the base size is kept. Its width comes from the plain text in one
        // font, which differs from the bold and italic runs actually drawn.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const PVirtualNode node = m_tree->NodeOf(index);
        const TSearchNode *data = m_tree->Node(node);
        if (!data)
            return size;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        // The widest possible rectangle keeps the style from squeezing the text area, so its left
        // edge is the true offset of the text. The height is at least 1 so that the rectangle is
        // never empty.
        opt.rect = QRect(0, 0, QWIDGETSIZE_MAX, std::max(size.height(), 1));
        int width = TextArea(opt).left() + TStringTree::TextMargin;
        // Uses the same Runs as paint, so measured and drawn widths stay in step; a change to the
        // runs needs no second edit here.
        for (const auto &[text, font] : Runs(node, *data, index.column(), opt.font))
            width += QFontMetrics(font).horizontalAdvance(text);
        size.setWidth(width);
        return size;
    }

private:
    // Where the cell's text starts.
    static QRect TextArea(const QStyleOptionViewItem &opt)
    {
        const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        // Half the tree's text margin goes before the text. Both paint and sizeHint start from
        // this rectangle.
        return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget)
            .adjusted(TStringTree::TextMargin / 2, 0, 0, 0);
    }

    // The cell's runs of text, each with its own font.
    std::vector<std::pair<QString, QFont>> Runs(PVirtualNode node, const TSearchNode &data, int column,
                                                const QFont &normal) const
    {
        QFont bold = normal;
        bold.setBold(true);
        QFont italic = normal;
        italic.setItalic(true);
        std::vector<std::pair<QString, QFont>> runs;
        if (column == 0) {
            // Goes through CellText, so the position suffix is drawn too; only top-level rows are
            // bold.
            runs.emplace_back(m_tree->CellText(node, 0), m_tree->GetNodeLevel(node) == 0 ? bold : normal);
            if (data.IsElement && !data.ElementText.isEmpty())
                runs.emplace_back(QStringLiteral("  ") + data.ElementText, italic);
        } else if (data.IsHit) {
            const QString line = MatchedLineOf(data);
            // Match.Column counts from 1, the string from 0. Column 5 with length 3 in "the dog
            // ran" gives start 4 and the runs "the ", "dog" and " ran". The clamps keep both
            // values inside the line even when the line is shorter than the match expects.
            const qsizetype start = std::clamp<qsizetype>(data.Match.Column - 1, 0, line.size());
            const qsizetype length = std::clamp<qsizetype>(data.Match.Length, 0, line.size() - start);
            runs.emplace_back(line.left(start), normal);
            runs.emplace_back(line.mid(start, length), bold);
            runs.emplace_back(line.mid(start + length), normal);
        }
        return runs;
    }

    // Not owned: the tree is this delegate's QObject parent and destroys it.
    TVTSearchTree *m_tree;
};

} // namespace

// ---------------------------------------------------------------------------
// TextFinder

TextFinder::TextFinder(const QString &pattern, bool regularExpression, int options)
    : m_pattern(pattern), m_regularExpression(regularExpression), m_options(options)
{
    // Compiled only for a regular expression. For a plain text m_expression stays default and
    // unused, and FindAll applies the case option through indexOf instead.
    if (regularExpression)
        m_expression = QRegularExpression(pattern, options & MatchCase ? QRegularExpression::NoPatternOption
                                                                       : QRegularExpression::CaseInsensitiveOption);
}

// The empty pattern is tested first, so a default-constructed finder reports it as well. FindAll
// calls this before searching, so both kinds of error also mean no matches.
QString TextFinder::ErrorString() const
{
    if (m_pattern.isEmpty())
        return TranslateText(QStringLiteral("You must type in something to find first."));
    if (m_regularExpression && !m_expression.isValid())
        return FormatText(TranslateText(QStringLiteral("The regular expression \"%s\" is not valid: %s")),
                          {m_pattern, m_expression.errorString()});
    return QString();
}

// Looks only at the neighbours of the match, not at its own characters. "cat" counts in "cat-1"
// but not in "cat_1"; a line's start or end counts as a boundary.
bool TextFinder::IsWholeWord(const QString &line, qsizetype start, qsizetype length) const
{
    if (!(m_options & WholeWord))
        return true;
    const qsizetype end = start + length;
    return (start == 0 || !IsSearchWordChar(line.at(start - 1))) &&
           (end >= line.size() || !IsSearchWordChar(line.at(end)));
}

// Each line is searched by itself, so no match can span a line break. Every pass of the inner loop
// either stops or moves "from" forward, which is what guarantees that it ends.
std::vector<TTextMatch> TextFinder::FindAll(const QString &text) const
{
    std::vector<TTextMatch> matches;
    if (!ErrorString().isEmpty())
        return matches;
    const Qt::CaseSensitivity sensitivity = m_options & MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringList lines = SplitLines(text);
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString &line = lines.at(number);
        qsizetype from = 0;
        while (from <= line.size()) {
            qsizetype start = -1;
            qsizetype length = 0;
            if (m_regularExpression) {
                // The whole line is passed with an offset rather than a cut-off rest, so "^" and
                // lookbehinds still see the real start of the line and captured positions need no
                // correction.
                const QRegularExpressionMatch match = m_expression.match(line, from);
                if (match.hasMatch()) {
                    start = match.capturedStart();
                    length = match.capturedLength();
                }
            } else {
                start = line.indexOf(m_pattern, from, sensitivity);
                length = m_pattern.size();
            }
            if (start < 0)
                break;
            // A rejected match moves on by one character, not by its length, because a good match
            // may overlap it. For the whole word "a-a" in "ba-a-a", the match at index 1 fails
            // because of the "b"; searching on from 2 finds the one at index 3. For an empty match
            // the extra step prevents an endless loop.
            if (length == 0 || !IsWholeWord(line, start, length)) {
                from = start + 1;
                continue;
            }
            // The order is column, line, length, as TTextMatch declares them; all are int, so a
            // swap would compile unnoticed. Continuing after the match keeps results from
            // overlapping: "aa" in "aaaa" is found at columns 1 and 3.
            matches.push_back({int(start + 1), int(number + 1), int(length)});
            from = start + length;
        }
    }
    return matches;
}

// ---------------------------------------------------------------------------
// TVTSearchTree

TVTSearchTree::TVTSearchTree(QWidget *parent) : TStringTree(parent)
{
    SetColumns({TranslateText(QStringLiteral("Location")), TranslateText(QStringLiteral("Text"))});
    // A view does not take ownership of its delegate, so the tree is passed as the parent that
    // deletes it.
    setItemDelegate(new TSearchTreeDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setAllColumnsShowFocus(true);
    // Every row is expanded as it is made: nothing to animate, and a double
    // click is taken at once.
    setAnimated(false);
    header()->setSectionsMovable(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->resizeSection(0, 250);
    QFont uiFont = font();
    SetUIFont(uiFont, true);
    setFont(uiFont);
    // The tree's own text requests and the delegate's first column both go through CellText, so
    // they agree on the location shown.
    OnGetText = [this](PVirtualNode node, int column, TVSTTextType, QString &text) { text = CellText(node, column); };
}

QString TVTSearchTree::CellText(PVirtualNode node, int column) const
{
    const TSearchNode *data = Node(node);
    if (!data)
        return QString();
    // Returns the complete searched text, even with several lines; the delegate cuts it down to
    // the matched line when painting.
    if (column == 1)
        return data->IsHit ? data->HitText : QString();
    if (data->IsHit)
        return data->Text + QStringLiteral(" [%1, %2]").arg(data->Match.Column).arg(data->Match.Line);
    if (data->IsElement)
        return data->Text + QStringLiteral(" [%1, %2]").arg(data->Position.x()).arg(data->Position.y());
    return data->Text;
}

// The tree takes over the data, and callers keep only the returned row. A null parent makes a
// top-level row, which is how file rows are made.
PVirtualNode TVTSearchTree::AddRow(PVirtualNode parent, std::unique_ptr<TSearchNode> data)
{
    const PVirtualNode row = AddChild(parent, std::move(data));
    if (parent)
        SetExpanded(parent, true);
    return row;
}

// Finds rows by their caption, so places with the same caption, such as two bands, share one row.
// Reads m_report when it makes the file row, so it may run only while SearchReport is under way.
PVirtualNode TVTSearchTree::CategoryRow(const QString &category)
{
    for (const auto &[text, row] : m_categoryRows)
        if (text == category)
            return row;
    // The file row waits for the first category, which itself waits for the first hit.
    if (!m_fileRow) {
        auto file = std::make_unique<TSearchNode>();
        file->Text = m_report->FileName();
        // Held by a QPointer, which turns null once the report is destroyed. After a folder search
        // that is so for each file row, and only the file name in Text remains.
        file->Report = m_report;
        m_fileRow = AddRow(nullptr, std::move(file));
    }
    auto data = std::make_unique<TSearchNode>();
    data->Text = category;
    const PVirtualNode row = AddRow(m_fileRow, std::move(data));
    m_categoryRows.emplace_back(category, row);
    return row;
}

// Makes whatever rows are still lacking from the top down: file, category, item, then the hit. The
// place is taken by reference because its Row is filled in at the first hit and reused by later
// ones.
void TVTSearchTree::AddHit(TItemPlace &place, const QString &location, const QString &text, const TTextMatch &match)
{
    PVirtualNode parent = CategoryRow(place.Category);
    if (!place.Item.isEmpty()) {
        if (!place.Row) {
            auto item = std::make_unique<TSearchNode>();
            item->Text = place.Item;
            if (const TReportComponent *element = place.Element) {
                // Left and Top are scaled by the zoom, so they are divided back: a Left of 150 at
                // zoom 2 is recorded as 75. The minimum of 1 rules out a division by zero.
                const int zoom = std::max(1, element->Zoom());
                item->IsElement = true;
                item->Position = QPoint(element->Left() / zoom, element->Top() / zoom);
                // Text and name are copied into the row, so it can still be shown after the
                // element is gone.
                item->ElementText = SearchElementText(element);
                item->ElementName = element->Name();
            }
            place.Row = AddRow(parent, std::move(item));
        }
        parent = place.Row;
    }
    auto hit = std::make_unique<TSearchNode>();
    hit->Text = location;
    hit->IsHit = true;
    hit->HitText = text;
    hit->Match = match;
    hit->Kind = place.Kind;
    AddRow(parent, std::move(hit));
}

// Every match becomes its own hit row, so a text that contains the pattern three times is listed
// three times.
void TVTSearchTree::SearchText(TItemPlace &place, const QString &location, const QString &text)
{
    if (text.isEmpty())
        return;
    for (const TTextMatch &match : Finder.FindAll(text))
        AddHit(place, location, text, match);
}

// Goes depth first: hits in nested elements come before those in the element's own text and
// attributes. The whole subtree shares one place, so its hits form a flat list under one item. A
// null element adds nothing.
void TVTSearchTree::SearchXmlElement(TItemPlace &place, const TXMLElement *xml)
{
    if (!xml)
        return;
    for (const TXMLChild &child : xml->Children)
        SearchXmlElement(place, child.Element.get());
    SearchText(place, DtdNameToDisplayName(xml->Name), xml->Text);
    for (const TXMLAttribute &attribute : xml->Attributes)
        if (IsSearchedAttribute(attribute.Name()))
            SearchText(place, DtdNameToDisplayName(attribute.Name()),
                       attribute.Value.isEmpty() ? attribute.DefaultValue() : attribute.Value);
}

void TVTSearchTree::SearchReport(TQVReport *report)
{
    if (!report)
        return;
    // The row pointers belong to the report searched before and are reset so that this one gets
    // its own file row. Existing rows are not cleared, which lets a folder search collect many
    // reports in one tree.
    m_report = report;
    m_fileRow = nullptr;
    m_categoryRows.clear();
    BeginUpdate();
    // Pairs EndUpdate with BeginUpdate even when an exception leaves the search, and drops
    // m_report so that no pointer to the report outlives the call.
    const auto done = qScopeGuard([this] {
        EndUpdate();
        m_report = nullptr;
    });

    // With an empty Item, AddHit hangs the hits directly under the category.
    TItemPlace properties{shkReportProperty, TranslateText(QStringLiteral("Report Properties")), QString()};
    SearchXmlElement(properties, report->Element());

    const std::pair<int, const char *> lists[] = {
        {rkVariable, "Calculated Fields"}, {rkParameter, "Input Parameters"}, {rkStyle, "Report Styles"}};
    // Runs parallel to the list above: entry n here is the hit kind of entry n there, so both must
    // be extended together and in the same order.
    const int listKinds[] = {shkCalculatedField, shkInputParameter, shkReportStyle};
    for (size_t list = 0; list < std::size(lists); ++list) {
        const auto &[reportKind, caption] = lists[list];
        const QString category = TranslateText(QLatin1String(caption));
        for (int i = 0; i < report->ReportElementCount(reportKind); ++i) {
            const TXMLElement *item = report->GetReportElement(reportKind, i);
            const QString name = OwnAttributeValue(item, QStringLiteral("name"));
            // A nameless item borrows the category's caption. An empty Item would lose its row and
            // mix its hits with the category's.
            TItemPlace place{listKinds[list], category, name.isEmpty() ? category : name};
            SearchXmlElement(place, item);
        }
    }

    for (int b = 0; b < report->BandCount(); ++b) {
        const TReportBand *band = report->GetBand(b);
        for (TReportComponent *element : band->Elements()) {
            // The only place that carries an element, which gives its item row a position, text
            // and name.
            TItemPlace place{shkElement, band->BandCaption(), SearchElementKindName(element), element};
            SearchXmlElement(place, element->Element());
        }
    }

    const QString groups = TranslateText(QStringLiteral("Groups"));
    for (int g = 0; g < report->GroupCount(); ++g) {
        const TReportGroup *group = report->GetGroup(g);
        // Groups are numbered from 1, so the first one reads "1 : " followed by its name.
        TItemPlace place{shkGroup, groups, QStringLiteral("%1 : %2").arg(g + 1).arg(group->GetName())};
        SearchXmlElement(place, group->Element());
    }

    // One place serves all functions: it has no Item, so no row is remembered between them, and
    // each hit shows its function's name as the location.
    TItemPlace functions{shkReportFunction, TranslateText(QStringLiteral("Report Functions")), QString()};
    for (int f = 0; f < report->UserFunctionCount(); ++f) {
        const QString name = report->UserFunctionName(f);
        const QStringList lines = report->GetUserFunction(f);
        // Joined so that FindAll numbers the lines through the function; Match.Line - 1 then picks
        // the matched line from the list, and only that line is stored.
        for (const TTextMatch &match : Finder.FindAll(lines.join(QLatin1Char('\n'))))
            AddHit(functions, name, lines.value(match.Line - 1), match);
    }
}

QString SearchElementText(const TReportComponent *element)
{
    const char *child = nullptr;
    // Tested before the other kinds, so a chart gives no text whatever the casts below would say.
    if (qobject_cast<const TReportGraph *>(element))
        return QString();
    if (qobject_cast<const TReportStaticText *>(element))
        child = "text";
    else if (qobject_cast<const TReportTextField *>(element))
        child = "textFieldExpression";
    else if (qobject_cast<const TReportImage *>(element))
        child = "imageExpression";
    else if (qobject_cast<const TReportSubReport *>(element))
        child = "subreportExpression";
    // An element that lacks the child gives an empty text, the same as a kind that has none.
    const TXMLElement *found = child ? FindElementByName(QLatin1String(child), element->Element()) : nullptr;
    return found ? found->Text : QString();
}

QString SearchElementKindName(const TReportComponent *element)
{
    // The first cast that succeeds decides, so a kind derived from another one in this chain has
    // to stand before it.
    const char *name = qobject_cast<const TReportGraph *>(element)        ? "Chart"
                       : qobject_cast<const TReportImage *>(element)      ? "Image"
                       : qobject_cast<const TReportRectangle *>(element)  ? "Rectangle"
                       : qobject_cast<const TReportLine *>(element)       ? "Line"
                       : qobject_cast<const TReportEllipse *>(element)    ? "Ellipse"
                       : qobject_cast<const TReportStaticText *>(element) ? "Label"
                       : qobject_cast<const TReportTextField *>(element)  ? "Field"
                       : qobject_cast<const TReportSubReport *>(element)  ? "Subreport"
                                                                          : nullptr;
    if (name)
        return TranslateText(QLatin1String(name));
    // The fallback takes the name from the class: "TReportPageBreak" becomes "PageBreak" and then
    // "Page Break".
    QString className = element->ClassName();
    if (className.startsWith(QLatin1String("TReport")))
        className.remove(0, 7);
    QString words;
    for (qsizetype i = 0; i < className.size(); ++i) {
        // A space goes only before a capital that follows a non-capital, so a run of capitals
        // stays together: "HTMLView" is left as it is.
        if (i > 0 && className.at(i).isUpper() && !className.at(i - 1).isUpper())
            words += QLatin1Char(' ');
        words += className.at(i);
    }
    return TranslateText(words);
}

// ---------------------------------------------------------------------------
// The folder search

namespace {

// Loads one file into the shared document, builds a temporary report from it and searches that. A
// file that fails on the way adds no rows and does not stop the files after it.
void SearchReportFile(TVTSearchTree &tree, TXMLDocument &document, const QString &fileName)
{
    // A report that is never shown: it reads no subreports and asks the
    // server for no chart pictures.
    TQVReport report(nullptr);
    // These settings have to be in place before ReadReportFile builds the report's contents.
    report.SetVisible(false);
    report.SetLoadSubReports(false);
    report.RendersCharts = false;
    // Runs on every way out, including the early returns, so the next file starts with an
    // inactive, empty document. On success that is after SearchReport has finished with the
    // report.
    const auto emptied = qScopeGuard([&document] {
        document.Deactivate();
        document.SetText(QString());
    });
    try {
        const TReportDocumentLoad load = LoadReportDocument(document, fileName, false);
        if (!load.Loaded)
            return;
        try {
            // If activation fails, the document is loaded again without its doctype. An exception
            // from that second attempt leaves the handler, reaches the outer catch and skips the
            // file.
            document.Activate();
        } catch (const std::exception &error) {
            LoadXmlWithoutDoctype(document, ExceptionMessage(error));
        }
        ReadReportFile(&document, nullptr, &report, fileName);
    } catch (const std::exception &) {
        return;
    }
    // Stands outside the try block, so only failures to read are swallowed; an exception from the
    // search itself reaches the caller.
    tree.SearchReport(&report);
}

} // namespace

// Uses the tree's Finder as it stands, so that must be set beforehand. The one document is reused
// for all files, one after another.
void FindInReportFiles(TVTSearchTree &tree, TXMLDocument &document, const QString &folder, bool recursive)
{
    // An empty path would make QDir stand for the current directory, which nobody chose to search.
    if (folder.isEmpty())
        return;
    QStringList files;
    if (recursive) {
        files = FindFilesRecursive(folder, QStringLiteral("*.qvr"));
    } else {
        const QDir dir(ToSlashes(folder));
        // Hidden and system files are listed too, and sorting by name fixes the order of the file
        // rows.
        for (const QFileInfo &info :
             dir.entryInfoList({QStringLiteral("*.qvr")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            files << info.filePath();
    }
    for (const QString &fileName : files)
        SearchReportFile(tree, document, fileName);
}

} // namespace qv
