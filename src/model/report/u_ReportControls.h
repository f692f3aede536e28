#pragma once
// The report elements: the controls an author places on a band. Each owns
// one XML element instance of the report schema and mirrors numbered
// properties between it and its visual settings (position, size, font,
// colours, pen, borders, padding, alignment, text, style).
//
// Elements are made by CreateReportElement, which constructs the object and
// then, with the real class in place, names it after its class, binds the
// XML element of its tag and applies the report's default style.
//
// Lengths: the element shows a report length as value x zoom pixels and
// reads pixels back as pixels div zoom, with the zoom of the report that
// owns its band (1 elsewhere). Fonts are drawn on a 72-ppi canvas, so a font
// of size s is s x zoom pixels.

#include "Gpshape.h"
#include "u_DTDParser.h"
#include "u_GraphSeries.h"
#include "u_PropertyNumbers.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

class TQVReport;

class TReportComponent : public TManyShape
{
    Q_OBJECT

public:
    // The element stands on `parent` (a band) from its construction on.
    TReportComponent(TComponent *owner, QWidget *parent);
    ~TReportComponent() override;

    // The tag of the class's XML element.
    virtual QString ElementTag() const = 0;

    // Names the element, binds its XML element and applies the default
    // style; CreateReportElement runs it once the object is complete.
    void Initialise();
    // Takes the next name of its report's element counter that no other
    // component of its owner goes by: the class name and the number.
    void TakeNewName();

    TXMLElement *Element() const { return m_element.get(); }
    // A fresh instance of the tag replaces the XML element; its reportElement
    // child's key takes the component name.
    void BindElement(const QString &tag);
    QString GetTagName() const;

    // Applies the report's first style whose isDefault is "true" (font style
    // reset, no undo).
    void ApplyDefaultStyle();
    QString GetStyleName() const { return m_styleName; }
    // Stores the name and applies the style of that name (the default style
    // for an empty name), then writes the changed properties into the XML.
    void SetStyleName(const QString &name);

    QString PdfFontName() const { return m_pdfFontName; }
    // Stores the name and picks the screen font that stands for it.
    void SetPdfFontName(const QString &name);

    int ElementGroupId() const { return m_elementGroupId; }
    void SetElementGroupId(int value) { m_elementGroupId = value; }

    // The frame of the band the element stands in, by name; empty for none.
    // The element keeps its place on the band; a save writes it inside the
    // frame, placed from the frame's corner.
    QString FrameName() const { return m_frameName; }
    void SetFrameName(const QString &name) { m_frameName = name; }

    bool Locked() const { return m_locked; }
    void SetLockedFlag(bool value) { m_locked = value; }
    // Sets the flag and writes the element's properties into its XML.
    void SetLocked(bool value);

    // The zoom of the report that owns the element's band; 1 elsewhere.
    int Zoom() const;
    // The class name without namespace: the stem of the element's names.
    QString ClassName() const;

protected:
    // On a report the designer's element mouse handler sees each event
    // first; an event it declines goes to the band in band coordinates.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    // Whether the class takes the default style when it is made.
    virtual bool TakesDefaultStyle() const { return true; }
    // What the class adds to its freshly bound XML element.
    virtual void ElementBound() {}
    // The element's XML becomes this one.
    void AdoptElement(std::unique_ptr<TXMLElement> element) { m_element = std::move(element); }

private:
    // kind is the handle's TStretchHandleMouseEvent; false when the event is
    // the element's own.
    bool PassToHandle(int kind, TMouseButton button, TShiftState shift, int x, int y);

    std::unique_ptr<TXMLElement> m_element;
    QString m_styleName;
    QString m_pdfFontName;
    QString m_frameName;
    int m_elementGroupId = -1;
    bool m_locked = false;
    // The press selected this element: its moves and its release go on to
    // the sizing handle.
    bool m_passingToHandle = false;
};

class TReportStaticText : public TReportComponent
{
    Q_OBJECT

public:
    TReportStaticText(TComponent *owner, QWidget *parent);
    QString ElementTag() const override;
};

class TReportTextField : public TReportComponent
{
    Q_OBJECT

public:
    TReportTextField(TComponent *owner, QWidget *parent);
    QString ElementTag() const override;
};

class TReportImage : public TReportComponent
{
    Q_OBJECT

public:
    TReportImage(TComponent *owner, QWidget *parent);
    QString ElementTag() const override;

    QString ImageFile() const { return m_imageFile; }
    // Stores the name and shows the picture: the file of that name beside the
    // report file, else the name as given. The caption shows when no picture
    // was loaded.
    void SetImageFile(const QString &name);
    // The pen as typed (an image keeps it so).
    QString PenText() const { return m_penText; }
    void SetPenText(const QString &value) { m_penText = value; }

private:
    QString m_imageFile;
    QString m_penText;
};

