/*
 * Builds a finished report from a wizard's answers: either a banded report shaped by a style, a
 * layout and a theme file, or a label report made from the measurements of a label stock.
 * GenerateWizardReport and GenerateLabelReport both work on a TWizardTarget, which supplies a new
 * report or an emptied old one, hidden and with its undo depth raised. Its Finish shows the
 * report, sets the query and records a single undo entry; if something throws earlier, its
 * destructor cleans up. For grouped reports the query is then rewritten so that its rows arrive
 * sorted by the group fields.
 */
#include "u_WizardGenerator.h"

#include "u_CorePVX.h"
#include "u_DTDParser.h"
#include "u_Exception.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_Paths.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_QueryFunction.h"
#include "u_QueryModel.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportHelpers.h"
#include "u_ReportItemUtils.h"
#include "u_ReportReader.h"
#include "u_ReportStyles.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SqlClauses.h"
#include "u_UndoJournal.h"
#include "u_WizardChoices.h"
#include "u_XmlText.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <algorithm>

namespace qv {

namespace {

const char *const GeneratedReportMessage = "Generated Report";

// A new report-level element of the kind, filled by name from the source:
// its attributes and the texts of its children.
TXMLElement *AddElementCopiedByName(TQVReport *report, int kind, const TXMLElement *source)
{
    // A null source leaves the new element as it was made, and the caller still gets it.
    TXMLElement *target = report->GetReportElement(kind, report->AddReportElement(kind));
    if (!target || !source)
        return target;
    // Only attributes the new element already has are filled; others that the source carries are
    // dropped, not added.
    for (const TXMLAttribute &attribute : source->Attributes)
        if (TXMLAttribute *own = target->GetAttribute(target->IndexOfAttribute(attribute.Name())))
            own->Value = attribute.Value;
    for (const TXMLChild &child : source->Children) {
        if (!child.Element || !child.Element->HasText)
            continue;
        // Matched by name, so the children may stand in a different order in source and target.
        // Children without text were skipped above and leave the target's own text alone.
        const int index = target->IndexOfChild(child.Name);
        if (index >= 0 && target->Children[size_t(index)].Element)
            target->Children[size_t(index)].Element->Text = child.Element->Text;
    }
    return target;
}

// A null element and one without a name attribute both give an empty text, so callers can pass a
// lookup result straight in.
QString ElementName(const TXMLElement *element)
{
    const TXMLAttribute *name =
        element ? element->GetAttribute(element->IndexOfAttribute(QStringLiteral("name"))) : nullptr;
    return name ? name->Value : QString();
}

// Takes out the groups, the contents of the bands, and the fields, variables, parameters and
// styles, but keeps the report object itself. The preferred page setup is put back last, so the
// new run does not start from the page of the previous one.
void EmptyRerunReport(TQVReport *report)
{
    try {
        // Group 0 is deleted each time because the following groups move up into its place.
        while (report->GroupCount() > 0)
            report->DeleteGroup(0);
    } catch (const std::exception &) {
        // A group that cannot go ends the deleting; the rest is rebuilt.
    }
    for (int i = 0; i < report->BandCount(); ++i)
        for (TReportComponent *element : report->GetBand(i)->Elements())
            delete element;
    // The indexes run from the last to the first because a deletion shifts those behind it. Three
    // elements go as 2, 1, 0; counting upwards would skip one after each deletion.
    for (const int kind : {rkField, rkVariable, rkParameter, rkStyle})
        for (int index = report->ReportElementCount(kind) - 1; index >= 0; --index)
            report->DeleteReportElement(kind, index);
    SetPageSetupAttributes(report->Element(), PreferredPageSetup(&GetSetting));
}

// Changes an attribute the report element already has; when the lookup finds none, nothing is
// written and no error is raised.
void SetReportAttribute(TQVReport *report, const char *name, const QString &value)
{
    if (TXMLAttribute *attribute =
            report->Element()->GetAttribute(report->Element()->IndexOfAttribute(QLatin1String(name))))
        attribute->Value = value;
}

// The style node as a report style; a style the theme brought under that
// name gives way to it.
void AddStyleFromNode(TQVReport *report, const pugi::xml_node &node)
{
    const QString name = NodeAttribute(node, "name");
    int index = -1;
    for (int i = 0; i < report->ReportElementCount(rkStyle); ++i)
        if (ElementName(report->GetReportElement(rkStyle, i)) == name) {
            index = i;
            break;
        }
    // The index found above serves twice: the old style is deleted there and the new one is
    // inserted at the same place. For a name not used yet it is still -1 and nothing is deleted.
    if (index >= 0)
        report->DeleteReportElement(rkStyle, index);
    TXMLElement *style = report->GetReportElement(rkStyle, report->InsertReportElement(rkStyle, index));
    ReadElementAttributes(node, style);
}

void ApplyPage(TQVReport *report, const TWizardAnswers &answers)
{
    // The answer holds the size's name in the user's language, while the lookup goes by the
    // untranslated one.
    QSize size = PageSizeByName(UntranslateText(answers.PageSize));
    TSharedRegistry &registry = SharedRegistry();
    // The subreport's width on the design surface includes the zoom, so 800 at zoom 2 gives a page
    // 400 wide. The lower bound of 1 keeps a zoom of 0 from dividing by zero.
    if (answers.ForSubreport && registry.WizardSubreport)
        size.setWidth(registry.WizardSubreport->Width() / std::max(registry.WizardSubreport->Zoom(), 1));
    // Both orientations are written: a default of landscape must not stay
    // on a portrait page.
    SetReportAttribute(report, "orientation",
                       answers.Portrait ? QStringLiteral("Portrait") : QStringLiteral("Landscape"));
    // Sizes are looked up in portrait form and swapped here: 600 by 800 in landscape writes a
    // pageWidth of 800 and a pageHeight of 600.
    SetReportAttribute(report, "pageWidth", QString::number(answers.Portrait ? size.width() : size.height()));
    SetReportAttribute(report, "pageHeight", QString::number(answers.Portrait ? size.height() : size.width()));
    SetReportAttribute(report, "columnSpacing", QString::number(answers.ColumnSpacing));
    SetReportAttribute(report, "columnCount", QString::number(answers.ColumnCount));
    report->SetColumnCount(answers.ColumnCount);
    // Written either way: a rerun must not keep the title page it had.
    SetReportAttribute(report, "isTitleNewPage",
                       answers.TitleOnOwnPage ? QStringLiteral("true") : QStringLiteral("false"));
}

// Keeps the answers with the report. Files are stored without their folders and the page size
// untranslated, so the settings depend neither on where the files lie nor on the user's language.
// The other fields are stored by name, not by pointer, since the answers' elements are not the
// report's own.
void StoreWizardSettings(TQVReport *report, const TWizardAnswers &answers)
{
    TWizardSettings &settings = report->WizardSettings;
    settings.Generated = true;
    settings.Kind = QStringLiteral("Basic");
    settings.LayoutFile = QFileInfo(answers.LayoutFile).fileName();
    settings.StyleFile = QFileInfo(answers.StyleFile).fileName();
    settings.ThemeFile = QFileInfo(answers.ThemeFile).fileName();
    settings.Portrait = answers.Portrait;
    settings.PageSize = UntranslateText(answers.PageSize);
    settings.Totals = answers.Totals;
    settings.Subreport = answers.ForSubreport;
    settings.TitleOnNewPage = answers.TitleOnOwnPage;
    settings.Title = answers.Title;
    settings.PageHeader = answers.PageHeader;
    settings.PageFooter = answers.PageFooter;
    settings.GroupFields = answers.GroupFields;
    settings.OtherFields.clear();
    for (const TXMLElement *field : answers.OtherFields)
        settings.OtherFields << ElementName(field);
}

// The standard band a band template of the style file fills; none for
// other names.
TReportBand *TemplateBand(TQVReport *report, const QString &name)
{
    static const std::pair<const char *, TStandardBand> bands[] = {{"title", sbTitle},
                                                                   {"summary", sbSummary},
                                                                   {"pageHeader", sbPageHeader},
                                                                   {"pageFooter", sbPageFooter},
                                                                   {"background", sbBackground}};
    for (const auto &[tag, number] : bands)
        if (name == QLatin1String(tag))
            return report->GetStandardBand(number);
    return nullptr;
}

// Goes through the style file's children in their order in the file. The three base templates are
// only remembered as nodes, so the style document must stay loaded for as long as the layout uses
// them, and a later template of the same kind replaces an earlier one.
void BuildFromStyle(TQVReport *report, const TWizardAnswers &answers, const pugi::xml_node &styleRoot,
                    TWizardBandLayout &layout)
{
    for (const pugi::xml_node &child : styleRoot.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = NodeName(child);
        if (name == QLatin1String("title")) {
            // A style file can hold several titles, and only those that fit the answer are built.
            // The value "true" fits a title on its own page, while "false" or no attribute fits
            // one that shares its page. Any other value fits neither and is skipped.
            const QString onNewPage = NodeAttribute(child, "onNewPage");
            const bool own = onNewPage == QLatin1String("true");
            if (own != answers.TitleOnOwnPage || (!own && !onNewPage.isEmpty() && onNewPage != QLatin1String("false")))
                continue;
        }
        if (TReportBand *band = TemplateBand(report, name))
            layout.BuildBandFromTemplate(band, child);
        else if (name == QLatin1String("styleDetail"))
            layout.BuildStyleDetail(child);
        else if (name == QLatin1String("baseStaticText"))
            layout.LabelTemplate = child;
        else if (name == QLatin1String("baseTextField"))
            layout.ValueTemplate = child;
        else if (name == QLatin1String("baseImage"))
            layout.BinaryTemplate = child;
        else if (name == QLatin1String("style"))
            AddStyleFromNode(report, child);
    }
}

// The order of the steps matters. Theme styles come before the style file so that its styles can
// replace them, and fields, variables and groups exist before the bands that show them are laid
// out. The style's root attributes are written over those of ApplyPage, so the page width is read
// again afterwards.
void BuildReport(TQVReport *report, const TWizardAnswers &answers, const TWizardDocuments &documents,
                 const TTextMeasurer &measurer)
{
    ApplyPage(report, answers);
    StoreWizardSettings(report, answers);
    // All bands start at height 0, so a band that the style file does not fill takes up no room.
    for (int i = 0; i < report->BandCount(); ++i) {
        report->GetBand(i)->SetBandHeight(0);
        StoreElementProperties(report->GetBand(i), false, false);
    }

    // The theme is optional: without a root element this step is left out. The css name it gives
    // is taken relative to the theme folder.
    if (const pugi::xml_node theme = documents.Theme.DocumentElement()) {
        report->Theme = QFileInfo(answers.ThemeFile).completeBaseName();
        if (const QString css = NodeAttribute(theme, "css"); !css.isEmpty())
            ImportReportStyles(ChoiceFolder(ckTheme) + QLatin1Char('/') + css, false, report);
    }
    const TLayoutOptions options = ReadLayoutOptions(documents.Layout.DocumentElement());

    for (const TXMLElement *parameter : answers.Parameters)
        CopyElementValues(parameter, report->GetReportElement(rkParameter, report->AddReportElement(rkParameter)));

    // Maps each field name to the report's own copy of the element, not to the answer's, because
    // the layout works with what belongs to the report.
    QHash<QString, const TXMLElement *> shown;
    for (const TXMLElement *field : answers.ShownFields) {
        const QString name = ElementName(field);
        shown.insert(name, AddElementCopiedByName(report, rkField, field));
        const QString className = OwnAttributeValue(field, QStringLiteral("class"));
        // Sums make sense for numeric classes only; a negative result marks a class that is not
        // numeric.
        if (!answers.Totals || IsNumericJavaClass(className) < 0)
            continue;
        // One total runs over the whole report and, with groups in use, one more per group. A
        // field Amount grouped by City gives SumAmount, reset by Report, and CitySumAmount, reset
        // by the group City.
        CreateSumVariable(report, name, QString(), QStringLiteral("Report"), className);
        if (options.UseGroups)
            for (const QString &group : answers.GroupFields)
                CreateSumVariable(report, name, group, QStringLiteral("Group"), className);
    }
    if (options.UseGroups)
        for (const QString &name : answers.GroupFields) {
            TReportGroup *group = report->GetGroup(report->AddGroup());
            group->SetName(name);
            // The group breaks when this value changes from one row to the next, which is why
            // AddGroupOrderBy later sorts the query by the same fields.
            group->SetGroupExpression(QStringLiteral("query.") + name);
        }

    const pugi::xml_node styleRoot = documents.Style.DocumentElement();
    ReadElementAttributes(styleRoot, report->Element());
    if (answers.ForSubreport)
        report->SetMargins({});
    ReadElementProperties(report, false, false, true, false);
    // The bands and the column width follow the page as the style left it.
    const QString pageWidth = OwnAttributeValue(report->Element(), QStringLiteral("pageWidth"));
    // A width that is missing or not a number falls back to the one the report already has.
    report->ApplyPageWidth(StrToIntDefault(pageWidth, report->GetPageWidth()));

    TWizardBandLayout layout(report, options, measurer);
    layout.Totals = answers.Totals;
    layout.ColumnCount = answers.ColumnCount;
    layout.ColumnSpacing = answers.ColumnSpacing;
    layout.Texts = {answers.Title, answers.PageHeader, answers.PageFooter};
    layout.Fields = shown;
    layout.GroupFields = answers.GroupFields;
    layout.OtherFields = answers.UngroupedFields;
    BuildFromStyle(report, answers, styleRoot, layout);

    // These fields are added after the layout is done and are not in its Fields, so they become
    // part of the report without being handed to it as shown ones.
    for (const TXMLElement *field : answers.OtherFields)
        AddElementCopiedByName(report, rkField, field);
}

} // namespace

// The three documents are returned as one owned object. The build keeps nodes that point into
// them, so the caller must hold it until the report is built.
std::unique_ptr<TWizardDocuments> LoadWizardDocuments(const TWizardAnswers &answers)
{
    auto documents = std::make_unique<TWizardDocuments>();
    LoadChoiceDocument(documents->Style, answers.StyleFile);
    LoadChoiceDocument(documents->Layout, answers.LayoutFile);
    LoadChoiceDocument(documents->Theme, answers.ThemeFile);
    return documents;
}

// Takes the report registered for a rerun if there is one, otherwise asks the application for a
// new window. In both cases the undo depth is raised once, and exactly one of Finish and the
// destructor lowers it again.
TWizardTarget::TWizardTarget()
{
    TSharedRegistry &registry = SharedRegistry();
    if (registry.WizardRerunReport) {
        m_report = registry.WizardRerunReport;
        m_report->IncUndoDepth();
        EmptyRerunReport(m_report);
    } else {
        if (registry.OnCreateReportWindow) {
            TXMLDocument empty;
            m_report = registry.OnCreateReportWindow(&empty, QString(UntitledReportName), nullptr);
        }
        if (!m_report)
            throw Exception(TranslateText(QStringLiteral("The report window could not be made.")));
        m_new = true;
        m_report->IncUndoDepth();
    }
    // Hidden while it is being built, so the user does not see half-made bands; Finish or the
    // destructor shows it again.
    m_report->hide();
}

// After Finish there is nothing left to do. Otherwise the build was broken off: a rerun report is
// shown again in whatever state it has reached, because it belongs to the user's open window,
// while a new one is deleted.
TWizardTarget::~TWizardTarget()
{
    if (m_finished || !m_report)
        return;
    m_report->DecUndoDepth();
    if (!m_new) {
        m_report->show();
        return;
    }
    // A new report that could not be built goes with its document window.
    auto *window = qobject_cast<QMdiSubWindow *>(ReportDocumentWindow(m_report));
    // Deleting the window takes the report inside with it; without such a window the report has to
    // be deleted directly.
    delete (window ? static_cast<QWidget *>(window) : m_report);
}

// Hands the built report over to the designer. The query is set before the undo lists are cleared,
// so the steps of generating it cannot be undone singly, and the one entry recorded afterwards
// stands for the whole run.
void TWizardTarget::Finish(const QString &queryText, const QStringList &groupFields)
{
    TQVReport *report = m_report;
    // Set before anything that could throw: from here on the destructor must not delete a report
    // that is already on show.
    m_finished = true;
    report->show();
    if (const auto &attach = SharedRegistry().OnAttachReportToDesigner)
        attach(report);
    report->DecUndoDepth();

    report->SetQueryXml(queryText);
    AddGroupOrderBy(report, groupFields);

    report->ClearUndoList(TUndoJournal::ulUndo);
    report->ClearUndoList(TUndoJournal::ulRedo);
    if (TReportScroller *scroller = report->ScrollBox()) {
        scroller->horizontalScrollBar()->setValue(0);
        scroller->verticalScrollBar()->setValue(0);
    }
    if (m_new) {
        report->SetFileName(QString(UntitledReportName));
        if (auto *window = qobject_cast<QMdiSubWindow *>(ReportDocumentWindow(report)))
            window->setWindowTitle(QString(UntitledReportName));
    }

    const QString message = TranslateText(QLatin1String(GeneratedReportMessage));
    report->BeginUndoGroup(QLatin1String(GeneratedReportMessage));
    WriteModifyRecord(report, message, message, message, true, true, true, report);
    report->EndUndoGroup();
    // Undoing the entry keeps the generated report, which no file holds yet.
    report->ForgetSavedState();
    if (QAction *save = SharedRegistry().SaveAction)
        save->setEnabled(true);
    RefreshUndoState(report);
}

void GenerateWizardReport(const TWizardAnswers &answers, const TTextMeasurer *measurer)
{
    // The files are read before any report is touched: a bad one leaves the
    // rerun report whole and makes no window.
    const std::unique_ptr<TWizardDocuments> documents = LoadWizardDocuments(answers);
    const TTextMeasurer fontMeasurer;
    // The inspector and the toolbar follow the finished report, not each
    // element made.
    const TInspectorFillHold fillOnce;
    TWizardTarget target;
    BuildReport(target.Report(), answers, *documents, measurer ? *measurer : fontMeasurer);
    target.Finish(answers.QueryText, answers.GroupFields);
}

// Turns a length in the stock's own unit into whole points by way of text: 2.5 is written as
// "2.500000" and parsed together with the unit code.
int LabelPoints(const TLabelInfo &stock, double length)
{
    // Fixed notation: the length parser reads no exponent.
    return ParseMeasurement(TMeasurementUnit(stock.UnitCode), QString::number(length, 'f', 6));
}

// Gives a copy with every length in points and leaves the stock itself unchanged.
TLabelInfo LabelStockInPoints(const TLabelInfo &stock)
{
    TLabelInfo points = stock;
    // Each length is read from the untouched stock, whose unit code still fits it; the copy gets
    // its new unit only after the loop.
    for (double TLabelInfo::*length :
         {&TLabelInfo::LabelWidth, &TLabelInfo::LabelHeight, &TLabelInfo::TopMargin, &TLabelInfo::BottomMargin,
          &TLabelInfo::LeftMargin, &TLabelInfo::RightMargin, &TLabelInfo::VerticalGap, &TLabelInfo::HorizontalGap,
          &TLabelInfo::PageHeight, &TLabelInfo::PageWidth})
        points.*length = LabelPoints(stock, stock.*length);
    points.UnitCode = muDPI;
    return points;
}

// Splits the label text into quoted literals, query references and line breaks, then joins them
// with " & ". The text "Name: query.city", a line feed and "query.zip" gives "Name: " in quotes, &
// query.city & Chr(13) & Chr(10) & and, on the next line, query.zip. An empty text gives an empty
// expression.
QString LabelTextToExpression(const QString &text)
{
    enum class TPiece { Literal, Reference, LineBreak };
    std::vector<std::pair<TPiece, QString>> pieces;
    auto addLiteral = [&pieces](const QString &literal) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < literal.size(); ++i) {
            const QChar c = literal[i];
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                continue;
            if (i > start)
                pieces.emplace_back(TPiece::Literal, literal.mid(start, i - start));
            pieces.emplace_back(TPiece::LineBreak, QString());
            // A carriage return followed by a line feed counts as one break, so the second
            // character is skipped. Either character alone is a break too.
            if (c == QLatin1Char('\r') && i + 1 < literal.size() && literal[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        if (start < literal.size())
            pieces.emplace_back(TPiece::Literal, literal.mid(start));
    };

    static const QString prefix = QStringLiteral("query.");
    qsizetype literalStart = 0, from = 0, found = 0;
    while ((found = text.indexOf(prefix, from, Qt::CaseInsensitive)) >= 0) {
        qsizetype end = found + prefix.size();
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == QLatin1Char('_')))
            ++end;
        // A name after the prefix needs at least two characters: "query.x" stays ordinary text.
        // Only the search position moves on, not literalStart, so the passed-over part still lands
        // in the next literal.
        if (end - found - prefix.size() < 2) {
            from = found + prefix.size();
            continue;
        }
        addLiteral(text.mid(literalStart, found - literalStart));
        pieces.emplace_back(TPiece::Reference, text.mid(found, end - found));
        literalStart = from = end;
    }
    addLiteral(text.mid(literalStart));

