/*
 * Turns report bytes, text or an in-memory component into a filled TQVReport, and words the
 * messages about what was kept, dropped or renamed on the way. Control runs from an open function
 * through OpenReport, which loads and parses the text, to ReadReportFile, which checks the root,
 * empties or makes the report and hands the body to TReportBodyReader. Parsing must come before
 * reading, and the document must stay loaded while its nodes are walked. Reading also goes through
 * the shared registry, whose reading state is swapped out for the time of one report so that a
 * sub-report can be read in the middle of its master.
 */
#include "u_ReportReader.h"

#include "OKDialog.h"
#include "u_FileSafety.h"
#include "u_Localization.h"
#include "u_PropertySync.h"
#include "u_ReportBand.h"
#include "u_ReportContainer.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_SharedRegistry.h"
#include "u_StyleChain.h"
#include "u_Text.h"
#include "u_XMLDocument.h"
#include "u_XmlText.h"

#include <functional>

namespace qv {

namespace {

// Compared with the raw bytes before a container is recognised: 34 bytes are refused and 35 go on.
// A payload taken out of a container is not measured again.
constexpr qsizetype MinimumReportFileSize = 35;

// Drops a namespace prefix: "a:detail" gives "detail". Without a colon indexOf returns -1, so mid
// starts at 0 and the whole name stays.
QString LocalName(const pugi::xml_node &node)
{
    const QString name = NodeName(node);
    return name.mid(name.indexOf(QLatin1Char(':')) + 1);
}

// The band heights of a new report, in points.
void SetBlankLayout(TQVReport *report)
{
    // A height of 0 leaves the section closed, so a new report shows the title, column header,
    // detail, column footer and summary.
    static const std::pair<TStandardBand, int> heights[] = {{sbTitle, 50},   {sbPageHeader, 0},    {sbColumnHeader, 25},
                                                            {sbDetail, 50},  {sbColumnFooter, 25}, {sbPageFooter, 0},
                                                            {sbSummary, 50}, {sbBackground, 0}};
    for (const auto &[number, height] : heights) {
        TReportBand *band = report->GetStandardBand(number);
        // The XML takes the unscaled height and the band the zoomed one: at a zoom of 2, a height
        // of 50 is stored as 50 and set on the band as 100. The two must change together.
        SetElementAttribute(FindElementByName(QString(ElementTagBand), band->Element()), QStringLiteral("height"),
                            QString::number(height));
        band->SetBandHeight(height * report->Zoom());
    }
    // Runs after the heights are in the XML, since the bands' properties are read back from their
    // elements here.
    for (int i = 0; i < report->BandCount(); ++i)
        ReadElementProperties(report->GetBand(i), false, true, true, false);
    report->MarkLoaded();
}

// The element keys a report body holds anywhere, case-folded.
QSet<QString> FileKeys(const pugi::xml_node &root)
{
    // A set, so a key that stands on several elements is held once; folding makes "Key1" and
    // "key1" the same entry.
    QSet<QString> keys;
    // The walk visits every node, depth first, without deepening the calls.
    root.find_node([&keys](const pugi::xml_node &node) {
        if (node.type() == pugi::node_element && QLatin1StringView(node.name()) == QLatin1StringView("reportElement"))
            keys.insert(NodeAttribute(node, "key").toCaseFolded());
        // find_node stops at the first node for which the predicate returns true, so returning
        // false takes the walk through the whole body.
        return false;
    });
    return keys;
}

// The standard bands by their sections' names.
const QHash<QString, TStandardBand> &StandardSections()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // returned reference and iterators into it.
    static const QHash<QString, TStandardBand> bands = {{QStringLiteral("title"), sbTitle},
                                                        {QStringLiteral("pageHeader"), sbPageHeader},
                                                        {QStringLiteral("columnHeader"), sbColumnHeader},
                                                        {QStringLiteral("detail"), sbDetail},
                                                        {QStringLiteral("columnFooter"), sbColumnFooter},
                                                        {QStringLiteral("pageFooter"), sbPageFooter},
                                                        {QStringLiteral("summary"), sbSummary},
                                                        {QStringLiteral("background"), sbBackground}};
    return bands;
}

// The report-level lists by their items' names.
const QHash<QString, int> &ReportLists()
{
    // Both "style" and "reportFont" lead to rkStyle, so ReadBody reads the two in its first pass
    // and passes over them in its second.
    static const QHash<QString, int> lists = {
        {QStringLiteral("parameter"), rkParameter}, {QStringLiteral("queryString"), rkQueryString},
        {QStringLiteral("field"), rkField},         {QStringLiteral("variable"), rkVariable},
        {QStringLiteral("style"), rkStyle},         {QStringLiteral("reportFont"), rkStyle}};
    return lists;
}

// Covers footer and closing items as well as row items, which is wider than the list
// IsEditableInReport accepts: the first two are read as items and can still be noted as kept
// parts.
bool IsReportItem(const QString &name)
{
    return RowItemNames().contains(name) || FooterItemNames().contains(name) || ClosingItemNames().contains(name);
}

// The children of a report body read into the report's bands, groups,
// lists and items rather than into its element.
bool IsReadByBody(const pugi::xml_node &node)
{
    // Must agree with the branches of ReadBody's loop. A name added there but not here would no
    // longer be told apart from the children that belong to the report's own element.
    const QString name = LocalName(node);
    return StandardSections().contains(name) || name == ElementTagGroup || ReportLists().contains(name) ||
           IsReportItem(name);
}

// The functions of a component, inside its processing directive when it
// starts with one.
std::vector<pugi::xml_node> ComponentFunctions(const pugi::xml_node &root)
{
    // Passes over comments and other nodes that are not elements, so that the first element
    // decides whether there is a directive to enter.
    pugi::xml_node child = root.first_child();
    while (child && child.type() != pugi::node_element)
        child = child.next_sibling();
    // An empty directive is not entered; the search then goes on among its siblings. Tag names are
    // compared without regard to case here.
    if (NodeName(child).toLower() == QLatin1String("qvprocessingdirective") && child.first_child())
        child = child.first_child();
    std::vector<pugi::xml_node> functions;
    for (; child; child = child.next_sibling())
        if (child.type() == pugi::node_element && NodeName(child).toLower() == QLatin1String("qvfunction"))
            functions.push_back(child);
    return functions;
}

// Whether a child of the GetReportXML function is the one that saves the body.
bool IsSavedBody(const pugi::xml_node &child)
{
    // The tag name must match in this exact case, while the value of its variable may be in any
    // case.
    return NodeName(child) == QLatin1String("qvsavecontent") &&
           NodeAttribute(child, "variable").toLower() == QLatin1String("xmldocument");
}

// The first element inside the saving tag, past text and comments, or a null node when it holds no
// element; callers test for that.
pugi::xml_node SavedBody(const pugi::xml_node &content)
{
    pugi::xml_node body = content.first_child();
    while (body && body.type() != pugi::node_element)
        body = body.next_sibling();
    return body;
}

// The report body of a document's root: the root itself, or the body a
// component's GetReportXML function saves; none when there is none.
pugi::xml_node ReportBody(const pugi::xml_node &root)
{
    if (NodeName(root) == ElementTagJasperReport)
        return root;
    // The first GetReportXML function decides: when it saves no body the result is a null node,
    // even if a later function of that name would have one.
    for (const pugi::xml_node &function : ComponentFunctions(root)) {
        if (NodeAttribute(function, "name").toLower() != QLatin1String("getreportxml"))
            continue;
        for (const pugi::xml_node &child : function.children())
            if (IsSavedBody(child))
                return SavedBody(child);
        return {};
    }
    return {};
}

// Whether the body is written in the newest form of the vocabulary, whose
// elements are <element kind="...">.
bool UsesNewestForm(const pugi::xml_node &body)
{
    // Ends at the first match. A null body, which ReportBody may return, gives a null node and so
    // false.
    return body.find_node([](const pugi::xml_node &node) {
        return node.type() == pugi::node_element && QLatin1StringView(node.name()) == QLatin1StringView("element") &&
               node.attribute("kind");
    });
}

// Fills one report from a parsed document. Call ReadBody or ReadComponent first and ReadCharts
// after it, because the chart functions are only collected during the first step and need the
// finished bands. The document must outlive the reader's use.
class TReportBodyReader
{
public:
    explicit TReportBodyReader(TQVReport *report) : m_report(report) {}

