// Undo and redo replayed on a report with its standard bands: XML values
// and the controls that show them, bands, groups and stacking order.

#include "UndoReplayTestSupport.h"
#include "u_PropertySync.h"
#include "u_ReportGroup.h"
#include "u_UndoJournal.h"

namespace qv::test {
namespace {

// Takes edits back and forth on a report and checks that the XML and the visible controls agree
// after each replay. A test files a group, through the real edit path or from text written by
// hand, and makes the edit itself where the recording did not. Report->Undo and Report->Redo then
// replay the newest group of their list, so several groups are undone in reverse and redone in
// their first order. Records find their targets by element name, band index or part index, so
// names must be in place before anything is recorded.
class UndoReplayTest : public UndoReplayFixture
{
protected:
    // Without a band the element goes into Detail. The properties are stored after naming, so the
    // XML carries the name that replay looks for.
    TReportStaticText *AddText(const QString &name, TReportBand *band = nullptr)
    {
        auto *text = CreateReportElement<TReportStaticText>(Report.get(), band ? band : Detail);
        text->SetName(name);
        StoreElementProperties(text, false, false);
        return text;
    }

    // One group with one modify record; the XML takes the new value and the
    // control follows it, as an edit leaves them.
    void Modify(TComponent *target, TXMLElement *xml, const QString &attribute, const QString &newValue)
    {
        Report->BeginUndoGroup(QStringLiteral("Update Property"));
        // The attribute has to be in the XML already: the helper changes a value and does not add
        // one.
        TXMLAttribute *slot = FindElementAttribute(attribute, xml);
        ASSERT_NE(slot, nullptr) << attribute.toStdString();
        // The record takes the old value from the slot, so it must be written before the slot is
        // overwritten.
        ASSERT_TRUE(WriteModifyRecord(target, attribute, slot->Value, newValue, false, true, true, Report.get()));
        slot->Value = newValue;
        Report->EndUndoGroup();
    }

    QString Value(const TXMLElement *xml, const char *attribute) const
    {
        const TXMLAttribute *slot = FindElementAttribute(QString::fromLatin1(attribute), xml);
        // The marker keeps a missing attribute apart from one with an empty value.
        return slot ? slot->Value : QStringLiteral("<none>");
    }

    // The order runs from the bottom to the top of the stacking: an element brought to the front
    // comes last.
    QStringList Order(TReportBand *band) const
    {
        QStringList names;
        for (const TReportComponent *element : band->Elements())
            names.append(element->Name());
        return names;
    }

    // Files hand-written record text as it is, so tests can replay lists with gaps, unusable band
    // numbers or broken XML.
    void Group(const QString &records)
    {
        Report->BeginUndoGroup(QStringLiteral("Test"));
        Report->AppendUndoText(records);
        Report->EndUndoGroup();
    }
};

TEST_F(UndoReplayTest, ElementAttributeAndTextComeBackWithTheControl)
{
    TReportStaticText *text = AddText(QStringLiteral("Label"));
    Report->BeginUndoGroup(QStringLiteral("Move"));
    const int left = text->Left();
    text->SetLeft(left + 40);
    bool objectRecord = false;
    SetElementProperty(text, 7, QStringLiteral("Hello\r\nWorld"), MappingIndexOf(QStringLiteral("text")), objectRecord,
                       false, false);
    // The setter above is told not to record. The records come from this store, whose second
    // argument is true where AddText passes false.
    StoreElementProperties(text, true, false);
    Report->EndUndoGroup();
    ASSERT_EQ(Report->UndoCount(), 1);
    // Kept to compare the XML after the redo with what the edit itself stored.
    const QString x = Value(text->Element(), "x");

    Report->Undo();
    EXPECT_EQ(text->Left(), left);
    EXPECT_EQ(Value(text->Element(), "x"), QString::number(left));
    // The label had no text before the edit, so undo has to empty the control again and not just
    // the XML.
    EXPECT_EQ(GetElementProperty(text, 7), QString());
    Report->Redo();
    EXPECT_EQ(text->Left(), left + 40);
    EXPECT_EQ(Value(text->Element(), "x"), x);
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), text->Element())->Text, QStringLiteral("Hello\r\nWorld"));
    EXPECT_EQ(GetElementProperty(text, 7), QStringLiteral("Hello\r\nWorld"));
}

