/*
 * Drives the report designer's editing operations on a live report surface and checks the
 * elements, their XML, the undo list and the painted pixels afterwards. DropTest sends palette and
 * toolbox drops through a band's BandDragDrop; EditingTest, the plain fixture under another name,
 * covers grouping, order, zoom, selection, property transfer, painting and sub-reports. Many tests
 * place a TStretchHandle on the band surface and attach elements to it as the selection; code that
 * looks for the selection globally finds it through SharedRegistry().DesignerStretchHandle, so
 * that pointer has to be set before the call under test. Calls, kept by the fixture, records which
 * inspector and toolbar updates were asked for.
 */
#include "ReportSurfaceTestSupport.h"

#include "DragSelect.h"
#include "Handles.h"
#include "Ruler.h"
#include "u_MeasurementUnit.h"
#include "u_ModelLimits.h"
#include "u_PropertySync.h"
#include "u_ReportHelpers.h"
#include "u_ReportItemUtils.h"
#include "u_ReportWriter.h"
#include "u_UndoJournal.h"
#include "u_Zoom.h"

#include "PaintCounter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>

namespace qv::test {

namespace {

// Adds to the surface fixture three toolbox items and a drop handler that creates the element, so
// that drops can run without the real designer form.
class DropTest : public ReportSurfaceFixture
{
protected:
    void SetUp() override
    {
        ReportSurfaceFixture::SetUp();
        // Each pair joins a pointer to a registry member with an element kind, and the item made
        // below is stored through that pointer.
        for (auto [slot, kind] : {std::pair{&TSharedRegistry::ToolboxLabelItem, "staticText"},
                                  std::pair{&TSharedRegistry::ToolboxFieldItem, "textField"},
                                  std::pair{&TSharedRegistry::ToolboxImageItem, "image"}}) {
            auto *item = new TEnhancedImage(Window.get());
            item->ElementKind = QLatin1String(kind);
            SharedRegistry().*slot = item;
        }
        // Stands in for the designer: notes kind, band and position in Drops, then makes the
        // element at the drop point and hands it back to the band.
        Report->OnElementDrop = [this](TQVReport *report, TReportBand *band, TEnhancedImage *item, int x, int y,
                                       const QString &) {
            Drops << QStringLiteral("%1 %2 %3,%4").arg(item->ElementKind, band->Name()).arg(x).arg(y);
            TReportComponent *element = CreateReportElementForTag(item->ElementKind, report, band);
            element->SetLeft(x);
            element->SetTop(y);
            return element;
        };
    }

    // Drops a palette item of that kind and class at (x, 5) of the detail band.
    void DropItem(int kind, const char *className, int x)
    {
        // Adds a new item of that kind to the report and takes its XML element, which is then
        // given the name and class that the drop reads.
        TXMLElement *item = Report->GetReportElement(kind, Report->AddReportElement(kind));
        SetElementAttribute(item, QStringLiteral("name"), QStringLiteral("amount_due"));
        SetElementAttribute(item, QStringLiteral("class"), QLatin1String(className));
        QMimeData data;
        SetReportItemMimeData(data, kind, item);
        // A palette drop has no source object and carries its item in the mime data; a toolbox
        // drop passes the source and no data.
        Band(sbDetail)->BandDragDrop(nullptr, &data, x, 5);
    }

    // Returns null both when the band has fewer elements and when the element is of another class,
    // so one ASSERT_NE checks that it exists and has the right type.
    template <class T> T *Dropped(int index) const
    {
        const std::vector<TReportComponent *> elements = Report->GetStandardBand(sbDetail)->Elements();
        return index < int(elements.size()) ? dynamic_cast<T *>(elements[size_t(index)]) : nullptr;
    }

    QStringList Drops;
};

TEST_F(DropTest, NumericFieldBecomesARightAlignedTextField)
{
    // With mode 1 the field itself is the first element in the band; mode 2, used further down,
    // puts a label before it.
    SharedRegistry().FieldDragMode = 1;
    DropItem(rkField, "java.lang.Integer", 30);
    auto *field = Dropped<TReportTextField>(0);
    ASSERT_NE(field, nullptr);
    // The expression is the item's name behind a prefix for its kind: query for a field, calc for
    // a variable, param for a parameter.
    EXPECT_EQ(FindElementByName(QStringLiteral("textFieldExpression"), field->Element())->Text,
              QLatin1String("query.amount_due"));
    EXPECT_EQ(field->Caption(), QLatin1String("query.amount_due"));
    // The alignment follows the item's class: Integer goes right here, while the String in the
    // next test stays left.
    EXPECT_EQ(field->Alignment(), tRight);
    EXPECT_EQ(field->Left(), 30);
}

TEST_F(DropTest, BothModePlacesABoldLabelLeftOfTheField)
{
    SharedRegistry().FieldDragMode = 2;
    TStretchHandle handle(nullptr);
    // The handle is a local, so it is destroyed when the test body ends, before the fixture's own
    // members go.
    handle.SetParent(Report->BandSurface());
    SharedRegistry().DesignerStretchHandle = &handle;
    DropItem(rkVariable, "java.lang.String", 50);
    // The label is created before the field, so it takes index 0 in the band.
    auto *label = Dropped<TReportStaticText>(0);
    auto *field = Dropped<TReportTextField>(1);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(label->Left(), 0);
    EXPECT_EQ(field->Left(), 50);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->Alignment(), tRight);
    // The label's text is the item's name turned into a caption, amount_due to "Amount due",
    // without the prefix that the field's expression has.
    EXPECT_EQ(label->Caption(), QLatin1String("Amount due"));
    EXPECT_EQ(label->Height(), 16);
    EXPECT_EQ(field->Caption(), QLatin1String("calc.amount_due"));
    EXPECT_EQ(field->Alignment(), tLeft);
    // Right after the drop the label alone is selected, not the field.
    EXPECT_EQ(handle.Children(), std::vector<TControl *>{label});
}

// The label and the field a drop makes are one undo group: undone, both
// go; redone, both come back as they were and are selected.
TEST_F(DropTest, ADroppedFieldIsUndoneAndRedoneAsOneGroup)
{
    SharedRegistry().FieldDragMode = 2;
    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    SharedRegistry().DesignerStretchHandle = &handle;
    TReportBand *detail = Report->GetStandardBand(sbDetail);
    // Describes each element as text (name, class and XML), so that the state before undo can be
    // compared with the state after redo whether or not the objects are the same ones.
    const auto dropped = [detail] {
        QStringList texts;
        for (TReportComponent *element : detail->Elements()) {
            QStringList lines;
            WriteElementXml(lines, element->Element(), 0, element, true);
            texts << element->Name() + QLatin1Char(' ') + element->ClassName() + QLatin1Char('\n') + lines.join(u'\n');
        }
        return texts;
    };
    DropItem(rkField, "java.lang.Integer", 150);
    const QStringList before = dropped();
    ASSERT_EQ(before.size(), 2);
    // Two elements were made, yet a single entry may appear in the undo list.
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Drag/Drop New Field"));

    Report->Undo();
    EXPECT_TRUE(detail->Elements().empty());
    EXPECT_FALSE(handle.HasChildren());
    Report->Redo();
    EXPECT_EQ(dropped(), before);
    // The elements are read from the band again, because pointers taken before the undo may no
    // longer be valid. The selection must list them in band order.
    const std::vector<TReportComponent *> elements = detail->Elements();
    EXPECT_EQ(handle.Children(), std::vector<TControl *>(elements.begin(), elements.end()));
    auto *label = Dropped<TReportStaticText>(0);
    ASSERT_NE(label, nullptr);
    // Font and alignment are checked on the control itself, since matching XML alone would not
    // show that the redone label has them applied.
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->Alignment(), tRight);
    EXPECT_EQ(Dropped<TReportTextField>(1)->Caption(), QLatin1String("query.amount_due"));
}