    void ReadBody(const pugi::xml_node &root)
    {
        // Only the open groups and the two key sets are reset. FileRead.ExternalEntities was set
        // by ReadReportFile before this call and must survive for KeepStyleParents.
        TSharedRegistry &registry = SharedRegistry();
        registry.OpenElementGroups.clear();
        registry.FileRead.KeysInFile = FileKeys(root);
        registry.FileRead.KeysGiven.clear();
        // The attributes go into the report's element first, and the properties are then read from
        // that element, so the two calls cannot change places. IsReadByBody marks the children
        // that the loops below handle.
        ReadElementAttributes(root, m_report->Element(), nullptr, TForeignParts::Kept, IsReadByBody);
        ReadElementProperties(m_report, false, false, true, false);
        const QHash<QString, int> &lists = ReportLists();
        // The styles come first, so that every element finds the style it
        // names wherever the file declares it.
        for (const pugi::xml_node &child : root.children())
            if (child.type() == pugi::node_element && lists.value(LocalName(child), -1) == rkStyle)
                ReadElementAttributes(child, m_report->GetReportElement(rkStyle, m_report->AddReportElement(rkStyle)),
                                      nullptr, TForeignParts::Kept);
        // Waits until the whole first pass is done, since a style may name a parent that the file
        // declares further down.
        KeepStyleParents();
        // The styles stay as they are while the elements that name them are read.
        TStyleLookup styles(m_report);
        // The second pass follows the order of the file, so groups, list entries and row items are
        // added in the order in which they stand.
        for (const pugi::xml_node &child : root.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const QString name = LocalName(child);
            if (const auto band = StandardSections().constFind(name); band != StandardSections().constEnd()) {
                ReadBandNode(m_report, child, m_report->GetStandardBand(*band), nullptr, TForeignParts::Kept);
            } else if (name == ElementTagGroup) {
                ReadGroupNode(m_report, child, -1);
            } else if (const auto list = lists.constFind(name); list != lists.constEnd()) {
                // Styles were added in the first pass; reading them here too would give the report
                // each of them twice.
                if (*list != rkStyle)
                    ReadElementAttributes(child, m_report->GetReportElement(*list, m_report->AddReportElement(*list)),
                                          nullptr, TForeignParts::Kept);
            } else if (IsReportItem(name)) {
                // When no instance can be made for the name nothing is added to RowItems, but the
                // test below still runs for the child.
                if (std::unique_ptr<TXMLElement> item = CreateElementInstance(name)) {
                    ReadElementAttributes(child, item.get(), nullptr, TForeignParts::Kept);
                    m_report->RowItems.push_back(std::move(item));
                }
            }
            // Adds one entry per child, repeats included; KeptPartsMessage later turns equal
            // entries into a count.
            if (!IsEditableInReport(name))
                m_report->KeptParts << KeptPartKind(child);
        }
    }