TEST_F(UndoReplayTest, BandHeightAndReportAttribute)
{
    // Puts the height into the XML, where the helper expects to find it.
    StoreElementProperties(Detail, false, false);
    ASSERT_EQ(Value(Detail->Element(), "height"), QStringLiteral("50"));
    Modify(Detail, Detail->Element(), QStringLiteral("height"), QStringLiteral("80"));
    Modify(Report.get(), Report->Element(), QStringLiteral("columnCount"), QStringLiteral("2"));
    // The redo list is empty, so this must neither replay anything nor touch the two groups.
    Report->Redo(); // nothing to redo yet
    EXPECT_EQ(Report->UndoCount(), 2);

    // The column count was changed last and so comes back first; the band keeps its new height
    // until the second undo.
    Report->Undo();
    EXPECT_EQ(Value(Report->Element(), "columnCount"), QStringLiteral("1"));
    EXPECT_EQ(Report->ColumnCount(), 1);
    Report->Undo();
    EXPECT_EQ(Value(Detail->Element(), "height"), QStringLiteral("50"));
    EXPECT_EQ(Detail->BandHeight(), 50);
    Report->Redo();
    Report->Redo();
    EXPECT_EQ(Detail->BandHeight(), 80);
    EXPECT_EQ(Report->ColumnCount(), 2);
}

TEST_F(UndoReplayTest, ParameterAndGroupRecords)
{
    Report->AddReportElement(rkParameter);
    Report->AddReportElement(rkParameter);
    // The second of two parameters, so that the index in the record counts: replaying on the first
    // one would leave this value unchanged.
    TXMLElement *parameter = Report->GetReportElement(rkParameter, 1);
    SetElementAttribute(parameter, QStringLiteral("class"), QStringLiteral("java.lang.String"));
    Report->BeginUndoGroup(QStringLiteral("Update Property"));
    WriteModifyRecord(Report.get(), rkParameter, 1, QStringLiteral("class"), QStringLiteral("java.lang.String"),
                      QStringLiteral("java.lang.Integer"), false, true, true);
    Report->EndUndoGroup();
    SetElementAttribute(parameter, QStringLiteral("class"), QStringLiteral("java.lang.Integer"));
    EXPECT_TRUE(Report->UndoList().first().contains(QStringLiteral("name=\"0|1\"")));

    const int index = Report->AddGroup();
    TReportGroup *group = Report->GetGroup(index);
    group->SetName(QStringLiteral("A"));
    Report->BeginUndoGroup(QStringLiteral("Modify Group Settings"));
    WriteModifyRecord(Report.get(), rkGroup, index, QStringLiteral("name"), QStringLiteral("A"),
                      QStringLiteral("Region"), false, true, true);
    Report->EndUndoGroup();
    group->SetName(QStringLiteral("Region"));

    // The group name is the newer change. The record holds just the name, so replay must also
    // rebuild the captions of both bands, which are made from it.
    Report->Undo();
    EXPECT_EQ(group->GetName(), QStringLiteral("A"));
    EXPECT_EQ(group->HeaderBand->BandCaption(), GroupBandCaption(true, QStringLiteral("A")));
    EXPECT_EQ(group->FooterBand->BandCaption(), GroupBandCaption(false, QStringLiteral("A")));
    Report->Undo();
    EXPECT_EQ(Value(parameter, "class"), QStringLiteral("java.lang.String"));
    Report->Redo();
    Report->Redo();
    EXPECT_EQ(Value(parameter, "class"), QStringLiteral("java.lang.Integer"));
    EXPECT_EQ(group->HeaderBand->BandCaption(), GroupBandCaption(true, QStringLiteral("Region")));
}