TEST_F(DropTest, StreamFieldBecomesAnImageAndToolboxItemsReachTheHandler)
{
    SharedRegistry().FieldDragMode = 1;
    // The class decides the kind of element: an InputStream item becomes an image, and its class
    // goes into the class attribute of imageExpression.
    DropItem(rkParameter, "java.io.InputStream", 10);
    auto *image = Dropped<TReportImage>(0);
    ASSERT_NE(image, nullptr);
    const TXMLElement *expression = FindElementByName(QStringLiteral("imageExpression"), image->Element());
    EXPECT_EQ(expression->Text, QLatin1String("param.amount_due"));
    EXPECT_EQ(expression->GetAttribute(expression->IndexOfAttribute(QStringLiteral("class")))->Value,
              QLatin1String("java.io.InputStream"));

    // Empties the record so that it holds nothing but the toolbox drop that follows.
    Drops.clear();
    // The handler must receive the toolbox item's own kind and the position as given, 12,34, in
    // the title band's coordinates.
    Band(sbTitle)->BandDragDrop(SharedRegistry().ToolboxFieldItem, nullptr, 12, 34);
    EXPECT_EQ(Drops, QStringList{QStringLiteral("textField Report_Header0 12,34")});
}

using EditingTest = ReportSurfaceFixture;

// A pixel a line's pen drew: opaque and dark.
bool IsInk(QRgb pixel)
{
    // Both limits are halfway values, so faint antialiased pixels do not count as part of the
    // line.
    return qAlpha(pixel) > 128 && qGray(pixel) < 128;
}

TEST_F(EditingTest, ElementGroupsNestAndComeApartOneLevelAtATime)
{
    TReportBand *band = Band(sbDetail);
    auto *a = Make<TReportRectangle>(band);
    auto *b = Make<TReportRectangle>(band);
    auto *c = Make<TReportRectangle>(band);
    a->SetName(QStringLiteral("A"));
    b->SetName(QStringLiteral("B"));
    c->SetName(QStringLiteral("C"));
    Report->GroupElements({a, b});
    // The list index is the group's id, and each entry notes which group its member was in before,
    // with -1 for none.
    EXPECT_EQ(Report->ElementGroups(), QStringList{QStringLiteral("A=-1,B=-1")});
    Report->GroupElements({a, b, c});
    // A and B come from group 0 and C from no group. This entry is what lets ungrouping put each
    // member back one level.
    EXPECT_EQ(Report->ElementGroups().value(1), QLatin1String("A=0,B=0,C=-1"));
    EXPECT_EQ(a->ElementGroupId(), 1);

    // A member renamed inside the inner group keeps its place.
    bool objectRecord = false;
    // Property 41 with the key mapping renames B. The group entries refer to members by name, so
    // they must follow the rename or B could not be found when group 1 is taken apart.
    EXPECT_TRUE(SetElementProperty(b, 41, QStringLiteral("Total"), MappingIndexOf(QStringLiteral("key")), objectRecord,
                                   false, false));
    Report->UngroupElements(band, 1);
    EXPECT_EQ(a->ElementGroupId(), 0);
    EXPECT_EQ(b->ElementGroupId(), 0);
    EXPECT_EQ(c->ElementGroupId(), -1);
    // The entry is emptied but not removed, so the ids of other groups, which are list positions,
    // stay valid.
    EXPECT_TRUE(Report->ElementGroups().value(1).isEmpty());
    Report->UngroupElements(band, 0);
    EXPECT_EQ(b->ElementGroupId(), -1);

    // No element is in group 7, so the bounds keep their starting values: the largest int for left
    // and top, 0 for right and bottom. A caller must expect this inverted rectangle for an empty
    // group.
    const TRect empty = Report->GetElementGroupBounds(band, 7);
    EXPECT_EQ(empty, (TRect{2147483647, 2147483647, 0, 0}));
    try {
        // A band in the list refuses the whole call, and the list still has two entries
        // afterwards, so nothing was added for A either.
        Report->GroupElements({a, band});
        FAIL() << "a band was grouped";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QLatin1String("Only TReportComponents can be passes to GroupElements"));
    }
    EXPECT_EQ(Report->ElementGroups().size(), 2);
}

TEST_F(EditingTest, ZOrderStepsOnePlace)
{
    TReportBand *band = Band(sbDetail);
    std::vector<TReportComponent *> elements;
    for (const char *name : {"E0", "E1", "E2", "E3"}) {
        elements.push_back(Make<TReportRectangle>(band));
        elements.back()->SetName(QLatin1String(name));
    }
    // Lists the names in the band's own order, which runs from the back to the front.
    auto order = [band] {
        QStringList names;
        for (const TReportComponent *element : band->Elements())
            names << element->Name();
        return names.join(QLatin1Char(' '));
    };
    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    handle.Attach(elements[1]);
    SendSelectionBackward(&handle);
    EXPECT_EQ(order(), QLatin1String("E1 E0 E2 E3"));
    // E1 is already at the back, so a further step must leave the order alone and not wrap round
    // to the front.
    SendSelectionBackward(&handle);
    EXPECT_EQ(order(), QLatin1String("E1 E0 E2 E3"));
    BringSelectionForward(&handle);
    EXPECT_EQ(order(), QLatin1String("E0 E1 E2 E3"));
    // Without this E1 would stay selected beside E3 and be moved by the next step as well.
    handle.DetachAll();
    handle.Attach(elements[3]);
    BringSelectionForward(&handle);
    // E3 is already in front, so the step changes nothing.
    EXPECT_EQ(order(), QLatin1String("E0 E1 E2 E3"));
}