    QString expression;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto &[kind, piece] = pieces[i];
        const bool last = i + 1 == pieces.size();
        switch (kind) {
        case TPiece::Literal:
            expression += QLatin1Char('"') + DoubleHashesAndQuotes(piece) + QLatin1Char('"');
            break;
        case TPiece::Reference:
            expression += piece;
            break;
        case TPiece::LineBreak:
            expression += last ? QStringLiteral("Chr(13) & Chr(10)\r\n") : QStringLiteral("Chr(13) & Chr(10) & \r\n");
            // A line break brings its own joining sign with it, hence the jump past the common one
            // below. As the last piece it has none, since the expression must not end in "&".
            continue;
        }
        if (!last)
            expression += QStringLiteral(" & ");
    }
    return expression;
}

// Makes one text field of the label's size in the detail band and lets the report's columns and
// rows repeat it across the sheet. Exceptions thrown on the way leave the cleanup to the target's
// destructor.
void GenerateLabelReport(const std::vector<const TXMLElement *> &selected,
                         const std::vector<const TXMLElement *> &other, const QString &queryText,
                         const TLabelInfo &stock, const QString &labelText)
{
    const TLabelInfo points = LabelStockInPoints(stock);
    // The stock in points holds whole numbers.
    const auto length = [](double value) { return int(value); };
    const int labelWidth = length(points.LabelWidth), labelHeight = length(points.LabelHeight);
    const int verticalGap = length(points.VerticalGap);
    const TInspectorFillHold fillOnce;
    TWizardTarget target;
    TQVReport *report = target.Report();

    TPageSetup page;
    page.PageHeight = length(points.PageHeight);
    page.PageWidth = length(points.PageWidth);
    // The margins go in as top, left, bottom, right. The detail band includes the gap below each
    // label, also below the last row, so that gap is taken off the bottom margin: 36 with a gap of
    // 10 leaves 26, and a gap of 40 leaves 0 instead of a negative margin.
    page.Margins = {length(points.TopMargin), length(points.LeftMargin),
                    std::max(length(points.BottomMargin) - verticalGap, 0), length(points.RightMargin)};
    SetPageSetupAttributes(report->Element(), page);

    TWizardSettings &settings = report->WizardSettings;
    settings.Generated = true;
    settings.Kind = QStringLiteral("Label");
    settings.OtherFields.clear();
    for (const TXMLElement *field : other)
        settings.OtherFields << ElementName(field);
    for (const auto *fields : {&selected, &other})
        for (const TXMLElement *field : *fields)
            AddElementCopiedByName(report, rkField, field);

    SetReportAttribute(report, "columnCount", QString::number(points.Columns));
    SetReportAttribute(report, "columnSpacing", QString::number(length(points.HorizontalGap)));
    report->SetColumnCount(points.Columns);
    ReadElementProperties(report, false, false, true, false);
    // The bands and the column width follow the page just set.
    report->ApplyPageWidth(page.PageWidth);
    for (int i = 0; i < report->BandCount(); ++i) {
        report->GetBand(i)->SetBandHeight(0);
        StoreElementProperties(report->GetBand(i), false, false);
    }

    TReportBand *detail = report->GetStandardBand(sbDetail);
    if (!detail)
        throw Exception(TranslateText(QStringLiteral("The report has no detail band.")));
    // The gap is part of the band and not of the field, which is only labelHeight high, so the
    // rows keep their distance.
    detail->SetBandHeight(labelHeight + verticalGap);
    // The detail band keeps the label's height whatever its field holds.
    if (TXMLAttribute *stretch = FindElementAttribute(QStringLiteral("isStretchWithOverflow"), detail->Element()))
        stretch->Value = QStringLiteral("false");
    StoreElementProperties(detail, false, false);

    TReportComponent *label = CreateReportElementForTag(ElementTagTextField, report, detail);
    if (!label)
        throw Exception(TranslateText(QStringLiteral("The label field could not be made.")));
    BindElementEvents(label);
    label->SetBounds(0, 0, labelWidth, labelHeight);
    SetElementText(label, LabelTextToExpression(labelText));
    StoreElementProperties(label, false, false);

    // With no group fields the query is stored as given, because AddGroupOrderBy then returns at
    // once.
    target.Finish(queryText, {});
}