TEST_F(UndoReplayTest, OrientationSwapsThePageBack)
{
    ASSERT_EQ(Value(Report->Element(), "pageWidth"), QStringLiteral("595"));
    Report->BeginUndoGroup(QStringLiteral("Update Property"));
    // Only the orientation is recorded, not the page size that changes with it.
    WriteModifyRecord(Report.get(), QStringLiteral("orientation"), QStringLiteral("Portrait"),
                      QStringLiteral("Landscape"), false, true, true, nullptr);
    Report->EndUndoGroup();
    SetElementAttribute(Report->Element(), QStringLiteral("orientation"), QStringLiteral("Landscape"));
    // Exchanges width and height, so 595 by 842 becomes 842 by 595.
    Report->SwapPageOrientation();
    ASSERT_EQ(Value(Report->Element(), "pageWidth"), QStringLiteral("842"));

    // Replay has to swap the page as well. Setting the attribute alone would leave a portrait page
    // 842 wide.
    Report->Undo();
    EXPECT_EQ(Value(Report->Element(), "orientation"), QStringLiteral("Portrait"));
    EXPECT_EQ(Value(Report->Element(), "pageWidth"), QStringLiteral("595"));
    EXPECT_EQ(Value(Report->Element(), "pageHeight"), QStringLiteral("842"));
    Report->Redo();
    EXPECT_EQ(Value(Report->Element(), "pageWidth"), QStringLiteral("842"));
}

TEST_F(UndoReplayTest, AStyleMadeDefaultReachesElementsWithoutStyle)
{
    TReportStaticText *plain = AddText(QStringLiteral("Plain"));
    TXMLElement *style =
        AddStyle({QStringLiteral("name=Red"), QStringLiteral("forecolor=#FF0000"), QStringLiteral("isDefault=false")});
    Report->BeginUndoGroup(QStringLiteral("Update Property"));
    // A style is addressed by its index among the styles, looked up here from its XML element.
    WriteModifyRecord(Report.get(), rkStyle, Report->IndexOfReportElement(rkStyle, style), QStringLiteral("isDefault"),
                      QStringLiteral("false"), QStringLiteral("true"), false, true, true);
    Report->EndUndoGroup();
    SetElementAttribute(style, QStringLiteral("isDefault"), QStringLiteral("true"));
    // The record names only the style, but Plain has no style of its own and takes its colour from
    // the default one. Replay must therefore reach the elements too: black without a default
    // style, red with it.
    Report->Undo();
    EXPECT_EQ(Value(style, "isDefault"), QStringLiteral("false"));
    EXPECT_EQ(GetElementProperty(plain, 14), QStringLiteral("#000000"));
    Report->Redo();
    EXPECT_EQ(Value(style, "isDefault"), QStringLiteral("true"));
    EXPECT_EQ(GetElementProperty(plain, 14), QStringLiteral("#FF0000"));
}

TEST_F(UndoReplayTest, ChangeBandsMovesTheElementsBack)
{
    TReportStaticText *text = AddText(QStringLiteral("Mover"));
    TReportBand *title = Report->GetStandardBand(sbTitle);
    Report->BeginUndoGroup(QStringLiteral("Move"));
    // The record stores the bands as positions in the report, 3 for Detail and 0 for the title,
    // and the element by name. It moves nothing; SetParent does that afterwards.
    WriteChangeBandsRecord(Report.get(), Detail, title, {text});
    Report->EndUndoGroup();
    text->SetParent(title);
    EXPECT_TRUE(Report->UndoList().first().contains(
        QStringLiteral("<changeBands oldIndex=\"3\" newIndex=\"0\"><reportComponent name=\"Mover\"/></changeBands>")));

    Report->Undo();
    EXPECT_EQ(text->parentWidget(), Detail);
    Report->Redo();
    EXPECT_EQ(text->parentWidget(), title);
}