class TReportRectangle : public TReportComponent
{
    Q_OBJECT

public:
    TReportRectangle(TComponent *owner, QWidget *parent);
    QString ElementTag() const override;
};

class TReportLine : public TReportComponent
{
    Q_OBJECT

public:
    TReportLine(TComponent *owner, QWidget *parent);
    QString ElementTag() const override;
};

class TReportEllipse : public TReportComponent
{
    Q_OBJECT

public:
    TReportEllipse(TComponent *owner, QWidget *parent);
    QString ElementTag() const override;
};

class TReportPageBreak : public TReportComponent
{
    Q_OBJECT

public:
    TReportPageBreak(TComponent *owner, QWidget *parent);
    QString ElementTag() const override;

protected:
    bool TakesDefaultStyle() const override { return false; }
};

class TReportDynamicArea : public TReportComponent
{
    Q_OBJECT

public:
    TReportDynamicArea(TComponent *owner, QWidget *parent);
    QString ElementTag() const override;

protected:
    bool TakesDefaultStyle() const override { return false; }
};

// A sub-report: it owns a report of its own, read from the file its
// expression names, and shows a darkened, framed picture of it. The nested
// report is a model and a picture: it belongs to no window, so none of its
// widgets is ever shown, laid out or walked with the window's, and it is made
// only when a file is read into it or it is asked for. The picture is drawn
// once and kept until the nested report, the zoom or the size changes.
class TReportSubReport : public TReportComponent
{
    Q_OBJECT

public:
    TReportSubReport(TComponent *owner, QWidget *parent);
    ~TReportSubReport() override;
    QString ElementTag() const override;

    TQVReport *NestedReport() const;
    QString LoadedFileName() const { return m_loadedFileName; }
    // Reads the file into the nested report (an empty name takes the
    // subreportExpression text; the file is found as FindFileNamedByReport
    // finds it for the master report). Without force only a new file is
    // read, and only when the master report loads sub-reports.
    void LoadSubReport(const QString &name, bool force);
    void SetZoom(int factor);
    void SetBounds(int left, int top, int width, int height) override;
    // The picture the element shows: the nested report's bands on white (an
    // empty page without one), darkened, in a 2-pixel black frame.
    QImage PreviewImage() const;

    // The subreportParameter elements the sub-report passes.
    std::vector<std::unique_ptr<TXMLElement>> Parameters;

protected:
    bool TakesDefaultStyle() const override { return false; }
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The nested report's picture is drawn again at the next paint.
    void PictureChanged();
    // The nested report's darkened bands, kept until they change.
    const QImage &NestedPicture() const;
    void PaintPicture(QPainter &painter) const;

    mutable std::unique_ptr<TQVReport> m_nested;
    int m_zoom = 1; // the nested report's zoom
    QString m_loadedFileName;
    mutable QImage m_picture;
};

// A chart: its picture is rendered by the server from the chart's
// attributes and series, and refreshed whenever its size changes (while a
// report file is read, once its reading is done).
class TReportGraph : public TReportImage
{
    Q_OBJECT

public:
    TReportGraph(TComponent *owner, QWidget *parent);
    ~TReportGraph() override;
    QString ElementTag() const override;

    void SetBounds(int left, int top, int width, int height) override;
    // Renders the picture.
    void RefreshPicture();
    // Renders the picture when a size change left it behind while the
    // report was read.
    void RefreshStalePicture();

    // Frees every series and clears the three texts.
    void ClearSeries();

    QString ChartAttributes; // written into the chart tag of its chart function
    TGraphSeriesList Series;
    QString ChartType; // kept for the chart wizard
    QString ChartSubType;

protected:
    void ElementBound() override;

private:
    bool m_pictureStale = false;
};

// What another tool placed on a band that the designer cannot edit: a
// component (list, table, barcode, any other), a crosstab, a chart the
// engine draws itself, a generic element, a frame's own settings. Its XML is
// kept as written; only its place and size change, as its report element's
// x, y, width and height. It shows as a box named by its kind, and is
// selected, moved, copied and deleted as a whole.
class TReportKeptElement : public TReportComponent
{
    Q_OBJECT

public:
    TReportKeptElement(TComponent *owner, QWidget *parent);
    // The kept XML's name; empty until it is kept.
    QString ElementTag() const override;