// An empty group makes the report-wide total, whose name then starts with "Sum". Callers pass a
// resetType that matches: Report without a group and Group with one.
void CreateSumVariable(TQVReport *report, const QString &field, const QString &group, const QString &resetType,
                       const QString &className)
{
    TXMLElement *variable = report->GetReportElement(rkVariable, report->AddReportElement(rkVariable));
    if (!variable)
        return;
    auto set = [variable](const char *name, const QString &value) {
        if (TXMLAttribute *attribute = variable->GetAttribute(variable->IndexOfAttribute(QLatin1String(name))))
            attribute->Value = value;
    };
    set("name", group + QStringLiteral("Sum") + field);
    set("calculation", QStringLiteral("Sum"));
    set("resetType", resetType);
    set("resetGroup", group);
    set("class", className);
    if (TXMLElement *expression = FindElementByName(QStringLiteral("variableExpression"), variable))
        expression->Text = QStringLiteral("query.") + field;
}

// The first table box that has the column wins, with case ignored; an empty text means that no
// table has it.
QString TableOfColumn(const TQueryModel &model, const QString &column)
{
    for (const TTableBox *box : model.WorkArea().TableBoxes())
        if (box->FieldNames().contains(column, Qt::CaseInsensitive))
            return box->GetTableName();
    return QString();
}