TEST_F(UndoReplayTest, ChangeBandsUndoPutsEachElementBackAtItsPlaceInTheStacking)
{
    TReportStaticText *bottom = AddText(QStringLiteral("Bottom"));
    TReportStaticText *middle = AddText(QStringLiteral("Middle"));
    TReportStaticText *top = AddText(QStringLiteral("Top"));
    TReportBand *title = Report->GetStandardBand(sbTitle);
    Report->BeginUndoGroup(QStringLiteral("Move"));
    // The last list gives the place each element had in the old band. With it, undo can put Bottom
    // and Middle back beneath Top, which stayed in the band all along.
    WriteChangeBandsRecord(Report.get(), Detail, title, {bottom, middle}, {0, 1});
    Report->EndUndoGroup();
    bottom->SetParent(title);
    middle->SetParent(title);

    Report->Undo();
    // The comparison is by position, so finding the three elements in the band is not enough.
    EXPECT_EQ(ControlsOf(Detail), (std::vector<TControl *>{bottom, middle, top}));
}

TEST_F(UndoReplayTest, GroupOrderKeepsUnlistedGroupsAfterTheListedOnes)
{
    for (const char *name : {"A", "B", "C"})
        Report->GetGroup(Report->AddGroup())->SetName(QString::fromLatin1(name));
    auto names = [this] {
        QStringList result;
        for (int i = 0; i < Report->GroupCount(); ++i)
            result.append(Report->GetGroup(i)->GetName());
        return result.join(QLatin1Char(','));
    };
    // B is left out of the new order on purpose. Replay must keep it and put it after the listed
    // groups, giving C,A,B.
    Group(QStringLiteral("<grouporder oldorder=\"A,B,C\" neworder=\"C,A\"/>"));
    // The groups already stand in the old order, so this changes nothing visible; it brings the
    // record onto the redo list.
    Report->Undo();
    EXPECT_EQ(names(), QStringLiteral("A,B,C"));
    Report->Redo();
    EXPECT_EQ(names(), QStringLiteral("C,A,B"));
    // The bands follow: outermost header first, its footer last.
    const int detail = Report->IndexOfBand(Detail);
    // With three groups the headers take the places detail - 3 to detail - 1 and the footers
    // detail + 1 to detail + 3.
    EXPECT_EQ(Report->GetBand(detail - 3), Report->GetGroup(0)->HeaderBand);
    EXPECT_EQ(Report->GetBand(detail + 3), Report->GetGroup(0)->FooterBand);
    Report->Undo();
    EXPECT_EQ(names(), QStringLiteral("A,B,C"));
}

TEST_F(UndoReplayTest, ZOrderRestacksTheNamedElements)
{
    for (const char *name : {"E1", "E2", "E3"})
        AddText(QString::fromLatin1(name));
    const QString band = QString::number(Report->IndexOfBand(Detail));
    // The first record has a band that is not a number. It must be passed over without stopping
    // the second, which names the real band.
    Group(QStringLiteral("<zorder Band=\"x\" oldorder=\"E3,E2,E1\" neworder=\"E3\"/>"
                         "<zorder Band=\"%1\" oldorder=\"E1,E2,E3\" neworder=\"E3,E1,E2\"/>")
              .arg(band));
    Report->Undo();
    EXPECT_EQ(Order(Detail).join(QLatin1Char(',')), QStringLiteral("E1,E2,E3"));
    Report->Redo();
    EXPECT_EQ(Order(Detail).join(QLatin1Char(',')), QStringLiteral("E3,E1,E2"));
}