    // Takes the part's XML and the name of its kind ("table component").
    void Keep(std::unique_ptr<TXMLElement> element, const QString &kind);
    QString Kind() const { return m_kind; }

protected:
    bool TakesDefaultStyle() const override { return false; }

private:
    QString m_kind;
};

// Constructs an element of class T on `parent`, owned by `owner`, and
// initialises it.
template <class T> T *CreateReportElement(TComponent *owner, QWidget *parent)
{
    T *element = new T(owner, parent);
    element->Initialise();
    return element;
}

// The element of the class whose tag that is; none for another tag.
TReportComponent *CreateReportElementForTag(const QString &tag, TComponent *owner, QWidget *parent);

// The control's owner when that is a report, else the first report among
// its parent's ancestors; none when there is none.
TQVReport *FindOwnerReport(const TControl *control);

// The file a report names (a picture, a sub-report): a relative name beside
// the report's own file first, then as it stands; an absolute name as it
// stands. The first of them that is a regular file; empty when none is.
QString FindFileNamedByReport(const TQVReport *report, const QString &name);

// ---- the numbered property contract (u_PropertyNumbers.h) ----

// The property number "Component Property Mappings" gives the attribute
// name; 0 for an unknown name.
int PropertyIndexOf(const QString &attributeName);
// The position of the first mapping of that name; -1 when there is none.
int MappingIndexOf(const QString &mappingName);

// The property's text; empty for numbers without a getter.
QString GetElementProperty(const TReportComponent *element, int number);
// Applies the text to the property. mappingIndex names the attribute of the
// undo record; objectRecord becomes true once an object record was opened
// for the element (the caller closes it). keepMode stops a background colour
// from making the element opaque. False for an unknown number, for 22 on a
// shape that is no line, and when the text does not convert (the element
// keeps what was applied before).
bool SetElementProperty(TReportComponent *element, int number, const QString &text, int mappingIndex,
                        bool &objectRecord, bool recordUndo, bool keepMode);

// Applies every attribute the style element has, in the style order, then
// copies its rotation, lineSpacing, isStyledText, isBlankWhenNull, pattern
// and isPdfEmbedded into the element's XML. A value the style leaves empty
// comes from its parents (InheritedValue). Failures of one attribute are
// skipped.
void ApplyStyleToElement(TReportComponent *element, const TXMLElement *style, bool &objectRecord, bool recordUndo,
                         bool resetFontStyle);

// Elements without a style of their own take the report's default style's
// values again, after the default style changed; their values that differed
// from the default style before the change (previousDefault, a copy taken
// then; none keeps nothing) stand. Records nothing.
void ReapplyDefaultStyle(TQVReport *report, const TXMLElement *previousDefault);

// An element property a style attribute sets, with its mapping row.
struct TStyleElementProperty
{
    int Number;
    QString MappingName;
};
// The element properties a style attribute sets: one for most, the four
// sides for border, borderColor and padding, none for the attributes a
// style hands on to the element's XML and for those it does not apply.
std::vector<TStyleElementProperty> StyleElementProperties(const QString &styleAttribute);
// Whether the style hands the attribute on to the element's XML as it is.
bool IsCopiedStyleAttribute(const QString &styleAttribute);
// An element's value of an attribute a style reaches, with its element
// property number (-1 for an attribute the style hands on as it is).
struct TOwnStyleValue
{
    QString Attribute;
    int Number;
    QString Value;
};
// Applying a style sets every attribute it reaches; an element's values of
// its own must stand afterwards. These are the non-empty values, in the
// element's XML, of the attributes the style reaches that isOwn accepts
// (given the attribute, the element's value and the value the style gives
// it: its chain's, or for a property the vocabulary's default where no
// style of the chain sets one).
std::vector<TOwnStyleValue>
OwnStyleValues(const TReportComponent *element, const TXMLElement *style,
               const std::function<bool(const QString &, const QString &, const QString &)> &isOwn);
// The element's values that differ from what the style gives it, also
// where the style leaves the attribute to the vocabulary's default.
std::vector<TOwnStyleValue> ValuesDifferingFromStyle(const TReportComponent *element, const TXMLElement *style);
// Gives the element the values again, in its XML and its control, with
// undo records when asked.
void RestoreOwnStyleValues(TReportComponent *element, const std::vector<TOwnStyleValue> &values, bool recordUndo);

// The value of a style attribute for the element when it leaves it empty
// (InheritedValue): from its own all-sides value for a side, its style and
// that style's parents (the default style's chain when its style name is
// empty), else the vocabulary's default; for forecolor and backcolor in the
// platform's byte order (ColorNameToHex).
QString GetStyleValue(const TReportComponent *element, QLatin1StringView attribute);

} // namespace qv