// Rebuilds the ORDER BY with the group keys in front and the old entries behind, each key's old
// entry removed so that it is not sorted twice. For the key Orders.City of the field City, "ORDER
// BY name, city" becomes "ORDER BY  Orders.City, name". The other clauses are joined as they were
// split, and keys and groupFields must run in parallel.
QString GroupOrderBySql(const QString &sql, const QStringList &keys, const QStringList &groupFields)
{
    const TSqlClauses clauses = SplitSqlClauses(sql);
    QStringList existing;
    const qsizetype by = clauses.Order.toLower().indexOf(QLatin1String("by"));
    // Skips the two letters of "by"; without an ORDER BY the list stays empty and the keys stand
    // alone.
    if (by >= 0)
        existing = SplitSqlList(clauses.Order.mid(by + 2));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys[i].toLower();
        const QString bare = groupFields.value(i).toLower();
        qsizetype found = -1;
        for (qsizetype j = 0; j < existing.size() && found < 0; ++j)
            if (existing[j].toLower() == key)
                found = j;
        // The bare field name is tried only when the full key was not found, so an exact match is
        // the one removed.
        for (qsizetype j = 0; j < existing.size() && found < 0; ++j)
            if (existing[j].toLower() == bare)
                found = j;
        if (found >= 0)
            existing.removeAt(found);
    }
    return clauses.Select + clauses.From + clauses.Where + clauses.Group + QStringLiteral("\r\nORDER BY  ") +
           (keys + existing).join(QStringLiteral(", "));
}