TEST_F(EditingTest, ZoomRescalesElementsAndKeepsTheSelection)
{
    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    // Zooming works on the report's own StretchHandle here, not on the one in the shared registry.
    Report->StretchHandle = &handle;
    auto *element = Make<TReportRectangle>(Band(sbDetail));
    element->SetBounds(13, 4, 40, 20);
    handle.Attach(element);
    Report->SetZoom(4);
    // Bounds are multiplied by the zoom: 13 * 4 = 52 for the left edge and 40 * 4 = 160 for the
    // width.
    EXPECT_EQ(element->Left(), 52);
    EXPECT_EQ(element->Width(), 160);
    EXPECT_EQ(element->ClipScaleFactor(), 4);
    // The element must still be attached after the rescale.
    EXPECT_EQ(handle.GetChildCount(), 1);
    // The zoom items stand for 1, 2 and 4 at the indexes 0, 1 and 2.
    EXPECT_TRUE(Report->ZoomItem(2)->isChecked());
    Report->SetZoom(1);
    EXPECT_EQ(element->Left(), 13);

    Report->SetZoom(4);
    // A position that is no multiple of the zoom loses its fraction on the way back: 13 / 4 gives
    // 3. Setting zoom 1 once more must not divide again.
    element->SetLeft(13);
    Report->SetZoom(1);
    EXPECT_EQ(element->Left(), 3);
    Report->SetZoom(1);
    EXPECT_EQ(element->Left(), 3);

    // The zoom item leaves the handle's grid to the zoom-changed handler.
    int zoomChanges = 0;
    Report->OnZoomChanged = [&zoomChanges](TQVReport *) { ++zoomChanges; };
    // A grid of 7 is no value the zoom would yield by itself, so finding it unchanged shows that
    // the item did not touch it.
    handle.SetGridX(7);
    Report->ZoomItem(1)->trigger();
    EXPECT_EQ(Report->Zoom(), 2);
    EXPECT_EQ(handle.Zoom(), 2);
    EXPECT_EQ(handle.GridX(), 7);
    EXPECT_EQ(zoomChanges, 1);
    EXPECT_EQ(handle.GetChildCount(), 1);
    Report->ZoomItem(0)->trigger();
    // The left edge went from 3 to 6 and back to 3, with no loss because 6 divides evenly.
    EXPECT_EQ(element->Left(), 3);

    // A zoom of 0 would make a later rescale divide by zero. Both calls refuse it, and the report
    // stays at zoom 1.
    EXPECT_THROW(Report->SetZoom(0), Exception);
    try {
        RescaleControl(Report, element, 1, 0);
        FAIL();
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QLatin1String("Scale cannot be zero"));
    }
    EXPECT_EQ(Report->Zoom(), 1);
}

TEST_F(EditingTest, StoringRefreshesTheInspectorOrTheToolbar)
{
    auto *element = Make<TReportStaticText>(Band(sbDetail));
    // Creating the element may have asked for updates already, so the record is emptied before the
    // store that is tested.
    Calls.clear();
    StoreElementProperties(element, false, true);
    EXPECT_TRUE(Calls.contains(QStringLiteral("ResetFormattingToolbar")));
    EXPECT_TRUE(Calls.contains(QStringLiteral("EnableFormattingActions")));
    EXPECT_TRUE(Calls.contains(QStringLiteral("Sync:14")));

    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    SharedRegistry().DesignerStretchHandle = &handle;
    // Once an element is selected, the same store fills the inspector and leaves the formatting
    // toolbar alone.
    handle.Attach(element);
    Calls.clear();
    StoreElementProperties(element, false, true);
    EXPECT_TRUE(Calls.contains(QStringLiteral("FillPropertyTree:1")));
    EXPECT_FALSE(Calls.contains(QStringLiteral("ResetFormattingToolbar")));

    element->SetLeft(40);
    // While a report is being read, a store must not write to the XML: the control stands at 40,
    // but x keeps its 0. The flag is shared, so it is cleared again before anything else runs.
    SharedRegistry().ReportReadInProgress = true;
    StoreElementProperties(element, false, true);
    SharedRegistry().ReportReadInProgress = false;
    EXPECT_EQ(FindElementAttribute(QStringLiteral("x"), element->Element())->Value, QLatin1String("0"));
}

// Within a hold the inspector is filled once, when the outermost hold ends,
// and only when some refill was asked for.
TEST_F(EditingTest, InspectorFillHoldFillsOnceAtItsEnd)
{
    auto *first = Make<TReportStaticText>(Band(sbDetail));
    auto *second = Make<TReportTextField>(Band(sbDetail));
    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    SharedRegistry().DesignerStretchHandle = &handle;
    // Just the first element is selected, while both are stored and read below.
    handle.Attach(first);
    const auto fills = [this] { return Calls.count(QStringLiteral("FillPropertyTree:1")); };

    Calls.clear();
    {
        const TInspectorFillHold outer;
        {
            // The end of this inner hold must not fill the inspector, since the outer one is still
            // open; the count is checked between the two ends.
            const TInspectorFillHold inner;
            // The casts give both pointers one type, which the braced list needs.
            for (TReportComponent *element :
                 {static_cast<TReportComponent *>(first), static_cast<TReportComponent *>(second)}) {
                StoreElementProperties(element, false, true);
                ReadElementProperties(element, true, false, true, false);
            }
        }
        EXPECT_EQ(fills(), 0);
    }
    EXPECT_EQ(fills(), 1);

    Calls.clear();
    {
        // Nothing asks for a refill during this hold, so its end must not cause one.
        const TInspectorFillHold idle;
    }
    EXPECT_EQ(fills(), 0);
    // Outside a hold the read fills at once, which shows that the holds above left no lasting
    // suppression behind.
    ReadElementProperties(second, true, false, true, false);
    EXPECT_GE(fills(), 1);
    // Cleared while the local handle still exists, so the registry is not left pointing at it.
    SharedRegistry().DesignerStretchHandle = nullptr;
}

// Without a selection the formatting toolbar follows the element stored; in
// a hold it follows the last element stored, once, when the hold ends, and
// none when that element is gone by then.
TEST_F(EditingTest, InspectorFillHoldLetsTheToolbarFollowTheLastElementOnce)
{
    std::vector<TReportComponent *> elements;
    for (int i = 0; i < 3; ++i) {
        elements.push_back(Make<TReportStaticText>(Band(sbDetail)));
        // The names let the Follows entry tell which element the toolbar took.
        elements.back()->SetName(QStringLiteral("Text%1").arg(i));
    }
    const auto store = [&] {
        for (TReportComponent *element : elements) {
            StoreElementProperties(element, false, true);
            ReadElementProperties(element, true, false, true, false);
        }
    };
    Calls.clear();
    store();
    // Measured without a hold, as the yardstick for the single update that a hold must give.
    const qsizetype syncsPerElement = Calls.count(QStringLiteral("Sync:14")) / qsizetype(elements.size());
    EXPECT_GE(syncsPerElement, 1);
    // Three elements, each stored and then read, reset the toolbar twice apiece, which makes 6.
    EXPECT_EQ(Calls.count(QStringLiteral("ResetFormattingToolbar")), 6);

    Calls.clear();
    {
        const TInspectorFillHold hold;
        store();
        EXPECT_TRUE(Calls.isEmpty()) << Calls.join(u',').toStdString();
    }
    EXPECT_EQ(Calls.count(QStringLiteral("ResetFormattingToolbar")), 1);
    // Text2 is the last of the three, so the earlier ones must leave no entry at all.
    EXPECT_EQ(Calls.filter(QStringLiteral("Follows:")), QStringList{QStringLiteral("Follows:Text2")});
    EXPECT_EQ(Calls.count(QStringLiteral("Sync:14")), syncsPerElement);
    // The toolbar shows the element's values before it is reset for it, as
    // a store without a hold leaves it.
    EXPECT_LT(Calls.indexOf(QStringLiteral("Sync:14")), Calls.indexOf(QStringLiteral("ResetFormattingToolbar")));
    // Nothing is selected in this test, so the hold's end has no reason to fill the inspector.
    EXPECT_FALSE(Calls.contains(QStringLiteral("FillPropertyTree:1")));

    Calls.clear();
    {
        const TInspectorFillHold hold;
        store();
        // The hold has noted this element as the last one. At its end it must notice that the
        // element is gone, and not fall back to one of the earlier two.
        delete elements.back();
    }
    EXPECT_TRUE(Calls.isEmpty()) << Calls.join(u',').toStdString();
}