TEST_F(UndoReplayTest, AWrittenZOrderRecordTakesTheBandBackToEitherOrder)
{
    TReportStaticText *e1 = AddText(QStringLiteral("E1"));
    AddText(QStringLiteral("E2"));
    AddText(QStringLiteral("E3"));
    // The record needs both orders, so the names are read before and after the element is raised.
    const QStringList before = ElementStackingOrder(Detail);
    e1->BringToFront();
    const QStringList after = ElementStackingOrder(Detail);
    Report->BeginUndoGroup(QStringLiteral("Bring To Front"));
    // Equal orders are no change: nothing is written and the result is false.
    EXPECT_FALSE(WriteZOrderRecord(Report.get(), Detail, before, before));
    EXPECT_TRUE(WriteZOrderRecord(Report.get(), Detail, before, after));
    Report->EndUndoGroup();
    // E1 was at the bottom, and raising it moves its name from the first place to the last.
    EXPECT_TRUE(Report->UndoList().first().contains(
        QStringLiteral("<zorder Band=\"%1\" oldorder=\"E1,E2,E3\" neworder=\"E2,E3,E1\"/>")
            .arg(Report->IndexOfBand(Detail))));

    Report->Undo();
    EXPECT_EQ(Order(Detail).join(QLatin1Char(',')), QStringLiteral("E1,E2,E3"));
    Report->Redo();
    EXPECT_EQ(Order(Detail).join(QLatin1Char(',')), QStringLiteral("E2,E3,E1"));
}

TEST_F(UndoReplayTest, TheSelectionComesBackAfterTheReplay)
{
    TReportStaticText *text = AddText(QStringLiteral("Selected"));
    Modify(text, text->Element(), QStringLiteral("x"), QStringLiteral("77"));
    // The selection is held by the handle and not by the journal, so replay has to bring it back
    // itself.
    Handle->Attach(text);
    int inspectorCalls = 0;
    // Counts how often the inspector is told. One call for the whole replay is expected, with no
    // sender.
    SharedRegistry().ElementMouseDownHandler = [&](QObject *sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        EXPECT_EQ(sender, nullptr);
        ++inspectorCalls;
    };
    Report->Undo();
    EXPECT_EQ(Handle->GetChildCount(), 1);
    // The same control must be selected again, not merely one of the same name.
    EXPECT_EQ(Handle->GetChild(0), text);
    EXPECT_EQ(inspectorCalls, 1);
    // Left on after the replay, this shared flag would outlive the undo that set it.
    EXPECT_FALSE(SharedRegistry().UpdatingElements);
}

TEST_F(UndoReplayTest, AGroupThatDoesNotParseRaisesAndLeavesTheJournalUsable)
{
    // The object tag is not closed, so the group is no well-formed XML and fails when it is
    // parsed.
    Group(QStringLiteral("<object type=\"Report\" name=\"\">"));
    EXPECT_THROW(Report->Undo(), Exception);
    EXPECT_EQ(Report->UndoDepth(), 0);
    EXPECT_FALSE(Report->UndoSuspended());
    // The group has moved to the redo list although it could not be replayed.
    EXPECT_EQ(Report->RedoCount(), 1);
    // An ordinary change must be recorded again. A suspension left over from the failed replay
    // would keep the count at 0.
    Modify(Detail, Detail->Element(), QStringLiteral("height"), QStringLiteral("60"));
    EXPECT_EQ(Report->UndoCount(), 1);
}

TEST_F(UndoReplayTest, BandSizeGroupsOfTheSplitter)
{
    TReportBand *title = Report->GetStandardBand(sbTitle);
    StoreElementProperties(title, false, false);
    // The grip is taken at 2 and let go at 22, so the title grows by 20, from 50 to 70.
    Report->SplitterMouseDown(title->Splitter(), 2);
    Report->SplitterMouseMove(title->Splitter(), 22);
    Report->SplitterMouseUp(title->Splitter(), mbLeft, {}, 0, 22);
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Band Size Changed"));
    EXPECT_EQ(title->BandHeight(), 70);

    StoreElementProperties(Detail, false, false);
    TReportStaticText *text = AddText(QStringLiteral("Tall"));
    // The lower edge is at 60 + 30 = 90, beyond the band's 50, so fitting the band has to give 90.
    text->SetBounds(0, 60, 100, 30);
    Detail->FitToElements(); // the splitter's double click
    ASSERT_EQ(Report->UndoCount(), 2);
    // The two ways of sizing use different messages, "Band Size Changed" for the drag and "Band
    // Size Change" for the fit. The band's own record must come first in the group; what follows
    // it is left open.
    EXPECT_TRUE(Report->UndoList().first().startsWith(
        QStringLiteral("<undogroup message=\"Band Size Change\"><object type=\"Band\" name=\"3\"><modify "
                       "attrib=\"height\" oldvalue=\"50\" newvalue=\"90\"/></object>")))
        << Report->UndoList().first().toStdString();
    EXPECT_EQ(Detail->BandHeight(), 90);

    // The fit is the newer group, so Detail shrinks first and the title goes back with the second
    // undo.
    Report->Undo();
    EXPECT_EQ(Detail->BandHeight(), 50);
    Report->Undo();
    EXPECT_EQ(title->BandHeight(), 50);
    EXPECT_EQ(Value(title->Element(), "height"), QStringLiteral("50"));
}

