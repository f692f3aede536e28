/*
 * Builds the controls that stand for the parts of a report band, and finds the report and the
 * files they refer to. A constructor only sets the look of its class; Initialise then names the
 * object, binds its XML and applies the default style, so an element made with plain new has no
 * XML element yet. CreateReportElementForTag chooses the class from a tag. FindOwnerReport gives
 * the others their report, from which come name counters, styles and the folder for picture files.
 */
#include "u_ReportControls.h"

#include "u_CSSReader.h"
#include "u_FileUtils.h"
#include "u_ModelLimits.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_SharedRegistry.h"
#include "u_StyleChain.h"

#include <QFileInfo>
#include <functional>
#include <utility>

namespace qv {

namespace {

// The platform's text settings of the caption elements.
void SetCaptionDefaults(TManyShape &shape)
{
    shape.SetAlignment(tLeft);
    shape.SetWordWrap(true);
    shape.SetDrawCaption(true);
    shape.SetUseLineSettings(true);
}

// A static text and a dynamic area look alike when they are made.
void SetStaticTextDefaults(TManyShape &shape)
{
    // The position stays as it was; only the size is fixed, here and in the other constructors
    // that call SetBounds with Left() and Top().
    shape.SetBounds(shape.Left(), shape.Top(), 121, 15);
    shape.SetSurfaceType(stBrushTransparent);
    shape.SetShape(gstCornerRect);
    shape.SetOutlineStyle(Qt::NoPen);
    SetCaptionDefaults(shape);
}

} // namespace

// ---- TReportComponent ----

TReportComponent::TReportComponent(TComponent *owner, QWidget *parent) : TManyShape(owner, parent)
{
    if (parent)
        EnterParent();
    // The styles are the element's own from the start, as its file and its
    // style set them later: setting one to what it is then changes nothing.
    // One font, shared by every element until one of them changes it.
    static const QFont shown = [] {
        QFont font(QStringLiteral("Microsoft Sans Serif"));
        font.setPixelSize(10);
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        return font;
    }();
    setFont(shown);
    SetBackColor(clWhite);
    SetForeColor(clWhite);
    SetRoundPerc(0);
    SetVerticalAlignment(vaTop);
    SetCursor(crArrow);
}

TReportComponent::~TReportComponent() = default;

// This can't be done in the constructor, where ElementTag is still pure virtual and the class name
// is still the base's. The order matters: BindElement copies the name into the XML key,
// ElementBound works on the element just bound, and the style comes last because it also writes
// into that XML.
void TReportComponent::Initialise()
{
    TakeNewName();
    BindElement(ElementTag());
    ElementBound();
    if (TakesDefaultStyle())
        ApplyDefaultStyle();
}

void TReportComponent::TakeNewName()
{
    // Outside every report an element counts from 0 among its owner's.
    TQVReport *report = FindOwnerReport(this);
    // The count starts again at each call, so the search below finds the lowest free number: with
    // TReportLine0 and TReportLine1 already at the owner, a new line becomes TReportLine2.
    int unreported = 0;
    const auto next = [&] {
        return report ? report->NextName(ClassName(), TQVReport::TNameKind::Element)
                      : ClassName() + QString::number(unreported++);
    };
    // The element's own present name doesn't count as taken, and without an owner no name does.
    const auto taken = [this](const QString &name) {
        const TComponent *holder = Owner() ? Owner()->FindComponent(name) : nullptr;
        return holder && holder != this;
    };
    QString name = next();
    // The loop ends only because next() moves on to another name at each call.
    while (taken(name))
        name = next();
    SetName(name);
}

QString TReportComponent::ClassName() const
{
    // For "qv::TReportLine" the last colon is at 3, so the name starts at 4. Without a colon the
    // index is -1 and the whole name is kept. A subclass needs Q_OBJECT, or the meta object
    // reports its base class and the names are counted under that.
    const QString name = QString::fromLatin1(metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

void TReportComponent::BindElement(const QString &tag)
{
    // The previous XML element is freed here, so a pointer taken earlier from Element() must not
    // be used afterwards.
    m_element = CreateElementInstance(tag);
    if (TXMLElement *reportElement = FindElementByName(QStringLiteral("reportElement"), m_element.get())) {
        // The key is only filled in where the instance already has that attribute; none is added.
        // The sign is tested before the cast, since -1 as size_t would index far outside the list.
        const int key = reportElement->IndexOfAttribute(QStringLiteral("key"));
        if (key >= 0)
            reportElement->Attributes[size_t(key)].Value = Name();
    }
}

QString TReportComponent::GetTagName() const
{
    // Empty until an XML element is bound or adopted.
    return m_element ? m_element->Name : QString();
}

void TReportComponent::ApplyDefaultStyle()
{
    // Only a direct owner counts here, while FindOwnerReport also climbs the parents: an element
    // owned by something else gets no default style.
    const TQVReport *report = dynamic_cast<const TQVReport *>(Owner());
    if (!report)
        return;
    if (const TXMLElement *style = FindReportStyle(report, QString())) {
        // Without undo recording there is no object record to close afterwards, so the flag is
        // dropped.
        bool objectRecord = false;
        ApplyStyleToElement(this, style, objectRecord, false, true);
    }
}

void TReportComponent::SetPdfFontName(const QString &name)
{
    // The name is stored as given, even when empty; the style's font and the substitute found
    // below affect only what the screen shows.
    m_pdfFontName = name;
    // The screen fonts that stand for the PDF standard fonts, tested in order.
    static const std::pair<const char *, const char *> standardFonts[] = {{"Courier", "Courier New"},
                                                                          {"Helvetica", "Microsoft Sans Serif"},
                                                                          {"Symbol", "Symbol"},
                                                                          {"Times", "Times New Roman"},
                                                                          {"ZapfDingbats", "Wingdings"}};
    QString screenName = name;
    if (name.isEmpty()) {
        // An element with no PDF font of its own shows the one its style chain gives. An element
        // without a style name skips the chain and gets the plain screen font.
        const QString stylePdfFont =
            m_styleName.isEmpty()
                ? QString()
                : TStyleChain::OfElement(FindOwnerReport(this), m_styleName).Value(QStringLiteral("pdfFontName"));
        screenName = stylePdfFont.isEmpty() ? QStringLiteral("Microsoft Sans Serif") : stylePdfFont;
    }
    // The match is a case-sensitive search within the name, so "Helvetica-Bold" is shown in
    // Microsoft Sans Serif and "Times-Roman" in Times New Roman. A name that matches no row is
    // used as the font family itself.
    for (const auto &[pdfName, fontName] : standardFonts) {
        if (screenName.contains(QLatin1String(pdfName))) {
            screenName = QString::fromLatin1(fontName);
            break;
        }
    }
    // Only the family changes; size, weight and the other font settings are carried over from the
    // current font.
    QFont shown = font();
    shown.setFamily(screenName);
    setFont(shown);
}

// ---- element classes ----

TReportStaticText::TReportStaticText(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    SetStaticTextDefaults(*this);
}

QString TReportStaticText::ElementTag() const
{
    return ElementTagStaticText;
}

TReportTextField::TReportTextField(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    SetBounds(Left(), Top(), 121, 17);
    SetSurfaceType(stBrushTransparent);
    SetCaptionDefaults(*this);
}

QString TReportTextField::ElementTag() const
{
    return ElementTagTextField;
}

TReportImage::TReportImage(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    SetBounds(Left(), Top(), 80, 40);
    SetSurfaceType(stBrushImage);
    SetShape(gstCornerRect);
    SetImageStyle(isRetainShape);
    SetOutlineStyle(Qt::NoPen);
    SetOutlineWidth(1);
    SetOutlineColor(clGray);
    SetAlignment(tLeft);
    SetUseLineSettings(true);
}

QString TReportImage::ElementTag() const
{
    return ElementTagImage;
}

void TReportImage::SetImageFile(const QString &name)
{
    // The name is kept even if no picture can be loaded, so ImageFile still returns what the
    // report says.
    m_imageFile = name;
    // Cleared first, so that a failed load doesn't leave the previous picture under the new name.
    SetImage(QImage());
    const TQVReport *report = FindOwnerReport(this);
    bool loaded = false;
    // Only a regular file is read, never a pipe or a device a report names.
    const QString path = report ? FindFileNamedByReport(report, RemoveQuoteChars(name)) : QString();
    if (!path.isEmpty()) {
        // A picture that says it is larger than a picture may be is not
        // decoded.
        const QImage picture = ReadImageFile(path, ElementPictureMaxPixels);
        if (!picture.isNull()) {
            SetImage(picture);
            loaded = true;
        }
    }
    SetDrawCaption(!loaded);
}

TReportRectangle::TReportRectangle(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    SetSurfaceType(stBrushOpaque);
    SetShape(gstRectangle);
    SetPattern(Qt::SolidPattern);
}

QString TReportRectangle::ElementTag() const
{
    return ElementTagRectangle;
}

TReportLine::TReportLine(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    SetBounds(Left(), Top(), 100, 1);
    SetSurfaceType(stBrushOpaque);
    SetShape(gstLineTopDown);
    SetPattern(Qt::SolidPattern);
}

QString TReportLine::ElementTag() const
{
    return ElementTagLine;
}

TReportEllipse::TReportEllipse(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    SetSurfaceType(stBrushOpaque);
    SetShape(gstEllipse);
    SetPattern(Qt::SolidPattern);
}

QString TReportEllipse::ElementTag() const
{
    return ElementTagEllipse;
}

TReportPageBreak::TReportPageBreak(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    // The width is read once, at construction: a break doesn't follow its band when that is
    // resized later. Without a parent it is 100 wide.
    const QWidget *host = parentWidget();
    SetBounds(Left(), Top(), host ? host->contentsRect().width() : 100, 1);
    SetSurfaceType(stBrushTransparent);
    SetShape(gstLineTopDown);
    SetPattern(Qt::SolidPattern);
    SetBackColor(clBlack);
    SetForeColor(clBlack);
    SetOutlineStyle(Qt::DashLine);
    SetOutlineColor(clRed);
}

QString TReportPageBreak::ElementTag() const
{
    return ElementTagBreak;
}

TReportDynamicArea::TReportDynamicArea(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    SetStaticTextDefaults(*this);
}

QString TReportDynamicArea::ElementTag() const
{
    return ElementTagAdHoc;
}

TReportSubReport::TReportSubReport(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    SetBounds(Left(), Top(), 300, 75);
    SetBackColor(clWhite);
}

QString TReportSubReport::ElementTag() const
{
    return ElementTagSubreport;
}

// The base class's SetBounds is called by its qualified name because the chart's own version is
// tied to rendering the picture, and at this point no XML element is bound.
TReportGraph::TReportGraph(TComponent *owner, QWidget *parent) : TReportImage(owner, parent)
{
    // No picture while the chart is being made.
    TReportImage::SetBounds(Left(), Top(), 300, 150);
    SetBackColor(clWhite);
    SetUseLineSettings(true);
}

QString TReportGraph::ElementTag() const
{
    return ElementTagChart;
}

// Initialise runs this right after binding; a later BindElement on its own doesn't set the class
// attribute again.
void TReportGraph::ElementBound()
{
    SetElementAttribute(FindElementByName(QStringLiteral("chartExpression"), Element()), QStringLiteral("class"),
                        QStringLiteral("java.io.InputStream"));
}

// The picture on show is not touched here; it stays until it is rendered again.
void TReportGraph::ClearSeries()
{
    Series.clear();
    ChartAttributes.clear();
    ChartType.clear();
    ChartSubType.clear();
}

TReportKeptElement::TReportKeptElement(TComponent *owner, QWidget *parent) : TReportComponent(owner, parent)
{
    SetBounds(Left(), Top(), 100, 40);
    SetSurfaceType(stBrushOpaque);
    SetShape(gstRectangle);
    SetPattern(Qt::BDiagPattern);
    // All three colour bytes are equal in these greys, so red and blue order makes no difference.
    SetBackColor(0x00F4F4F4);
    SetForeColor(0x00DCDCDC);
    SetOutlineStyle(Qt::DashLine);
    SetOutlineColor(clGray);
    SetFontColor(0x00505050);
    // The name stands in the corner: a frame's elements cover its middle.
    SetCaptionDefaults(*this);
    // This must follow SetCaptionDefaults, which turns the setting on.
    SetUseLineSettings(false);
    SetVerticalAlignment(vaTop);
    SetCaptionSpacingLR(3);
    SetCaptionSpacingTB(2);
}

QString TReportKeptElement::ElementTag() const
{
    // There is no fixed tag: while Initialise runs the result is empty, and after Keep it is the
    // name of the adopted XML.
    return GetTagName();
}

void TReportKeptElement::Keep(std::unique_ptr<TXMLElement> element, const QString &kind)
{
    // Whatever Initialise bound is freed and replaced. Unlike BindElement, this leaves the key in
    // the kept XML alone, so it need not match the component's name.
    AdoptElement(std::move(element));
    m_kind = kind;
    SetCaption(kind);
}

// ---- factory and lookups ----

TReportComponent *CreateReportElementForTag(const QString &tag, TComponent *owner, QWidget *parent)
{
    using TMaker = std::function<TReportComponent *(TComponent *, QWidget *)>;
    // A new element class needs a row here to be made from its tag. TReportKeptElement has none,
    // as its tag depends on the XML it is given.
    static const std::pair<QLatin1StringView, TMaker> makers[] = {
        {ElementTagStaticText, CreateReportElement<TReportStaticText>},
        {ElementTagTextField, CreateReportElement<TReportTextField>},
        {ElementTagImage, CreateReportElement<TReportImage>},
        {ElementTagRectangle, CreateReportElement<TReportRectangle>},
        {ElementTagLine, CreateReportElement<TReportLine>},
        {ElementTagEllipse, CreateReportElement<TReportEllipse>},
        {ElementTagBreak, CreateReportElement<TReportPageBreak>},
        {ElementTagAdHoc, CreateReportElement<TReportDynamicArea>},
        {ElementTagSubreport, CreateReportElement<TReportSubReport>},
        {ElementTagChart, CreateReportElement<TReportGraph>},
    };
    for (const auto &[elementTag, make] : makers)
        if (tag == elementTag)
            return make(owner, parent);
    // Callers must expect null for a tag without a row; nothing has been constructed then.
    return nullptr;
}

TQVReport *FindOwnerReport(const TControl *control)
{
    if (!control)
        return nullptr;
    // The owner is asked first, so an element owned by a report finds it even before it has a
    // parent.
    if (auto *report = dynamic_cast<TQVReport *>(control->Owner()))
        return report;
    // The climb starts at the grandparent: the direct parent, normally the band, is not tested
    // itself.
    for (QWidget *ancestor = control->parentWidget() ? control->parentWidget()->parentWidget() : nullptr; ancestor;
         ancestor = ancestor->parentWidget())
        if (auto *report = qobject_cast<TQVReport *>(ancestor))
            return report;
    return nullptr;
}

QString FindFileNamedByReport(const TQVReport *report, const QString &name)
{
    const QString fileName = ToSlashes(name);
    if (fileName.isEmpty())
        return QString();
    QStringList candidates;
    // An untitled report has no folder of its own: its name is no path.
    const QFileInfo reportFile(report ? report->FileName() : QString());
    // For a report /r/a.jrxml naming img/x.png, /r/img/x.png is tried first, then img/x.png
    // against the working directory. An absolute name is tried only as it stands.
    if (QFileInfo(fileName).isRelative() && reportFile.isAbsolute())
        candidates << reportFile.path() + QLatin1Char('/') + fileName;
    candidates << fileName;
    for (const QString &path : std::as_const(candidates))
        if (QFileInfo(path).isFile())
            return path;
    return QString();
}

} // namespace qv