    void ReadComponent(const pugi::xml_node &root)
    {
        // Functions are handled in file order, so a chart function may come before the body that
        // holds its chart. ReadFunction therefore only stores it for ReadCharts.
        for (const pugi::xml_node &function : ComponentFunctions(root))
            ReadFunction(function);
    }

    void ReadCharts()
    {
        if (m_chartFunctions.empty())
            return;
        // Gathers the charts of the bands by band index and then by element order, groups' bands
        // included as far as the report counts them among its bands.
        std::vector<TReportGraph *> charts;
        for (int i = 0; i < m_report->BandCount(); ++i)
            for (TReportComponent *element : m_report->GetBand(i)->Elements())
                if (auto *chart = dynamic_cast<TReportGraph *>(element))
                    charts.push_back(chart);
        ReadChartFunction(m_chartFunctions, charts, false);
    }

private:
    // Whether a child of the body is something the designer edits: a
    // section, group, list or row item, or a child the report's element
    // holds an instance of (its properties, imports and templates).
    bool IsEditableInReport(const QString &name) const
    {
        // Footer and closing items are not in this test, so they count as editable only when the
        // report's element holds an instance under that name.
        if (StandardSections().contains(name) || name == ElementTagGroup || ReportLists().contains(name) ||
            RowItemNames().contains(name))
            return true;
        const std::vector<TXMLChild> &children = m_report->Element()->Children;
        return std::any_of(children.begin(), children.end(),
                           [&name](const TXMLChild &child) { return child.Element && child.Name == name; });
    }