TEST_F(EditingTest, ReadingPropertiesAppliesTheXmlWithinTheOpenGroup)
{
    auto *element = Make<TReportStaticText>(Band(sbDetail));
    // Changes the XML alone; the control moves when the properties are read.
    SetElementAttribute(element->Element(), QStringLiteral("x"), QStringLiteral("25"));
    Report->BeginUndoGroup(QStringLiteral("Outer"));
    ReadElementProperties(element, false, false, false, false);
    // Reading must join the group the caller has opened. If it closed that group, the caller's
    // later changes would fall into another undo step.
    EXPECT_FALSE(Report->UndoGroupClosed());
    Report->EndUndoGroup();
    EXPECT_TRUE(Report->UndoGroupClosed());
    EXPECT_EQ(element->Left(), 25);

    TReportBand *band = Band(sbTitle);
    SetElementAttribute(band->Element(), QStringLiteral("height"), QStringLiteral("33"));
    ReadElementProperties(band, false, false, false, false);
    EXPECT_EQ(band->BandHeight(), 33);
    // With no group open beforehand, the read must not leave one open either.
    EXPECT_TRUE(Report->UndoGroupClosed());
}

// A shown report reads every element's properties again once it is in its
// window: values that stay as they are repaint nothing, so that a report of
// many elements is not painted element by element.
TEST_F(EditingTest, ReadingUnchangedPropertiesAgainRepaintsNothing)
{
    auto *text = Make<TReportStaticText>(Band(sbDetail));
    SetElementAttribute(FindElementByName(QStringLiteral("box"), text->Element()), QStringLiteral("topBorder"),
                        QStringLiteral("2Point"));
    SetElementAttribute(FindElementByName(QStringLiteral("box"), text->Element()), QStringLiteral("leftBorderColor"),
                        QStringLiteral("#FF0000"));
    // The rectangle and the line keep their default properties; the text has borders set, as
    // values a careless read would assign anew.
    auto *rectangle = Make<TReportRectangle>(Band(sbDetail));
    auto *line = Make<TReportLine>(Band(sbDetail));
    const std::vector<TReportComponent *> elements{text, rectangle, line};
    for (TReportComponent *element : elements)
        ReadElementProperties(element, false, true, true, false);
    // Repaints are queued as events. They are worked off here so that the first read's painting is
    // not counted below.
    QApplication::processEvents();

    // The counters are held by pointer, so an installed filter stays at its address while the
    // vector grows.
    std::vector<std::unique_ptr<TPaintCounter>> paints;
    for (TReportComponent *element : elements) {
        paints.push_back(std::make_unique<TPaintCounter>());
        element->installEventFilter(paints.back().get());
    }
    // The second read uses the same XML, so it must request no repaint that the event loop would
    // then deliver.
    for (TReportComponent *element : elements)
        ReadElementProperties(element, false, true, true, false);
    QApplication::processEvents();
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(paints[i]->Paints, 0) << elements[i]->ClassName().toStdString();

    // A value that changes still shows.
    SetElementAttribute(FindElementByName(QStringLiteral("box"), text->Element()), QStringLiteral("topBorder"),
                        QStringLiteral("4Point"));
    ReadElementProperties(text, false, true, true, false);
    QApplication::processEvents();
    // Index 0 is the text, whose top border went from 2Point to 4Point. Without this check, a read
    // that applied nothing would pass as well.
    EXPECT_GT(paints[0]->Paints, 0);
}