// Puts the group fields first in the sorting, both in the query designer's grid and in the SQL
// text, so that a later look at the query shows the same order as it runs with. Every early return
// leaves the report's query as it was: no groups, no query, a text that cannot be read, an
// advanced query, an unknown server or a definition that does not load.
void AddGroupOrderBy(TQVReport *report, const QStringList &groupFields)
{
    const QString text = report->QueryXml();
    if (groupFields.isEmpty() || text.trimmed().isEmpty())
        return;
    TQueryFunctionValues values;
    try {
        ReadQueryFunction(text, values);
    } catch (const std::exception &) {
        return;
    }
    if (values.Advanced || values.QueryDefinition.trimmed().isEmpty())
        return;
    std::shared_ptr<TServerRecord> profile;
    if (!FindServerByName(values.ServerName, profile))
        return;
    TQueryModel model;
    model.setServerRecord(profile);
    QString userName = values.UserName;
    QString password = values.Password;
    try {
        if (!model.LoadQueryDef(values.QueryDefinition, userName, values.DataSource, true, password))
            return;
    } catch (const std::exception &) {
        return;
    }

    // The grid: the group fields sort first, in order; the other sorted rows
    // follow them in their old order, each at a rank of its own.
    std::vector<TQueryGridRow> rows;
    for (const TQueryGridRow &row : model.Grid().Rows())
        if (!row.IsEmpty())
            rows.push_back(row);
    std::vector<bool> grouped(rows.size(), false);
    for (int i = 0; i < groupFields.size(); ++i) {
        const QString &field = groupFields[i];
        // The value rows.size() means not found. A row fits by column or alias if no earlier group
        // has taken it and it is unsorted or already at this rank.
        size_t found = rows.size();
        for (size_t r = 0; r < rows.size() && found == rows.size(); ++r)
            if ((rows[r].Column == field || rows[r].Alias == field) && !grouped[r] &&
                (rows[r].SortOrder < 1 || rows[r].SortOrder == i + 1))
                found = r;
        // A group field without a fitting row gets a new one. The flag list grows along with the
        // rows, because both are read by the same index.
        if (found == rows.size()) {
            TQueryGridRow row;
            row.Column = field;
            row.Table = TableOfColumn(model, field);
            rows.push_back(row);
            grouped.push_back(false);
        }
        rows[found].SortOrder = i + 1;
        rows[found].SortType = QStringLiteral("Ascending");
        grouped[found] = true;
    }
    std::vector<size_t> behind;
    for (size_t r = 0; r < rows.size(); ++r)
        if (!grouped[r] && rows[r].SortOrder > 0)
            behind.push_back(r);
    std::stable_sort(behind.begin(), behind.end(),
                     [&rows](size_t a, size_t b) { return rows[a].SortOrder < rows[b].SortOrder; });
    // With two group fields, other rows sorted at 1 and 4 are moved to 3 and 4, so no rank is used
    // twice.
    int rank = int(groupFields.size());
    for (const size_t r : behind)
        rows[r].SortOrder = ++rank;
    // Taken before the grid gets its new rows, so the ORDER BY is worked out from the statement as
    // it was loaded.
    const QString sql = model.SqlText();
    model.Grid().LoadRows(std::move(rows));

    QStringList keys;
    QStringList keyFields;
    // With two or more tables a bare column name can be ambiguous, so the table goes in front of
    // it. A field found in no table is then left out of the keys.
    const bool qualified = model.WorkArea().TableBoxCount() >= 2;
    for (const QString &field : groupFields) {
        QString key = field;
        if (qualified) {
            const QString table = TableOfColumn(model, field);
            if (table.isEmpty())
                continue;
            key = table + QLatin1Char('.') + field;
        }
        keys << QuoteIdentifier(key);
        // Filled only together with keys, so that a skipped field does not shift the pairs
        // GroupOrderBySql compares.
        keyFields << field;
    }
    model.SetSqlText(GroupOrderBySql(sql, keys, keyFields));

    values.QueryName = QStringLiteral("ReportQuery");
    // The SQL and the definition are both taken from the changed model, so the stored query and
    // its design agree.
    values.Sql = model.SqlText();
    values.QueryDefinition = model.SaveQueryDef();
    report->SetQueryXml(WriteQueryFunction(values).join(QStringLiteral("\r\n")));
}

} // namespace qv