    // In a file with entities that are not read, a style whose parent the
    // report does not define takes nothing from it: the reference is
    // dropped, so that a save never refers to it, and noted for the author.
    void KeepStyleParents()
    {
        // Without external entities a style keeps its parent's name even when no such style is
        // defined.
        if (!SharedRegistry().FileRead.ExternalEntities)
            return;
        for (const auto &style : *m_report->GetElementList(rkStyle)) {
            TXMLAttribute *parent = OwnAttribute(style.get(), QStringLiteral("style"));
            if (!parent || parent->Value.isEmpty() || FindReportStyle(m_report, parent->Value))
                continue;
            // Only the value is emptied; the attribute itself stays in the style's list. One note
            // is added for each style changed, and UnkeptPartsMessage counts them.
            parent->Value.clear();
            m_report->UnkeptParts << UndefinedStyleReference();
        }
    }

    void ReadFunction(const pugi::xml_node &function)
    {
        const QString name = NodeAttribute(function, "name");
        // Names are matched in lower case, but a user function is stored under the spelling of the
        // file.
        const QString key = name.toLower();
        // A name in this list reaches none of the branches below, so its text is not stored in the
        // report. Other unknown names become user functions.
        static const QStringList regenerated = {QStringLiteral("getdefaultreportformat"), QStringLiteral("isclickable"),
                                                QStringLiteral("getdefaultparameters"),
                                                QStringLiteral("getreportvaluearray"),
                                                QStringLiteral("getversionnumber")};
        if (key == QLatin1String("getreportxml"))
            ReadReportXmlFunction(function);
        else if (key == QLatin1String("getqueryobject"))
            m_report->SetQueryXml(NodeXmlText(function));
        else if (key.startsWith(QLatin1String("getchartdata_")))
            m_chartFunctions.push_back(function);
        else if (!regenerated.contains(key))
            m_report->AddUserFunction(name, UserFunctionText(function));
    }

    // The function's text content; the one line break the writer puts
    // around its CDATA section does not belong to it.
    static QString UserFunctionText(const pugi::xml_node &function)
    {
        QString text;
        // Text and CDATA pieces are joined in document order; comments and nested elements add
        // nothing.
        for (const pugi::xml_node &child : function.children())
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                text += QString::fromUtf8(child.value());
        // The line feed goes before the carriage return, so that both halves of a CRLF are taken
        // off. "x;" followed by CRLF gives "x;", while "x;" followed by two line feeds keeps one
        // of them.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        return text;
    }