TEST_F(EditingTest, ElementPressGoesToTheDesignerThenTheBand)
{
    TReportBand *band = Band(sbDetail);
    auto *element = Make<TReportRectangle>(band);
    element->SetBounds(30, 10, 40, 20);
    QStringList events;
    bool decline = false;
    // The handler decides through defaultHandling. Left true, the press ends with the element; set
    // to false, it is passed on to the band.
    Report->OnElementMouse = [&](TReportComponent *sender, int kind, TMouseButton, TShiftState, int x, int y,
                                 bool &defaultHandling) {
        events << QStringLiteral("element %1 %2 %3,%4").arg(sender == element).arg(kind).arg(x).arg(y);
        defaultHandling = !decline;
    };
    Report->BandMouseDownHandler = [&](TControl *sender, TMouseButton, TShiftState, int x, int y) {
        events << QStringLiteral("band %1 %2,%3").arg(sender == band).arg(x).arg(y);
    };
    QTest::mousePress(element, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QTest::mouseRelease(element, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // Kind 0 is the press and 2 the release, both in the element's coordinates, and the band hears
    // of neither.
    EXPECT_EQ(events, (QStringList{QStringLiteral("element 1 0 5,6"), QStringLiteral("element 1 2 5,6")}));

    events.clear();
    decline = true;
    QTest::mousePress(element, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // The band gets its own coordinates: the element's corner 30,10 plus the point 5,6 gives
    // 35,16. The sender is the band too, not the element.
    EXPECT_EQ(events, (QStringList{QStringLiteral("element 1 0 5,6"), QStringLiteral("band 1 35,16")}));
    // The press that reached the band starts its selection frame, and the release must end it
    // although the mouse events still go to the element.
    EXPECT_TRUE(Report->Selector()->Selecting());
    QTest::mouseRelease(element, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_FALSE(Report->Selector()->Selecting());
}

TEST_F(EditingTest, SubReportNestsAReportOutsideTheWindowThatFollowsTheElement)
{
    auto *subReport = Make<TReportSubReport>(Band(sbDetail));
    TQVReport *nested = subReport->NestedReport();
    ASSERT_NE(nested, nullptr);
    EXPECT_FALSE(nested->isVisible());
    // The nested report does not load sub-reports of its own, which keeps the nesting to one
    // level.
    EXPECT_FALSE(nested->LoadSubReports());
    // A model and a picture: no widget of the nested report is in the window.
    EXPECT_EQ(nested->parentWidget(), nullptr);
    EXPECT_FALSE(Report->isAncestorOf(nested));
    subReport->SetBounds(10, 5, 120, 60);
    // The nested report takes the element's size, though no layout connects the two.
    EXPECT_EQ(nested->size(), QSize(120, 60));
    subReport->SetParent(Band(sbTitle));
    EXPECT_EQ(nested->parentWidget(), nullptr);
    EXPECT_FALSE(nested->isVisible());

    // Zooming with an element selected shows the selection on the master's
    // rulers only; the nested report's bands are nowhere near the handle.
    auto *label = Make<TReportStaticText>(Band(sbDetail));
    label->SetBounds(30, 10, 50, 20);
    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    SharedRegistry().DesignerStretchHandle = &handle;
    handle.Attach(label);
    Report->SetZoom(2);
    // The master's zoom is passed on to the nested report, in both directions.
    EXPECT_EQ(nested->Zoom(), 2);
    EXPECT_GT(Band(sbDetail)->Ruler()->SelectionLength(), 0);
    for (int i = 0; i < nested->BandCount(); ++i)
        EXPECT_EQ(nested->GetBand(i)->Ruler()->SelectionLength(), 0) << i;
    // From here on no selection is known, so the return to zoom 1 runs without marks on the
    // rulers.
    SharedRegistry().DesignerStretchHandle = nullptr;
    Report->SetZoom(1);
    EXPECT_EQ(nested->Zoom(), 1);

    const QImage preview = subReport->PreviewImage();
    // The picture is 120 by 60 and the frame two pixels wide, so 118 and 119 still lie in it,
    // while x = 2 in the next check is the first column inside.
    for (const QPoint corner : {QPoint(0, 0), QPoint(1, 1), QPoint(119, 59), QPoint(118, 30)})
        EXPECT_EQ(FromQColor(preview.pixelColor(corner)), clBlack) << corner.x() << "," << corner.y();
    EXPECT_NE(FromQColor(preview.pixelColor(2, 30)), clBlack);

    // A file that does not exist leaves the nested report empty.
    bool objectRecord = false;
    // Property 27 takes the file as a quoted expression, and LoadedFileName gives it back without
    // the quotes. The file is missing, so the eight empty bands remain.
    EXPECT_TRUE(SetElementProperty(subReport, 27, QStringLiteral("\"missing.qvr\""), 0, objectRecord, false, false));
    EXPECT_EQ(subReport->LoadedFileName(), QLatin1String("missing.qvr"));
    EXPECT_EQ(nested->BandCount(), 8);
    // The nested report has no parent widget that would delete it, so the element must do so. The
    // guarded pointer turns null when that has happened.
    QPointer<TQVReport> guard(nested);
    delete subReport;
    EXPECT_TRUE(guard.isNull());
}

// The nested report is made when first asked for: it must then stand at the
// zoom it was given, still outside the window.
TEST_F(EditingTest, SubReportNestedLaterTakesWhatTheElementWasGiven)
{
    auto *subReport = Make<TReportSubReport>(Band(sbDetail));
    // Size, band and zoom are changed before NestedReport is called, so the report has to take
    // over the values as they stand then.
    subReport->SetBounds(10, 5, 120, 60);
    subReport->SetParent(Band(sbTitle));
    Report->SetZoom(2);
    bool objectRecord = false;
    EXPECT_TRUE(SetElementProperty(subReport, 27, QStringLiteral("\"missing.qvr\""), 0, objectRecord, false, false));
    TQVReport *nested = subReport->NestedReport();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->Zoom(), 2);
    EXPECT_EQ(nested->size(), subReport->size());
    EXPECT_EQ(nested->parentWidget(), nullptr);
    EXPECT_FALSE(nested->isVisible());
    EXPECT_FALSE(nested->LoadSubReports());
    EXPECT_EQ(subReport->LoadedFileName(), QLatin1String("missing.qvr"));
    // A second call returns the same report and does not make a new one.
    EXPECT_EQ(subReport->NestedReport(), nested);
    Report->SetZoom(1);
}

// What the author sees of a sub-report is its report's bands, darkened, in a
// black frame two pixels wide: no scroll bar, ruler or free area of a
// designer. The picture is drawn once and kept until the nested report, the
// zoom or the size changes; one without a file makes no nested report.
TEST_F(EditingTest, ASubReportShowsItsBandsAsAFramedDarkenedPictureDrawnOnce)
{
    const QString nestedFile = TempFolder() + QStringLiteral("/orders.xml");
    {
        QFile file(nestedFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<jasperReport name="Orders"><detail><band height="30"><rectangle>)"
                   R"(<reportElement key="Box" x="10" y="5" width="40" height="10" forecolor="#000000")"
                   R"( backcolor="#000000"/></rectangle></band></detail></jasperReport>)");
    }
    // A nested report has no parent widget and so would count as a top-level one. An unchanged
    // number shows that painting an element without a file made none.
    const qsizetype topLevels = QApplication::topLevelWidgets().size();
    // The element ends at 5 + 100, so the band is made higher to keep the whole picture visible
    // for the grab.
    Band(sbDetail)->SetBandHeight(150);
    auto *subReport = Make<TReportSubReport>(Band(sbDetail));
    subReport->SetBounds(10, 5, 200, 100);
    subReport->repaint();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), topLevels) << "painting made a nested report";

    bool objectRecord = false;
    ASSERT_TRUE(SetElementProperty(subReport, 27, QLatin1Char('"') + nestedFile + QLatin1Char('"'), 0, objectRecord,
                                   false, false));
    TQVReport *nested = subReport->NestedReport();
    // Finding Box shows that the file was really read; otherwise the pixel checks below would look
    // at empty bands.
    ASSERT_NE(nested->FindComponent(QStringLiteral("Box")), nullptr);
    // Counts how often the nested detail band is painted, which tells whether the picture was
    // drawn again or taken from the kept one.
    TPaintCounter nestedPaints;
    nested->GetStandardBand(sbDetail)->installEventFilter(&nestedPaints);

    // Both images are brought to one pixel format, since images of different formats would not
    // compare as equal.
    const QImage grab = Report->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The element lies in a band inside the report, so its place in the grabbed picture has to be
    // mapped.
    const QRect area(subReport->mapTo(Report, QPoint(0, 0)), subReport->size());
    const QImage shown = grab.copy(area);
    EXPECT_EQ(shown, subReport->PreviewImage().convertToFormat(QImage::Format_RGB32));

    // Where the nested report lays out its bands: each band's content and
    // its splitter below it; the detail band holds the black box.
    int detailTop = -1;
    int bottom = 0;
    for (int i = 0; i < nested->BandCount(); ++i) {
        const TReportBand *band = nested->GetBand(i);
        if (band == nested->GetStandardBand(sbDetail))
            detailTop = bottom;
        bottom += band->BandHeight() + band->Splitter()->Height();
    }
    // Box's place below is worked out from this, and the next check makes sure that some white
    // page is left between the bands and the frame.
    ASSERT_EQ(detailTop, 15);
    ASSERT_LT(bottom, 90);
    const auto pixel = [&shown](int x, int y) { return FromQColor(shown.pixelColor(x, y)); };
    // The white of the page after darkening.
    const TColor darkWhite = RGBColor(241, 241, 241);
    // The middle of Box: 10 plus half its width of 40, and the band's top plus 5 plus half its
    // height of 10, so 30,25. The middle allows for a shift of a few pixels at the edges.
    const QPoint box(10 + 20, detailTop + 5 + 5);
    EXPECT_EQ(pixel(box.x(), box.y()), clBlack);
    // Below the bands and along the right and bottom edges, where a
    // designer's scroll bars and free area would be, the page stays white.
    for (int y = bottom + 1; y < 98; ++y)
        for (int x = 2; x < 198; ++x)
            ASSERT_EQ(pixel(x, y), darkWhite) << x << "," << y;
    // Checks two columns on each side: x = 0 and 1, and their mirror images 199 and 198.
    for (int y = 2; y < 98; ++y)
        for (int x = 0; x < 2; ++x) {
            ASSERT_EQ(pixel(x, y), clBlack) << x << "," << y;
            ASSERT_EQ(pixel(199 - x, y), clBlack) << 199 - x << "," << y;
        }

    // Painting again draws the kept picture; a new size draws it anew.
    const int painted = nestedPaints.Paints;
    EXPECT_GT(painted, 0);
    // Neither a repaint of the element nor a grab of the whole report may paint the nested bands
    // again.
    subReport->repaint();
    Report->grab();
    EXPECT_EQ(nestedPaints.Paints, painted);
    // Only the width changes, from 200 to 220, which is enough to make the kept picture out of
    // date.
    subReport->SetBounds(10, 5, 220, 100);
    subReport->repaint();
    EXPECT_GT(nestedPaints.Paints, painted);
}

TEST_F(EditingTest, ANestedReportFitsItsPageAndSplittersForItsPicture)
{
    auto *subReport = Make<TReportSubReport>(Band(sbDetail));
    subReport->SetBounds(10, 5, 300, 200);
    TQVReport *nested = subReport->NestedReport();
    const int surfaceWidth = nested->PageSurface()->Width();
    // The widest page in the cases is 667, so a surface above 700 leaves room for a bevel in each
    // of them.
    ASSERT_GT(surfaceWidth, 700);

    // Margins 36 and 36 around the page width; a text that is no number counts 0.
    const std::pair<const char *, int> cases[] = {{"595", 667}, {"400", 472}, {"abc", 72}};
    for (const auto &[pageWidth, pageWithMargins] : cases) {
        SetElementAttribute(nested->Element(), QStringLiteral("pageWidth"), QLatin1String(pageWidth));
        // Puts the first splitter in a wrong place, so that the fit has to set its position and
        // cannot pass by finding it right already.
        nested->GetBand(0)->Splitter()->SetTop(-50);
        nested->FitPreviewPage();
        // The bevel covers what the page leaves free on its right, up to the edge of the surface.
        EXPECT_EQ(nested->FrameRightBevel()->Width(), surfaceWidth - pageWithMargins) << pageWidth;
        for (int index = 0; index < nested->BandCount(); ++index) {
            const TReportBand *band = nested->GetBand(index);
            EXPECT_EQ(band->Splitter()->Width(), pageWithMargins) << index;
            EXPECT_EQ(band->Splitter()->Left(), 0) << index;
            // The splitter sits one pixel below the end of its band.
            EXPECT_EQ(band->Splitter()->Top(), band->Top() + band->BandHeight() + 1) << index;
        }
    }

    // A page wider than the surface leaves no bevel.
    SetElementAttribute(nested->Element(), QStringLiteral("pageWidth"), QStringLiteral("5000"));
    // 5000 + 72 is more than the surface has, so the difference is negative and the width must
    // stop at 0.
    nested->FitPreviewPage();
    EXPECT_EQ(nested->FrameRightBevel()->Width(), 0);
}

// Arrow keys move the selection and leave the view where it is; only a
// selection that a step takes out of sight brings the view along, as far as
// it needs to be seen again.
TEST_F(EditingTest, ArrowKeysMoveTheSelectionAndScrollOnlyToKeepItInSight)
{
    TReportBand *detail = Band(sbDetail);
    // Makes the surface taller than the view. Without a range to scroll, the bar would stay at 0
    // whatever the keys did.
    detail->SetBandHeight(700);
    auto *element = Make<TReportRectangle>(detail);
    element->SetBounds(40, 10, 60, 20);
    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    // An arrow key moves the selection by one grid step, so two presses take the element from 10
    // to 30.
    handle.SetGridY(10);
    handle.Attach(element);
    QScrollBar *bar = Report->ScrollBox()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);

    QTest::keyClick(&handle, Qt::Key_Down);
    QTest::keyClick(&handle, Qt::Key_Down);
    EXPECT_EQ(element->Top(), 30);
    EXPECT_EQ(bar->value(), 0);

    const QWidget *view = Report->ScrollBox()->viewport();
    // The handle's lower edge in the view's coordinates, so it changes with the scroll position as
    // well as with the handle.
    const auto bottomInView = [&] { return handle.mapTo(view, QPoint(0, handle.height())).y(); };
    // Places the element so that the lower edge ends 3 pixels above the bottom of the view; the
    // next step of 10 then passes it by 7.
    element->SetTop(element->Top() + view->height() - bottomInView() - 3);
    // The element was moved directly, so the handle has to be fitted to its new bounds before it
    // is measured or moved.
    handle.ReAttachAll();
    ASSERT_LE(bottomInView(), view->height());
    QTest::keyClick(&handle, Qt::Key_Down);
    EXPECT_GT(bar->value(), 0);
    // The view may follow by no more than the step itself, and the edge must then lie exactly at
    // the bottom of the view.
    EXPECT_LE(bar->value(), 10);
    EXPECT_EQ(bottomInView(), view->height());
}

