/*
 * Checks how report elements behave when they are created, changed through numbered properties and
 * written to XML. Tests make elements in the fixture's report and band, send texts through Set,
 * then compare the widget's state, the text read back by GetElementProperty and the attributes of
 * the element's XML. Styles, zoom, file name and naming counters belong to the report, so a test
 * sets up what creation or lookup depends on before it makes the element. Two tests of relative
 * file names, and the one on named pipes, also change the process's current folder and restore it
 * at the end.
 */
#include "ModelTestUtils.h"
#include "ReportTestSupport.h"
#include "u_PropertySync.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qv;
using qv::test::XmlValue;

namespace {

class ReportElementsTest : public qv::test::ReportFixture
{
protected:
    // Sends one text to a numbered property of the element and returns whether it was accepted.
    // True does not promise a visible change: a border pen set on a rectangle is accepted and has
    // no effect.
    bool Set(TReportComponent *element, int number, const QString &text, bool keepMode = false)
    {
        bool objectRecord = false;
        return SetElementProperty(element, number, text, -1, objectRecord, false, keepMode);
    }
};

using TMaker = std::function<TReportComponent *(TComponent *, QWidget *)>;

} // namespace

// Makes two elements per class in a row, so that tag, size, default style and naming can be
// compared with the table. The third element, made from the tag, comes after both and so cannot
// disturb the numbering check between them.
TEST_F(ReportElementsTest, EveryClassHasItsTagSizeStyleAndName)
{
    // The style has to be in the report before an element is made, because creation is what
    // applies it. Its red text colour then shows which classes take the default style: red if they
    // do, black if they do not.
    AddStyle({"name=Base", "isDefault=true", "forecolor=#FF0000"});
    struct Case
    {
        TMaker Make;
        const char *Tag;
        QSize Size; // an empty size: as wide as the band's client area, 1 high
        bool TakesDefaultStyle;
    };
    const Case cases[] = {
        {CreateReportElement<TReportStaticText>, "staticText", {121, 15}, true},
        {CreateReportElement<TReportTextField>, "textField", {121, 17}, true},
        {CreateReportElement<TReportImage>, "image", {80, 40}, true},
        {CreateReportElement<TReportRectangle>, "rectangle", {25, 25}, true},
        // The default style sets no pen: a line takes the vocabulary's one-point pen.
        {CreateReportElement<TReportLine>, "line", {101, 2}, true},
        {CreateReportElement<TReportEllipse>, "ellipse", {25, 25}, true},
        {CreateReportElement<TReportPageBreak>, "break", {}, false},
        {CreateReportElement<TReportDynamicArea>, "adHoc", {121, 15}, false},
        {CreateReportElement<TReportSubReport>, "subreport", {300, 75}, false},
        {CreateReportElement<TReportGraph>, "chart", {300, 150}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Tag);
        TReportComponent *first = c.Make(Report.get(), Band);
        TReportComponent *second = c.Make(Report.get(), Band);
        EXPECT_EQ(first->GetTagName(), QLatin1String(c.Tag));
        EXPECT_EQ(first->ElementTag(), QLatin1String(c.Tag));
        // The tag lookup makes a new element, so the class names are compared and not the
        // pointers.
        EXPECT_EQ(CreateReportElementForTag(QLatin1String(c.Tag), Report.get(), Band)->ClassName(), first->ClassName());
        // A QSize built from empty braces is -1 by -1, which isEmpty reports as true; the page
        // break is the row that takes this branch.
        const QSize expected = c.Size.isEmpty() ? QSize(Band->contentsRect().width(), 1) : c.Size;
        EXPECT_EQ(first->size(), expected);
        EXPECT_EQ(first->FontColor(), c.TakesDefaultStyle ? clRed : clBlack);
        // Names come from the class name and a counter that advances.
        const QString stem = first->ClassName();
        EXPECT_TRUE(first->Name().startsWith(stem));
        // Cuts the class name off and reads the rest as a number: if the first is TReportLine12,
        // the second must be TReportLine13.
        EXPECT_EQ(second->Name(), stem + QString::number(first->Name().mid(stem.size()).toInt() + 1));
        EXPECT_EQ(XmlValue(first, "key"), first->Name());
        EXPECT_EQ(FindOwnerReport(first), Report.get());
    }
    // A tag that has no element class gives null instead of a fallback element, so callers must
    // check the result.
    EXPECT_EQ(CreateReportElementForTag(QStringLiteral("band"), Report.get(), Band), nullptr);

    const TReportGraph *chart = Make<TReportGraph>();
    const TXMLElement *expression = FindElementByName(QStringLiteral("chartExpression"), chart->Element());
    // Must stop the test on failure, since the next check dereferences the expression.
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->GetAttribute(expression->IndexOfAttribute(QStringLiteral("class")))->Value,
              QLatin1String("java.io.InputStream"));
}