    void ReadReportXmlFunction(const pugi::xml_node &function)
    {
        // The walk ends at the first saved body, so builder information counts only when it stands
        // before that body.
        for (const pugi::xml_node &child : function.children()) {
            const QString name = NodeName(child);
            if (name == QLatin1String("extrabuilderinfo")) {
                // Tests for the attribute rather than its value: an absent one leaves the report's
                // setting alone, and a present but empty one replaces it.
                if (child.attribute("localroot"))
                    m_report->LocalRoot = NodeAttribute(child, "localroot");
                if (child.attribute("wwwroot"))
                    m_report->WebRoot = NodeAttribute(child, "wwwroot");
                if (child.attribute("theme"))
                    m_report->Theme = NodeAttribute(child, "theme");
            } else if (IsSavedBody(child)) {
                if (const pugi::xml_node body = SavedBody(child))
                    ReadBody(body);
                return;
            }
        }
    }

    TQVReport *m_report;
    // Handles into the document's tree, not copies, so they are good only while the document stays
    // loaded.
    std::vector<pugi::xml_node> m_chartFunctions;
};

} // namespace

// Prepares an existing report for another file. The part and key lists are cleared with the
// contents, so that notes about an earlier file do not turn up in ReportOpenMessage for the next
// one.
void ResetReport(TQVReport *report)
{
    report->ClearGroups(true);
    for (int i = 0; i < report->BandCount(); ++i)
        for (TReportComponent *element : report->GetBand(i)->Elements())
            delete element;
    report->ClearReportLists();
    report->ClearUserFunctions();
    report->ElementGroups().clear();
    report->KeptParts.clear();
    report->UnkeptParts.clear();
    report->RenamedKeys.clear();
    report->RowItems.clear();
}

// Chooses the source in a fixed order: the untitled name, then the text of an open component if
// asked for, then the file on disk. A file that cannot be read throws, whereas one that is too
// short comes back with Loaded false.
TReportDocumentLoad LoadReportDocument(TXMLDocument &document, const QString &fileName, bool fromMemory)
{
    TReportDocumentLoad load;
    if (fileName == UntitledReportName) {
        document.Deactivate();
        document.SetText(QString());
        // Set although the text is empty, so that OpenReport does not refuse a new report as too
        // short.
        load.Loaded = true;
        return load;
    }
    // The callback may be unset, and it may return no text for this name; in both cases the file
    // is read from disk. Text that it does return is not held to the minimum size.
    if (fromMemory && SharedRegistry().OpenReportComponentText)
        if (const std::optional<QString> text = SharedRegistry().OpenReportComponentText(fileName)) {
            document.SetText(*text);
            load.Loaded = true;
            return load;
        }
    QByteArray bytes;
    QString error;
    if (ReadWholeFile(fileName, bytes, error) != TFileReadResult::Read)
        throw EFileReadError(fileName, error);
    load = LoadReportBytes(document, std::move(bytes));
    // The name is set after the load, because LoadReportBytes clears it on success.
    if (load.Loaded)
        document.SetFileName(fileName);
    return load;
}

// Takes the bytes by value because a container's payload takes their place. Input below the
// minimum returns before the document is touched.
TReportDocumentLoad LoadReportBytes(TXMLDocument &document, QByteArray bytes)
{
    TReportDocumentLoad load;
    if (bytes.size() < MinimumReportFileSize)
        return load;
    if (bytes.startsWith(QByteArrayView(ReportContainerHeader, ReportContainerHeaderSize))) {
        TDecodedReportContainer container = DecodeReportContainer(bytes);
        load.Container = true;
        // The headers travel in the result, since OpenReport can store them only once there is a
        // report to hold them.
        load.FirstHeader = container.FirstHeader;
        load.SecondHeader = container.SecondHeader;
        bytes = container.Payload;
    }
    document.Deactivate();
    document.SetText(QString());
    // An empty payload leaves the document with empty text and still counts as loaded.
    if (!bytes.isEmpty())
        document.LoadFromBytes(bytes);
    document.SetFileName(QString());
    load.Loaded = true;
    return load;
}