// A line one point high (or wide) is horizontal (or vertical) at every zoom
// and pen: each column (or row) of it is dark in the same rows (or columns).
// A line with room for a slope keeps it.
TEST_F(EditingTest, OnePointLinesStayStraightAtEveryZoom)
{
    struct TLineCase
    {
        int Width;
        int Height;
        const char *Pen;
        int Zoom;
    };
    const TLineCase cases[] = {
        {100, 1, "Thin", 1},   {100, 1, "Thin", 2}, {100, 1, "Thin", 4}, {100, 1, "2Point", 2},
        {100, 1, "Dotted", 2}, {1, 60, "Thin", 1},  {1, 60, "Thin", 2},  {1, 60, "1Point", 4},
    };
    // The trace names the case in any failure below, as the assertions themselves report just a
    // position along the line.
    for (const TLineCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 zoom %4")
                         .arg(c.Width)
                         .arg(c.Height)
                         .arg(QLatin1String(c.Pen))
                         .arg(c.Zoom)
                         .toStdString());
        auto *line = Make<TReportLine>(Band(sbDetail));
        // Pen, width and height are set through the properties 19, 5 and 6, the way the inspector
        // does it, and not with SetBounds.
        bool objectRecord = false;
        for (const auto &[number, text] :
             {std::pair{19, QString::fromLatin1(c.Pen)}, std::pair{5, QString::number(c.Width)},
              std::pair{6, QString::number(c.Height)}})
            ASSERT_TRUE(SetElementProperty(line, number, text, 0, objectRecord, false, false));
        Report->SetZoom(c.Zoom);
        const QImage picture = line->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // A height of 1 marks a horizontal line; for the vertical cases the roles of width and
        // height are swapped, so one loop can test both.
        const bool across = c.Height == 1;
        const int length = across ? picture.width() : picture.height();
        const int thickness = across ? picture.height() : picture.width();
        // The drawn pixels across the line at each point along it; a dotted
        // line leaves gaps between its dots.
        const auto drawnAt = [&](int along) {
            QList<int> drawn;
            for (int i = 0; i < thickness; ++i)
                if (IsInk(across ? picture.pixel(along, i) : picture.pixel(i, along)))
                    drawn << i;
            return drawn;
        };
        QList<int> first;
        // Looks at the middle half alone, for a length of 200 the points 50 to 149, so the shape
        // of the line's ends plays no part.
        for (int along = length / 4; along < length * 3 / 4; ++along) {
            const QList<int> drawn = drawnAt(along);
            // The first point with ink sets the rows that the later points must match. Points
            // without ink are skipped as gaps of a dotted pen.
            if (first.isEmpty()) {
                first = drawn;
            } else if (!drawn.isEmpty()) {
                ASSERT_EQ(drawn, first) << along;
            }
        }
        // A line that was not drawn at all would pass the loop, so some ink must have been found.
        EXPECT_FALSE(first.isEmpty());
        // Zoom and band are put back as they were, so the next case is not scaled twice or drawn
        // beside this line.
        Report->SetZoom(1);
        delete line;
    }

    auto *slope = Make<TReportLine>(Band(sbDetail));
    bool objectRecord = false;
    ASSERT_TRUE(SetElementProperty(slope, 5, QStringLiteral("100"), 0, objectRecord, false, false));
    ASSERT_TRUE(SetElementProperty(slope, 6, QStringLiteral("20"), 0, objectRecord, false, false));
    const QImage picture = slope->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // From its top-left corner down to its bottom-right one.
    const auto inkNear = [&picture](int x, int y) {
        int ink = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (picture.rect().contains(x + dx, y + dy))
                    ink += IsInk(picture.pixel(x + dx, y + dy)) ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkNear(0, 0), 0);
    EXPECT_GT(inkNear(picture.width() - 1, picture.height() - 1), 0);
    // No ink at the lower left corner rules out the other diagonal and a line along the left or
    // bottom edge.
    EXPECT_EQ(inkNear(0, picture.height() - 1), 0);
}