// A splitter dragged above the lowest element: the band grows back to hold
// it as the drag ends, and undo gives the band the height it had before the
// drag, in the XML and on the surface.
TEST_F(UndoReplayTest, ASplitterDraggedAboveAnElementIsUndoneToTheHeightBeforeTheDrag)
{
    StoreElementProperties(Detail, false, false);
    ASSERT_EQ(Detail->BandHeight(), 50);
    TReportStaticText *text = AddText(QStringLiteral("Low"));
    // The lower edge is at 20 + 20 = 40, and the band may not end up smaller than that.
    text->SetBounds(0, 20, 100, 20);
    StoreElementProperties(text, false, false);
    Report->SplitterMouseDown(Detail->Splitter(), 2);
    // From 2 to -28 is 30 upwards, which would make the band 20 high. That is less than the
    // element needs, so the height settles at 40 on release.
    Report->SplitterMouseMove(Detail->Splitter(), -28);
    Report->SplitterMouseUp(Detail->Splitter(), mbLeft, {}, 0, -28);
    EXPECT_EQ(Detail->BandHeight(), 40);
    EXPECT_EQ(Value(Detail->Element(), "height"), QStringLiteral("40"));
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Band Size Changed"));

    // The old height in the record must be 50, from before the drag, and not the 20 that the drag
    // passed through.
    Report->Undo();
    EXPECT_EQ(Detail->BandHeight(), 50);
    EXPECT_EQ(Value(Detail->Element(), "height"), QStringLiteral("50"));
    // Redo goes straight to the settled 40, without the steps of the drag.
    Report->Redo();
    EXPECT_EQ(Detail->BandHeight(), 40);
    EXPECT_EQ(Value(Detail->Element(), "height"), QStringLiteral("40"));
}

TEST_F(UndoReplayTest, ReadingPropertiesOpensItsOwnGroupOnlyWhenNoneIsOpen)
{
    TReportStaticText *text = AddText(QStringLiteral("Read"));
    // Only the XML is changed here; reading the properties then carries the colour over to the
    // control.
    SetElementAttribute(text->Element(), QStringLiteral("forecolor"), QStringLiteral("#00FF00"));
    // The last argument asks for a record. No group is open, so the reading opens and files one of
    // its own, called "Update Properties".
    ReadElementProperties(text, false, false, false, true);
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Update Properties"));

    SetElementAttribute(text->Element(), QStringLiteral("forecolor"), QStringLiteral("#0000FF"));
    Report->BeginUndoGroup(QStringLiteral("Outer"));
    // A group is open now, so the records go into it: one more group is filed, under the outer
    // message.
    ReadElementProperties(text, false, false, false, true);
    Report->EndUndoGroup();
    ASSERT_EQ(Report->UndoCount(), 2);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Outer"));
    EXPECT_TRUE(Report->UndoList().first().contains(QStringLiteral("newvalue=\"#0000FF\"")));
    // The old value of the second reading is the colour the first one had set, so one undo goes
    // back to green and no further.
    Report->Undo();
    EXPECT_EQ(GetElementProperty(text, 14), QStringLiteral("#00FF00"));
}

} // namespace
} // namespace qv::test