// The second try after a failed parse: cuts out the DOCTYPE declaration and parses again. Text
// without a declaration, or with one whose end is not found, throws with the message of the first
// failure.
void LoadXmlWithoutDoctype(TXMLDocument &document, const QString &errorMessage)
{
    QString text = document.Text();
    const qsizetype start = text.indexOf(QLatin1String("<!DOCTYPE"));
    if (start < 0)
        throw EInvalidReportFile(errorMessage);
    bool quoted = false;
    qsizetype end = -1;
    // Looks for the closing bracket outside double quotes, so the one in "a>b" is passed over.
    // Starting at start + 1 keeps the look at i - 1 in range. The last character is not examined,
    // so a declaration that ends the text counts as unclosed.
    for (qsizetype i = start + 1; i < text.size() - 1; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            // A quote after one backslash does not open or close a string, but a quote after two
            // does, since the first backslash then escapes the second.
            const bool escaped = text.at(i - 1) == QLatin1Char('\\');
            const bool doubleEscaped = escaped && i >= 2 && text.at(i - 2) == QLatin1Char('\\');
            if (!escaped || doubleEscaped)
                quoted = !quoted;
        } else if (c == QLatin1Char('>') && !quoted) {
            end = i;
            break;
        }
    }
    if (end < 0)
        throw EInvalidReportFile(errorMessage);
    // Both ends are included, hence the + 1: with start 40 and end 99, 60 characters go.
    text.remove(start, end - start + 1);
    document.SetFileName(QString());
    document.SetText(text);
    try {
        document.Activate();
    } catch (const std::exception &) {
        // Reports the first parse error, passed in by the caller, rather than the one from the
        // shortened text.
        throw EInvalidReportFile(errorMessage);
    }
}

// Reads the parsed document into the given report, or into a new one made with the owner when none
// is given, and returns it. A null document gives null and leaves the report alone; a document
// without a root gives a blank report.
TQVReport *ReadReportFile(TXMLDocument *document, TComponent *owner, TQVReport *report, const QString &fileName)
{
    if (!document)
        return nullptr;
    const pugi::xml_node root = document->DocumentElement();
    const bool body = NodeName(root) == ElementTagJasperReport;
    // The body's root must match in case, a component's need not. A missing root passes, because
    // it stands for a new report.
    if (root && !body && NodeName(root).toLower() != QLatin1String("qvcomponent"))
        throw EInvalidReportFile(TranslateText(QStringLiteral("The file is not a report.")));
    // Refused before anything is made or emptied.
    if (root && UsesNewestForm(ReportBody(root)))
        throw EInvalidReportFile(NewestFormMessage());
    const TInspectorFillHold fillOnce;
    // A report made here goes again when the file cannot be read.
    std::unique_ptr<TQVReport> made;
    if (report) {
        ResetReport(report);
    } else {
        made = std::make_unique<TQVReport>(owner);
        report = made.get();
    }
    if (!root) {
        SetBlankLayout(report);
        // The caller takes the new report over from here; without the release it would be deleted
        // on return. For a report that was passed in this does nothing.
        made.release();
        return report;
    }
    // An attribute the file leaves out has its vocabulary default, as in every
    // other tool that reads these files; the preferences seed new reports only.
    for (TXMLAttribute &attribute : report->Element()->Attributes)
        attribute.Value = attribute.DefaultValue();
    // An empty name, as OpenReportBytes passes, leaves the report's present file name in place.
    if (!fileName.isEmpty())
        report->SetFileName(fileName);
    // A section the file leaves out has no height, in its XML too: reading
    // the band's properties again keeps it closed.
    for (int i = 0; i < report->BandCount(); ++i) {
        report->GetBand(i)->SetBandHeight(0);
        StoreElementProperties(report->GetBand(i), false, false);
    }
    // A sub-report read while its master is being read gives the master's
    // reading state back when it is done.
    struct TReadGuard
    {
        // The exchanges run in the order of declaration when the guard is made, and its destructor
        // runs on every exit from here on, a thrown error included. As `made` is declared earlier
        // it is destroyed later, so Report still points to a live report in the destructor.
        TQVReport *Report;
        bool Reading = std::exchange(SharedRegistry().ReportReadInProgress, true);
        QList<QStringList> OpenGroups = std::exchange(SharedRegistry().OpenElementGroups, {});
        TSharedRegistry::TFileRead FileRead = std::exchange(SharedRegistry().FileRead, {});
        ~TReadGuard()
        {
            SharedRegistry().OpenElementGroups = OpenGroups;
            SharedRegistry().FileRead = FileRead;
            Report->MarkLoaded();
            Report->DecUndoDepth();
            Report->UpdateSurfaceSize();
            // Comes last, so that marking, undo and resizing above still run with the flag set.
            // For a sub-report the value put back is true, as its master is still being read.
            SharedRegistry().ReportReadInProgress = Reading;
        }
    } guard{report};
    // Pairs with DecUndoDepth in the guard's destructor, so nothing that can throw may be put
    // between the two.
    report->IncUndoDepth();
    for (const QString &entity : document->ExternalEntities())
        report->UnkeptParts << FormatText(TranslateText(QStringLiteral("external entity \"%s\"")), {entity});
    // Must follow the guard, which has just replaced FileRead with an empty one, and come before
    // the reader, whose KeepStyleParents tests it.
    SharedRegistry().FileRead.ExternalEntities = !document->ExternalEntities().isEmpty();
    TReportBodyReader reader(report);
    if (body)
        reader.ReadBody(root);
    else
        reader.ReadComponent(root);
    reader.ReadCharts();
    // Waits for ReadCharts, so the pictures are refreshed with the chart data in place.
    for (int i = 0; i < report->BandCount(); ++i)
        for (TReportComponent *element : report->GetBand(i)->Elements())
            if (auto *chart = dynamic_cast<TReportGraph *>(element))
                chart->RefreshStalePicture();
    made.release();
    return report;
}