// An image element shows the picture its file name names: the file beside
// the report first, else the name as given, quotes removed, drawn over the
// element's size; the name only when no picture was read (no file, no
// picture, or one past the pictures' size limit).
TEST_F(EditingTest, AnImageShowsThePictureItsNameFindsAndItsNameOnlyWithoutOne)
{
    const QString folder = TempFolder() + QStringLiteral("/pictures");
    const QString elsewhere = TempFolder() + QStringLiteral("/elsewhere");
    for (const QString &path : {folder, elsewhere})
        ASSERT_TRUE(QDir().mkpath(path));
    // The picture is 40 by 20 and the elements below are 80 by 40, so it has to be stretched to
    // fill them.
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + QStringLiteral("/logo.png")));
    ASSERT_TRUE(red.save(elsewhere + QStringLiteral("/far.png")));
    {
        // The name promises a picture but the content is none, so reading it must fail without
        // harm to the element.
        QFile text(folder + QStringLiteral("/notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("no picture here");
    }
    // A picture whose header claims more pixels than a picture may have.
    {
        // A bitmap file by hand: a 14-byte file header, then a 40-byte information header. The
        // values are appended in the machine's byte order, so this relies on a little-endian
        // machine, as the format is little-endian.
        QByteArray header("BM");
        const auto put32 = [&header](qint32 value) { header.append(reinterpret_cast<const char *>(&value), 4); };
        const auto put16 = [&header](qint16 value) { header.append(reinterpret_cast<const char *>(&value), 2); };
        put32(54 + 3 * 4);
        put32(0);
        put32(54);
        put32(40);
        // Half the limit in width and 3 in height claim one and a half times as many pixels as
        // allowed.
        put32(ElementPictureMaxPixels / 2);
        put32(3);
        put16(1);
        put16(24);
        put32(0);
        put32(0);
        put32(2835);
        put32(2835);
        put32(0);
        put32(0);
        // These 12 bytes make the file 66 bytes long, as its size field says, though far more
        // would be needed for the pixels claimed.
        header.append(12, '\0');
        QFile huge(folder + QStringLiteral("/huge.bmp"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write(header);
    }
    // Gives the report its folder, against which relative names are looked up. The report file
    // itself need not exist for that.
    Report->SetFileName(folder + QStringLiteral("/report.qvr"));

    struct TPictureCase
    {
        QString Expression;
        bool Picture;
    };
    // far.png lies outside the report's folder and is found by its full path; logo.png must be
    // found with and without quotes.
    const TPictureCase cases[] = {
        {QStringLiteral("\"logo.png\""), true},
        {QStringLiteral("logo.png"), true},
        {QLatin1Char('"') + elsewhere + QStringLiteral("/far.png\""), true},
        {QStringLiteral("\"missing.png\""), false},
        {QStringLiteral("\"notes.png\""), false},
        {QStringLiteral("\"huge.bmp\""), false},
    };
    for (const TPictureCase &c : cases) {
        SCOPED_TRACE(c.Expression.toStdString());
        auto *image = Make<TReportImage>(Band(sbDetail));
        image->SetBounds(20, 5, 80, 40);
        bool objectRecord = false;
        // Property 23 is the image expression, and setting it is what makes the element look for
        // its picture.
        ASSERT_TRUE(SetElementProperty(image, 23, c.Expression, 0, objectRecord, false, false));
        const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Counts exact red, a colour that the element does not use for its own marks or text.
        int redPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                redPixels += shown.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        // The picture fills the element but for its corner marks.
        if (c.Picture) {
            // Of 3200 pixels more than 2880 must be red, which leaves a tenth for the corner
            // marks.
            EXPECT_GT(redPixels, 80 * 40 * 9 / 10);
        } else {
            EXPECT_EQ(redPixels, 0);
        }
        // The name and the picture exclude each other: whichever is missing, the other one is the
        // sign of it.
        EXPECT_EQ(image->DrawCaption(), !c.Picture);
        EXPECT_EQ(image->Image().isNull(), !c.Picture);
        // Removed before the next case, whose element stands at the same place and could otherwise
        // be covered.
        delete image;
    }
}

TEST_F(EditingTest, PointerOverElementsAndBandsSetsCursorAndSwitchPoint)
{
    TReportBand *band = Band(sbDetail);
    auto *element = Make<TReportRectangle>(band);
    element->SetBounds(30, 10, 40, 20);
    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    SharedRegistry().DesignerStretchHandle = &handle;
    QAction selectionTool(nullptr);
    selectionTool.setCheckable(true);
    SharedRegistry().ToolSelectionAction = &selectionTool;

    // The state of the selection tool picks the cursor, an arrow when checked and a cross when
    // not. The two points differ, so the second pass cannot succeed on a value kept from the
    // first.
    for (const auto &[checked, point] : {std::pair{true, QPoint(7, 8)}, std::pair{false, QPoint(12, 3)}}) {
        selectionTool.setChecked(checked);
        QTest::mouseMove(element, point);
        EXPECT_EQ(element->cursor().shape(), checked ? Qt::ArrowCursor : Qt::CrossCursor);
        // The handle keeps the pointer's last position, in the coordinates of the control under
        // it.
        EXPECT_EQ(QPoint(handle.CursorSwitchX(), handle.CursorSwitchY()), point);
    }

    // The designer's cursor handler has the last word.
    Report->OnElementCursor = [](TControl *, int, int &cursor) { cursor = crHandPoint; };
    QTest::mouseMove(element, QPoint(9, 4));
    EXPECT_EQ(element->cursor().shape(), Qt::PointingHandCursor);

    // The point lies to the right of the element, which ends at 70, so it is the band that reports
    // it.
    QTest::mouseMove(band, QPoint(200, 3));
    EXPECT_EQ(QPoint(handle.CursorSwitchX(), handle.CursorSwitchY()), QPoint(200, 3));
}

TEST_F(EditingTest, RulersShowTheHandleOrItsSelectionFrame)
{
    TReportBand *band = Band(sbDetail);
    auto *element = Make<TReportRectangle>(band);
    element->SetBounds(30, 10, 40, 20);
    auto *other = Make<TReportRectangle>(band);
    other->SetBounds(100, 10, 10, 10);
    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    SharedRegistry().DesignerStretchHandle = &handle;
    // Letting one go frames the rest anew.
    handle.Attach(element);
    handle.Attach(other);
    // Leaves a single element selected, whose frame is worked out anew and no longer reaches to
    // the other one at 100.
    handle.Detach(other);
    TRuler *horizontal = Report->HorizontalRuler();
    Report->ShowSelectionOnRulers(band);
    // Joins the two rulers into one rectangle: the report's horizontal ruler gives x and width,
    // the band's ruler gives y and height.
    const QRect marked(horizontal->SelectionStart(), band->Ruler()->SelectionStart(), horizontal->SelectionLength(),
                       band->Ruler()->SelectionLength());
    EXPECT_TRUE(marked.contains(QRect(30, 10, 40, 20))) << marked.x() << "," << marked.y();

    // The handle stands elsewhere (a drag under way); the kept frame does not.
    handle.move(handle.pos() + QPoint(50, 20));
    Report->ShowSelectionOnRulers(band);
    EXPECT_EQ(horizontal->SelectionStart(), marked.x() + 50);
    EXPECT_EQ(band->Ruler()->SelectionStart(), marked.y() + 20);
    // With the last argument true the rulers go by the kept frame, so they must show the marks
    // from before the move.
    Report->ShowSelectionOnRulers(band, true);
    EXPECT_EQ(QRect(horizontal->SelectionStart(), band->Ruler()->SelectionStart(), horizontal->SelectionLength(),
                    band->Ruler()->SelectionLength()),
              marked);
}

TEST(ReportItemUtilsTest, CaptionsUnitsAndItemInformation)
{
    // Underscores become spaces, and a capital or a digit after small letters starts a new word.
    // The case of letters is kept except for the first, so ID stays together, and a name made of
    // underscores alone gives one underscore.
    const std::pair<const char *, const char *> captions[] = {
        {"first_name", "First name"},
        {"firstName", "First Name"},
        {"a1", "A 1"},
        {"abc1", "Abc 1"},
        {"_", "_"},
        {"CustomerID", "Customer ID"},
        {"___", "_"},
        {"", ""},
    };
    for (const auto &[identifier, caption] : captions)
        EXPECT_EQ(IdentifierToCaption(QLatin1String(identifier)), QLatin1String(caption)) << identifier;

    // The unit is a global that other tests use too, so it is put back after the loop. EXPECT_EQ
    // does not leave the test on failure, so that line is reached in either case.
    const TMeasurementUnit saved = GlobalMeasurementUnit;
    for (const auto &[unit, size] : {std::pair{muInches, 72}, std::pair{muMetric, 28}, std::pair{muDPI, 100}}) {
        GlobalMeasurementUnit = unit;
        EXPECT_EQ(RulerUnitSize(), size);
    }
    GlobalMeasurementUnit = saved;

    TXMLElement field(QStringLiteral("field"));
    field.Attributes.emplace_back(QStringLiteral("name"), QStringLiteral("unit_price"));
    TXMLChild description;
    description.Name = QStringLiteral("fieldDescription");
    description.Element = std::make_unique<TXMLElement>(QStringLiteral("fieldDescription"));
    // A description of blanks counts as none, so the caption made from the name is used in its
    // place.
    description.Element->Text = QStringLiteral("  ");
    // The child owns its element through a unique_ptr, so it can be moved into the list but not
    // copied.
    field.Children.push_back(std::move(description));
    TReportItemInfo info = GetItemInfo(&field);
    EXPECT_EQ(info.Name, QLatin1String("unit_price"));
    // The item has no class attribute, and that gives an empty class name and no error.
    EXPECT_TRUE(info.ClassName.isEmpty());
    EXPECT_EQ(info.Description, QLatin1String("Unit price"));
    field.Children[0].Element->Text = QStringLiteral(" Price ");
    // A description with text wins over the name and is trimmed at both ends.
    EXPECT_EQ(GetItemInfo(&field).Description, QLatin1String("Price"));

    QMimeData data;
    // Data that carries no report item is reported with the kind -1, which a drop target can test
    // before it uses the rest.
    EXPECT_EQ(ReadReportItemMimeData(&data).Kind, -1);
    SetReportItemMimeData(data, rkField, &field);
    // Reading back must give the same kind, name and trimmed description that GetItemInfo gave for
    // the item itself.
    const TReportItemDrag drag = ReadReportItemMimeData(&data);
    EXPECT_EQ(drag.Kind, rkField);
    EXPECT_EQ(drag.Info.Name, QLatin1String("unit_price"));
    EXPECT_EQ(drag.Info.Description, QLatin1String("Price"));
}

} // namespace

} // namespace qv::test