// Sets one property at a given zoom, then checks both the screen pixels and the text read back.
// The text must come back in unzoomed units: a left of 7 at zoom 2 sits at pixel 14 and still
// reads 7.
TEST_F(ReportElementsTest, PropertiesAreShownAtTheZoomAndReadBack)
{
    struct Case
    {
        const char *What;
        int Zoom;
        TMaker Make;
        int Number;
        const char *Text;
        // Measures the element in whatever way suits the row; the radius row returns the shape as
        // an int, because a radius of 5 shows up as a rounded rectangle and not as a length.
        std::function<int(const TReportComponent *)> Pixels;
        int ExpectedPixels;
        const char *ReadBack;
    };
    const auto width = [](const TReportComponent *e) { return e->Width(); };
    const auto pen = [](const TReportComponent *e) { return e->OutlineWidth(); };
    const auto topBorder = [](const TReportComponent *e) { return e->LineWidth(lsTop); };
    // A line's width includes its pen, which is not zoomed: 10 * 1 + 1 = 11 and 10 * 2 + 1 = 21,
    // and reading back takes the pen off again. Outline pens and borders have separate width
    // tables, so 4Point at zoom 2 is 8 pixels as a pen and 10 as a border. A negative width is
    // held at 0.
    const Case cases[] = {
        {"line width", 1, CreateReportElement<TReportLine>, 5, "10", width, 11, "10"},
        // A new line's pen is one pixel at any zoom.
        {"line width zoomed", 2, CreateReportElement<TReportLine>, 5, "10", width, 21, "10"},
        {"negative width", 1, CreateReportElement<TReportRectangle>, 5, "-4", width, 0, "0"},
        {"left", 2, CreateReportElement<TReportRectangle>, 3, "7", [](auto *e) { return e->Left(); }, 14, "7"},
        {"top", 2, CreateReportElement<TReportRectangle>, 4, "7", [](auto *e) { return e->Top(); }, 14, "7"},
        {"height", 2, CreateReportElement<TReportRectangle>, 6, "30", [](auto *e) { return e->Height(); }, 60, "30"},
        {"pen 4Point", 2, CreateReportElement<TReportRectangle>, 19, "4Point", pen, 8, "4Point"},
        {"pen 2Point", 1, CreateReportElement<TReportRectangle>, 19, "2Point", pen, 3, "2Point"},
        {"pen Dotted", 2, CreateReportElement<TReportRectangle>, 19, "Dotted", pen, 2, "Dotted"},
        {"pen of a text ignored", 1, CreateReportElement<TReportStaticText>, 19, "4Point", pen, 1, "None"},
        {"image pen kept as typed", 1, CreateReportElement<TReportImage>, 19, "Thick", pen, 1, "Thick"},
        {"border 4Point", 2, CreateReportElement<TReportStaticText>, 29, "4Point", topBorder, 10, "4Point"},
        {"border Thin", 2, CreateReportElement<TReportStaticText>, 29, "Thin", topBorder, 2, "Thin"},
        {"border Dotted", 2, CreateReportElement<TReportStaticText>, 29, "Dotted", topBorder, 1, "Dotted"},
        {"padding", 2, CreateReportElement<TReportStaticText>, 31, "3", [](auto *e) { return e->LineBuffer(lsTop); }, 6,
         "3"},
        {"font size", 2, CreateReportElement<TReportStaticText>, 13, "12",
         [](auto *e) { return e->font().pixelSize(); }, 24, "12"},
        {"radius", 1, CreateReportElement<TReportRectangle>, 21, "5", [](auto *e) { return int(e->Shape()); },
         gstRoundRect, "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // The report is shared by the rows, so the zoom is set again for each one, and before the
        // element is made.
        Report->SetZoom(c.Zoom);
        TReportComponent *element = c.Make(Report.get(), Band);
        EXPECT_TRUE(Set(element, c.Number, QLatin1String(c.Text)));
        EXPECT_EQ(c.Pixels(element), c.ExpectedPixels);
        EXPECT_EQ(GetElementProperty(element, c.Number), QLatin1String(c.ReadBack));
    }
}

// One counter per report serves the element classes together, which is why the first line made
// after a text is number 1 and not 0.
TEST_F(ReportElementsTest, EachReportNumbersTheNamesItGives)
{
    using Kind = TQVReport::TNameKind;
    EXPECT_EQ(Make<TReportStaticText>()->Name(), QLatin1String("TReportStaticText0"));
    TReportComponent *line = Make<TReportLine>();
    EXPECT_EQ(line->Name(), QLatin1String("TReportLine1"));

    // Another report open at the same time counts on its own.
    TQVReport other(nullptr);
    auto *otherBand = new TReportBand(&other);
    otherBand->SetParent(&other);
    EXPECT_EQ(CreateReportElement<TReportStaticText>(&other, otherBand)->Name(), QLatin1String("TReportStaticText0"));
    // Still 2, for the text and the line made here; the element made in the other report did not
    // move it.
    EXPECT_EQ(Report->NameCounter(Kind::Element), 2);

    // A number whose name a component already goes by is passed over.
    ASSERT_TRUE(Set(line, pnName, QStringLiteral("TReportRectangle2")));
    // The counter stands at 2, but the line was just renamed to TReportRectangle2, so 2 is used up
    // without being given and the rectangle gets 3.
    EXPECT_EQ(Make<TReportRectangle>()->Name(), QLatin1String("TReportRectangle3"));

    // Report items count apart from elements; a blank text is "Component".
    EXPECT_EQ(Report->NextName(QStringLiteral(" parameter\t"), Kind::ReportItem), QLatin1String("parameter0"));
    // The blank text continues the count begun by parameter0, so different stems share the report
    // item counter too.
    EXPECT_EQ(Report->NextName(QStringLiteral(" "), Kind::ReportItem), QLatin1String("Component1"));
    EXPECT_EQ(Report->NameCounter(Kind::ReportItem), 2);
    // Numbers 0, 1 and 3 were given and 2 was passed over, which leaves 4 as the next one. The two
    // report item names did not count here.
    EXPECT_EQ(Report->NameCounter(Kind::Element), 4);
}

// Covers the texts and numbers that Set turns down, and checks that a refused name leaves the old
// one in place.
TEST_F(ReportElementsTest, RefusedTextsAndNumbers)
{
    auto *text = Make<TReportStaticText>();
    auto *rectangle = Make<TReportRectangle>();
    const QString name = text->Name();
    EXPECT_FALSE(Set(text, 41, QString()));
    EXPECT_EQ(text->Name(), name);
    // Names must be unique without regard to case, so another element's name in lower case is
    // refused as well.
    EXPECT_FALSE(Set(text, 41, rectangle->Name().toLower()));
    EXPECT_EQ(text->Name(), name);
    // Spaces around a name are trimmed before it is stored.
    EXPECT_TRUE(Set(text, 41, QStringLiteral("  Title ")));
    EXPECT_EQ(text->Name(), QLatin1String("Title"));

    for (const int number : {0, 17, 20, 25, 26, 43})
        EXPECT_FALSE(Set(text, number, QStringLiteral("1"))) << number;
    EXPECT_FALSE(Set(rectangle, 5, QStringLiteral("abc")));
    // The direction is a property of lines only among the two classes tried here: the same number
    // and text are refused for a rectangle and accepted for a line.
    EXPECT_FALSE(Set(rectangle, 22, QStringLiteral("BottomUp")));
    auto *line = Make<TReportLine>();
    EXPECT_TRUE(Set(line, 22, QStringLiteral("BottomUp")));
    EXPECT_EQ(GetElementProperty(line, 22), QLatin1String("BottomUp"));
    // Reading has no failure result; a number that does not apply gives an empty text. The list is
    // longer than the one for writing: 1 can be written to apply a style, and 27 is the file name
    // of a sub-report, which a text does not have.
    for (const int number : {0, 1, 17, 20, 25, 26, 27, 43})
        EXPECT_EQ(GetElementProperty(text, number), QString()) << number;
    // Border numbers need the line settings, which a rectangle does not use.
    EXPECT_TRUE(Set(rectangle, 29, QStringLiteral("Thin")));
    EXPECT_EQ(rectangle->LineWidth(lsTop), 0);
    EXPECT_EQ(GetElementProperty(rectangle, 29), QString());
}

// Setting a background colour normally switches the element to opaque, since the colour would not
// show otherwise. With keepMode the colour changes and the mode stays.
TEST_F(ReportElementsTest, BackgroundColourMakesOpaqueUnlessKeepMode)
{
    for (const bool keepMode : {false, true}) {
        auto *text = Make<TReportStaticText>();
        // The starting mode has to be Transparent, or the keepMode round would pass without
        // showing anything.
        ASSERT_EQ(GetElementProperty(text, 18), QLatin1String("Transparent"));
        EXPECT_TRUE(Set(text, 15, QStringLiteral("#00FF00"), keepMode));
        EXPECT_EQ(text->BackColor(), clLime);
        EXPECT_EQ(GetElementProperty(text, 18), keepMode ? QLatin1String("Transparent") : QLatin1String("Opaque"));
    }
    // Without a mode a text is transparent, as the report engine prints it,
    // even with a background in its XML.
    auto *text = Make<TReportStaticText>();
    EXPECT_TRUE(Set(text, 18, QString()));
    EXPECT_EQ(GetElementProperty(text, 18), QLatin1String("Transparent"));
    // Writes the attribute straight into the XML, going round property 15, which would have
    // switched the mode to opaque.
    SetElementAttribute(text->Element(), QStringLiteral("backcolor"), QStringLiteral("#FFFF00"));
    EXPECT_TRUE(Set(text, 18, QString()));
    EXPECT_EQ(GetElementProperty(text, 18), QLatin1String("Transparent"));
    auto *rectangle = Make<TReportRectangle>();
    EXPECT_TRUE(Set(rectangle, 18, QStringLiteral("Transparent")));
    // The mode was made Transparent just before, so reading Opaque shows that an empty text goes
    // back to the rectangle's own default, the opposite of a text's.
    EXPECT_TRUE(Set(rectangle, 18, QString()));
    EXPECT_EQ(GetElementProperty(rectangle, 18), QLatin1String("Opaque"));

    auto *image = Make<TReportImage>();
    EXPECT_TRUE(Set(image, 18, QStringLiteral("Opaque")));
    // An image expresses its mode through the surface type, so both modes are checked there.
    EXPECT_EQ(image->SurfaceType(), stBrushImageOpaque);
    EXPECT_TRUE(Set(image, 18, QStringLiteral("Transparent")));
    EXPECT_EQ(image->SurfaceType(), stBrushImage);
}

// Follows one text through a local override, the default style and a named style, then uses empty
// colours to fall back on the named style. The steps build on each other, so their order matters.
TEST_F(ReportElementsTest, StyleProperties)
{
    AddStyle({"name=Base", "isDefault=true", "isBold=true"});
    AddStyle({"name=Red", "forecolor=#FF0000", "backcolor=red"});
    auto *text = Make<TReportStaticText>();
    ASSERT_TRUE(text->font().bold());
    EXPECT_TRUE(Set(text, 8, QStringLiteral("false")));
    EXPECT_FALSE(text->font().bold());
    // Property 1 with an empty text changes nothing; 2 applies the default style.
    EXPECT_TRUE(Set(text, 1, QString()));
    EXPECT_FALSE(text->font().bold());
    EXPECT_TRUE(Set(text, 2, QString()));
    EXPECT_TRUE(text->font().bold());

    EXPECT_TRUE(Set(text, 1, QStringLiteral("Red")));
    EXPECT_EQ(text->GetStyleName(), QLatin1String("Red"));
    // The default style had just made the font bold and Red says nothing about bold, so this shows
    // that applying a style resets the font style first.
    EXPECT_FALSE(text->font().bold());
    // Moves the colour away from the style's red, so that the fallback below is a visible change.
    EXPECT_TRUE(Set(text, 14, QStringLiteral("#0000FF")));
    ASSERT_EQ(text->FontColor(), clBlue);
    // An empty colour takes the style's, which is already in the platform's order.
    EXPECT_TRUE(Set(text, 14, QString()));
    EXPECT_EQ(text->FontColor(), clRed);
    EXPECT_TRUE(Set(text, 15, QString()));
    EXPECT_EQ(text->BackColor(), clRed);
    EXPECT_EQ(GetElementProperty(text, 14), QLatin1String("#FF0000"));
}

// No style is defined here, so an empty colour falls back to a fixed default: black text, white
// background and no border colour. The leading # is optional and colour names are accepted, but
// reading back gives upper-case hex with the #. A text that is no colour is refused and leaves the
// old colour.
TEST_F(ReportElementsTest, ColourTexts)
{
    struct Case
    {
        int Number;
        const char *Text;
        bool Result;
        TColor Expected;
        const char *ReadBack;
    };
    const Case cases[] = {
        {14, "#FF0000", true, clRed, "#FF0000"},  {14, "00ff00", true, clLime, "#00FF00"},
        {14, "blue", true, clBlue, "#0000FF"},    {14, "", true, clBlack, "#000000"},
        {14, "zz", false, clBlack, "#000000"},    {15, "", true, clWhite, "#FFFFFF"},
        {30, "#808080", true, clGray, "#808080"}, {30, "", true, clNone, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        auto *text = Make<TReportStaticText>();
        EXPECT_EQ(Set(text, c.Number, QLatin1String(c.Text)), c.Result);
        // The number chooses the getter: 14 is the text colour, 15 the background and 30 the
        // border, which is read from the top side.
        EXPECT_EQ(c.Number == 14   ? text->FontColor()
                  : c.Number == 15 ? text->BackColor()
                                   : text->LineColor(lsTop),
                  c.Expected);
        EXPECT_EQ(GetElementProperty(text, c.Number), QLatin1String(c.ReadBack));
    }
    // Other elements draw their outline in the text colour too.
    auto *rectangle = Make<TReportRectangle>();
    EXPECT_TRUE(Set(rectangle, 14, QStringLiteral("#FF0000")));
    EXPECT_EQ(rectangle->OutlineColor(), clRed);
}

// Known PDF font names are mapped to a screen font, and the match is case-sensitive: Helvetica
// becomes Microsoft Sans Serif, while helvetica is used as it stands.
TEST_F(ReportElementsTest, PdfFontNamesPickTheScreenFont)
{
    AddStyle({"name=Mono", "pdfFontName=Courier"});
    const std::pair<const char *, const char *> cases[] = {
        {"Courier-Bold", "Courier New"},
        {"Helvetica", "Microsoft Sans Serif"},
        {"Symbol", "Symbol"},
        {"Times-Roman", "Times New Roman"},
        {"ZapfDingbats", "Wingdings"},
        {"DejaVu Sans", "DejaVu Sans"},
        {"", "Microsoft Sans Serif"},
        {"helvetica", "helvetica"},
    };
    for (const auto &[pdfName, screenName] : cases) {
        auto *text = Make<TReportStaticText>();
        EXPECT_TRUE(Set(text, 12, QLatin1String(pdfName)));
        // QFont's family is the name that was asked for, not the font found for it, so the check
        // does not need these fonts to be installed.
        EXPECT_EQ(text->font().family(), QLatin1String(screenName)) << pdfName;
        // The property keeps the PDF name as typed; reading it back must not give the screen font
        // instead.
        EXPECT_EQ(GetElementProperty(text, 12), QLatin1String(pdfName));
    }
    auto *styled = Make<TReportStaticText>();
    styled->SetStyleName(QStringLiteral("Mono"));
    // An empty name takes the style's PDF font, Courier, which goes through the same mapping.
    EXPECT_TRUE(Set(styled, 12, QString()));
    EXPECT_EQ(styled->font().family(), QLatin1String("Courier New"));
}

// Applies a style with many settings at once and checks both the widget and the XML, because the
// order of application decides the result.
TEST_F(ReportElementsTest, SetStyleNameAppliesInOrderAndWritesTheXml)
{
    AddStyle({"name=Fancy", "isBold=true", "fontSize=14", "forecolor=#00FF00", "backcolor=#FFFF00", "mode=Transparent",
              "rotation=Left", "lineSpacing=Double", "isStyledText=true", "isPdfEmbedded=true", "pattern=#,##0",
              "isBlankWhenNull=true", "hAlign=Center"});
    auto *field = Make<TReportTextField>();
    QFont shown = field->font();
    // Italic is put on directly, and the style does not mention it, so its absence afterwards can
    // only come from the reset.
    shown.setItalic(true);
    field->setFont(shown);

    field->SetStyleName(QStringLiteral("Fancy"));
    EXPECT_TRUE(field->font().bold());
    EXPECT_FALSE(field->font().italic()); // the font style is reset first
    EXPECT_EQ(field->font().pixelSize(), 14);
    EXPECT_EQ(field->FontColor(), clLime);
    EXPECT_EQ(field->BackColor(), clYellow);
    // The mode comes after the background colour, which made it opaque.
    EXPECT_EQ(GetElementProperty(field, 18), QLatin1String("Transparent"));
    EXPECT_EQ(field->Alignment(), tCenter);

    // The XML names can differ from the style's: fontSize is stored as size and hAlign as
    // textAlignment. The empty isItalic means that a value equal to the default is not written
    // out. The value in the key row is not used, since the key is the element's generated name.
    const std::pair<const char *, const char *> xml[] = {
        {"rotation", "Left"},
        {"lineSpacing", "Double"},
        {"isStyledText", "true"},
        {"isPdfEmbedded", "true"},
        {"pattern", "#,##0"},
        {"isBlankWhenNull", "true"},
        {"style", "Fancy"},
        {"size", "14"},
        {"isBold", "true"},
        {"isItalic", ""},
        {"forecolor", "#00FF00"},
        {"backcolor", "#FFFF00"},
        {"textAlignment", "Center"},
        {"mode", "Transparent"},
        {"key", ""},
    };
    for (const auto &[name, value] : xml)
        EXPECT_EQ(XmlValue(field, name), name == std::string("key") ? field->Name() : QLatin1String(value)) << name;

    // A style that does not exist only stores the name.
    field->SetStyleName(QStringLiteral("Missing"));
    // The font stays bold after this, so a missing style does not clear the look that the earlier
    // one gave.
    EXPECT_EQ(field->GetStyleName(), QLatin1String("Missing"));
    EXPECT_TRUE(field->font().bold());
}

// Puts pic.png in both the report's folder and the current folder, in different colours, so the
// colour shown tells which file was loaded. A relative name is looked up beside the report first
// and then in the current folder, where only.png is found.
TEST_F(ReportElementsTest, PicturesBesideTheReportWin)
{
    const QString reportFolder = qv::test::TempFolder();
    const QString workFolder = qv::test::TempFolder();
    QDir().mkpath(reportFolder + QStringLiteral("/sub"));
    // An ASSERT returns only from this lambda, so a picture that cannot be saved is reported but
    // the test goes on.
    auto writePicture = [](const QString &path, QColor colour) {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    };
    writePicture(reportFolder + QStringLiteral("/pic.png"), Qt::red);
    writePicture(reportFolder + QStringLiteral("/sub/inner.png"), Qt::green);
    writePicture(workFolder + QStringLiteral("/pic.png"), Qt::blue);
    writePicture(workFolder + QStringLiteral("/only.png"), Qt::blue);
    qv::test::WriteTextFile(workFolder + QStringLiteral("/broken.png"), "not a picture");
    Report->SetFileName(reportFolder + QStringLiteral("/report.qvr"));
    // The current folder belongs to the whole process, so it is remembered here and put back for
    // the tests that run later.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(workFolder);

    struct Case
    {
        const char *Name;
        QColor Colour; // invalid: no picture
    };
    const Case cases[] = {
        {"pic.png", Qt::red},   {"\"pic.png\"", Qt::red},  {"sub\\inner.png", Qt::green},
        {"only.png", Qt::blue}, {"missing.png", QColor()}, {"broken.png", QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto *image = Make<TReportImage>();
        // Accepted even if no picture can be loaded. Quotes and backslashes are dealt with for the
        // lookup only; the caption and the property keep the name as typed.
        EXPECT_TRUE(Set(image, 23, QLatin1String(c.Name)));
        EXPECT_EQ(image->Caption(), QLatin1String(c.Name));
        EXPECT_EQ(GetElementProperty(image, 23), QLatin1String(c.Name));
        // The caption is drawn in place of the picture, so exactly one of the two is expected.
        EXPECT_EQ(image->DrawCaption(), !c.Colour.isValid());
        if (c.Colour.isValid()) {
            EXPECT_EQ(image->Image().size(), QSize(4, 3));
            EXPECT_EQ(image->Image().pixelColor(1, 1), c.Colour);
        } else {
            EXPECT_TRUE(image->Image().isNull());
        }
    }
    QDir::setCurrent(previous);
}

// A relative sub-report name means the file beside its master, whatever
// folder the program was started from; a name found nowhere beside it is
// taken as it stands, and an absolute name always is.
TEST_F(ReportElementsTest, SubReportsBesideTheMasterWin)
{
    // The two folders hold different reports under the same name, sub.xml, as in the picture test.
    const QString reportFolder = qv::test::TempFolder();
    const QString workFolder = qv::test::TempFolder();
    QDir().mkpath(reportFolder + QStringLiteral("/sub"));
    // The key of the single line in the report identifies the file, so finding that component in
    // the nested report shows which one was read.
    auto writeReport = [](const QString &path, const char *key) {
        qv::test::WriteTextFile(path, QByteArray("<jasperReport name=\"R\"><title><band height=\"5\"><line>"
                                                 "<reportElement key=\"") +
                                          key +
                                          "\" x=\"0\" y=\"0\" width=\"5\" height=\"1\"/></line></band>"
                                          "</title></jasperReport>");
    };
    writeReport(reportFolder + QStringLiteral("/sub.xml"), "Beside");
    writeReport(reportFolder + QStringLiteral("/sub/inner.xml"), "Inner");
    writeReport(workFolder + QStringLiteral("/sub.xml"), "Started");
    writeReport(workFolder + QStringLiteral("/only.xml"), "Only");
    Report->SetFileName(reportFolder + QStringLiteral("/master.qvr"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(workFolder);

    struct Case
    {
        QString Name;
        QString Loaded;
        const char *Key; // the line the nested report holds; none: empty
    };
    const Case cases[] = {
        {QStringLiteral("sub.xml"), reportFolder + QStringLiteral("/sub.xml"), "Beside"},
        {QStringLiteral("\"sub.xml\""), reportFolder + QStringLiteral("/sub.xml"), "Beside"},
        {QStringLiteral("sub\\inner.xml"), reportFolder + QStringLiteral("/sub/inner.xml"), "Inner"},
        {QStringLiteral("only.xml"), QStringLiteral("only.xml"), "Only"},
        {workFolder + QStringLiteral("/sub.xml"), workFolder + QStringLiteral("/sub.xml"), "Started"},
        {QStringLiteral("missing.xml"), QStringLiteral("missing.xml"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        auto *subReport = Make<TReportSubReport>();
        EXPECT_TRUE(Set(subReport, 27, c.Name));
        // A name found beside the master is stored with the master's folder in front; otherwise
        // the name stays as it was given, as with only.xml, which the current folder then
        // resolves.
        EXPECT_EQ(subReport->LoadedFileName(), c.Loaded);
        // Looks for the four keys in turn, so a report left over from a wrong file would be
        // noticed too. The missing file has no key and must match none of them, yet its nested
        // report still has to exist.
        for (const char *key : {"Beside", "Inner", "Started", "Only"})
            EXPECT_EQ(subReport->NestedReport()->FindComponent(QLatin1String(key)) != nullptr,
                      c.Key && QLatin1String(key) == QLatin1String(c.Key))
                << key;
    }
    QDir::setCurrent(previous);
}

// Opening a named pipe for reading blocks until someone opens it for writing, so an image that
// tried to load one would freeze the program. The picture must stay empty and the caption be drawn
// instead.
TEST_F(ReportElementsTest, PipesNamedAsPicturesAreNeverOpened)
{
    const QString reportFolder = qv::test::TempFolder();
    const QString workFolder = qv::test::TempFolder();
    Report->SetFileName(reportFolder + QStringLiteral("/report.qvr"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(workFolder);
    // The three pipes stand for the three ways to a file: relative to the current folder, by
    // absolute path and beside the report.
    const QString pipes[] = {workFolder + QStringLiteral("/relative.png"), workFolder + QStringLiteral("/absolute.png"),
                             reportFolder + QStringLiteral("/beside.png")};
    for (const QString &pipe : pipes)
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // Only catches a hang: a reader blocked on a pipe is let go by opening
    // its other end, and the test fails.
    std::atomic<bool> done = false;
    std::atomic<bool> blocked = false;
    std::thread watchdog([&] {
        // Gives up after 1000 rounds of 10 ms, about ten seconds, so the thread ends even if done
        // is never set.
        for (int i = 0; i < 1000 && !done; ++i) {
            for (const QString &pipe : pipes) {
                // With O_NONBLOCK, opening for writing fails at once while nobody is reading.
                // Success therefore means that a reader has the pipe open, and it also releases
                // that reader.
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    blocked = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    for (const QString &name : {QStringLiteral("relative.png"), pipes[1], QStringLiteral("beside.png")}) {
        auto *image = Make<TReportImage>();
        // The checks in this loop must not leave the test early: destroying a thread that has not
        // been joined ends the whole program.
        EXPECT_TRUE(Set(image, 23, name));
        EXPECT_TRUE(image->Image().isNull()) << name.toStdString();
        EXPECT_TRUE(image->DrawCaption());
    }
    // Set before the join, which would otherwise wait until the watchdog has used up its rounds.
    done = true;
    watchdog.join();
    EXPECT_FALSE(blocked);
    QDir::setCurrent(previous);
}

// Storing copies an element's state into its XML but leaves out values that equal the defaults,
// while geometry such as the width is written in full.
TEST_F(ReportElementsTest, StoringLeavesRepeatedDefaultsEmpty)
{
    auto *text = Make<TReportStaticText>();
    text->SetCaption(QStringLiteral("Total"));
    StoreElementProperties(text, false, false);
    // A null QString equals an empty one, so these checks accept a missing attribute as well as an
    // empty one.
    EXPECT_EQ(XmlValue(text, "forecolor"), QString());
    EXPECT_EQ(XmlValue(text, "isBold"), QString());
    EXPECT_EQ(XmlValue(text, "textAlignment"), QString());
    EXPECT_EQ(XmlValue(text, "width"), QLatin1String("121"));
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), text->Element())->Text, QLatin1String("Total"));

    EXPECT_TRUE(Set(text, 14, QStringLiteral("red")));
    // Put directly into the XML to show that storing keeps this alignment and does not blank it as
    // a default.
    SetElementAttribute(text->Element(), QStringLiteral("textAlignment"), QStringLiteral("Justified"));
    StoreElementProperties(text, false, false);
    EXPECT_EQ(XmlValue(text, "forecolor"), QLatin1String("#FF0000"));
    EXPECT_EQ(XmlValue(text, "textAlignment"), QLatin1String("Justified"));
    EXPECT_EQ(FindElementByName(QStringLiteral("textFieldExpression"), text->Element()), nullptr);

    // Nothing is written while a report file is read.
    SharedRegistry().ReportReadInProgress = true;
    EXPECT_TRUE(Set(text, 3, QStringLiteral("40")));
    StoreElementProperties(text, false, false);
    SharedRegistry().ReportReadInProgress = false;
    // The element was moved to 40 while the flag was set, so the old 0 shows that neither Set nor
    // the storing call touched the XML.
    EXPECT_EQ(XmlValue(text, "x"), QLatin1String("0"));
}