namespace {

// Each kind of the parts, in the order of its first part, with how many
// parts it has.
std::vector<std::pair<QString, int>> CountedKinds(const QStringList &parts)
{
    // A list with a linear search rather than a map keeps the order of first appearance: "a", "b",
    // "a" gives a with 2, then b with 1.
    std::vector<std::pair<QString, int>> kinds;
    for (const QString &part : parts) {
        const auto known =
            std::find_if(kinds.begin(), kinds.end(), [&part](const auto &kind) { return kind.first == part; });
        if (known == kinds.end())
            kinds.emplace_back(part, 1);
        else
            ++known->second;
    }
    return kinds;
}

} // namespace

QString NewestFormMessage()
{
    return TranslateText(QStringLiteral("This report is written in the newest form of the report vocabulary, whose "
                                        "elements are written as <element kind=\"...\">. The designer reads reports "
                                        "of the earlier form only: the file is left as it is."));
}

QString KeptPartsMessage(const QStringList &parts)
{
    QStringList counted;
    // The plural is formed before it is translated, so a translation must know both forms: one
    // "group" gives "1 group", and three give "3 groups".
    for (const auto &[kind, count] : CountedKinds(parts))
        counted << QString::number(count) + u' ' + TranslateText(count == 1 ? kind : kind + u's');
    return FormatText(TranslateText(QStringLiteral("kept as written, not editable here: %s")),
                      {counted.join(QStringLiteral(", "))});
}

QString UnkeptPartsMessage(const QStringList &parts)
{
    QString lines;
    // Puts each kind on a line of its own with its count after it, such as "a: 2"; the kind is not
    // put in the plural here.
    for (const auto &[kind, count] : CountedKinds(parts))
        lines += QStringLiteral("\n") +
                 FormatText(TranslateText(QStringLiteral("%s: %d")), {TranslateText(kind), QString::number(count)});
    return TranslateText(QStringLiteral("This report holds parts that the designer cannot keep. Saving the report "
                                        "leaves them out:")) +
           lines;
}

namespace {

// The open sequence, the text loaded by `loadText`.
TQVReport *OpenReport(TXMLDocument &document, const std::function<TReportDocumentLoad()> &loadText,
                      const QString &fileName, TComponent *owner, TQVReport *report)
{
    // Made before the text is loaded, so the document is emptied on every way out, also when
    // loading or reading throws. Nodes of the document must not be used after OpenReport returns.
    struct TDocumentGuard
    {
        TXMLDocument &Document;
        ~TDocumentGuard()
        {
            Document.Deactivate();
            Document.SetText(QString());
        }
    } guard{document};
    const TReportDocumentLoad load = loadText();
    if (!load.Loaded)
        throw EInvalidReportFile(TranslateText(QStringLiteral("The file is too short to be a report.")));
    try {
        // Only a failure here leads to the try without the DOCTYPE, which gets this error's
        // message to report if it fails as well.
        document.Activate();
    } catch (const std::exception &error) {
        LoadXmlWithoutDoctype(document, ExceptionMessage(error));
    }
    report = ReadReportFile(&document, owner, report, fileName);
    // Done after reading, when the report is sure to exist. A plain file sets no header strings,
    // so those of a report that was passed in stay as they are.
    if (load.Container)
        report->SetHeaderStrings(QString::fromLatin1(load.FirstHeader), QString::fromLatin1(load.SecondHeader));
    return report;
}

} // namespace

QString RenamedKeysMessage(const QStringList &renames)
{
    return TranslateText(QStringLiteral("Keys that stood on more than one element were renamed:")) +
           QStringLiteral("\n") + renames.join(QLatin1Char('\n'));
}

// Opens a report for the user and shows one warning box with the notes gathered while reading.
// Errors are thrown to the caller, and in that case no box appears.
TQVReport *OpenReportFile(TXMLDocument &document, const QString &fileName, TComponent *owner, TQVReport *report,
                          bool fromMemory)
{
    report = OpenReport(
        document, [&] { return LoadReportDocument(document, fileName, fromMemory); }, fileName, owner, report);
    if (const QString message = ReportOpenMessage(*report); !message.isEmpty())
        ShowWarningBox(message);
    return report;
}

// Joins the notes in a fixed order with a blank line between them. The result is empty when there
// is nothing to tell, which OpenReportFile takes as the sign to show no box.
QString ReportOpenMessage(const TQVReport &report)
{
    QStringList messages;
    if (!report.KeptParts.isEmpty())
        messages << KeptPartsMessage(report.KeptParts);
    if (!report.UnkeptParts.isEmpty())
        messages << UnkeptPartsMessage(report.UnkeptParts);
    if (!report.RenamedKeys.isEmpty())
        messages << RenamedKeysMessage(report.RenamedKeys);
    return messages.join(QStringLiteral("\n\n"));
}

// Shows no message itself; a caller that wants the notes can pass the result to ReportOpenMessage.
TQVReport *OpenReportBytes(TXMLDocument &document, const QByteArray &bytes, TComponent *owner, TQVReport *report)
{
    return OpenReport(
        document, [&] { return LoadReportBytes(document, bytes); }, QString(), owner, report);
}

// Turns a thrown error into false and shows nothing. The report must not be null: OpenReport would
// make a new one, and its pointer is not kept here.
bool ReadReportFileInto(TQVReport *report, const QString &fileName)
{
    // A document of its own: a sub-report is read while its master's
    // document may still be walked.
    TXMLDocument document;
    try {
        // Asks for in-memory text first, so a sub-report that is open as a component is read from
        // that text rather than from disk. The owner is null because it is used only for a newly
        // made report.
        OpenReport(
            document, [&] { return LoadReportDocument(document, fileName, true); }, fileName, nullptr, report);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace qv
