// Renaming a parameter, field, calculation, group or style rewrites every
// whole reference to it in the report, and undo brings the references back.

#include "ReportTestSupport.h"
#include "u_PropertySync.h"
#include "u_ReportGroup.h"
#include "u_ReportItemUtils.h"
#include "u_UndoJournal.h"

namespace qv::test {
namespace {

// Drives RenameReportItemReferences on small reports built in memory and checks which mentions of
// a name change and which stay. Each test puts the old name into expressions, texts, queries or
// attributes, calls the rename, then compares the XML and, for components, the properties read
// from it. The rename is handed only names and a kind, so the item's own name attribute is set
// separately wherever a test needs it. The derived fixture wraps the same call in an undo group,
// so that Undo and Redo have to repeat the rewriting from what was recorded.
class ReportRename : public ReportFixture
{
protected:
    // The band is looked up in Report, so the base fixture has to be set up first. AddField and
    // AddText place their components on this band.
    void SetUp() override
    {
        ReportFixture::SetUp();
        Detail = Report->GetStandardBand(sbDetail);
    }

    // AddReportElement returns the index that GetReportElement then resolves. The element stays in
    // the report's list; a test that wants it gone early removes it through DeleteReportElement.
    // The name passes through QLatin1String, so it has to be Latin-1.
    TXMLElement *AddItem(int kind, const char *name)
    {
        TXMLElement *item = Report->GetReportElement(kind, Report->AddReportElement(kind));
        SetElementAttribute(item, QStringLiteral("name"), QLatin1String(name));
        return item;
    }

    // A text field showing the expression; a static text showing the text.
    TReportComponent *AddField(const QString &expression)
    {
        auto *field = CreateReportElement<TReportTextField>(Report.get(), Detail);
        // The expression goes into the XML first and is then read into the component, so that both
        // copies start out equal. The tests compare the two separately: the XML child through
        // Text, the component through property 7.
        FindElementByName(QStringLiteral("textFieldExpression"), field->Element())->Text = expression;
        ReadElementProperties(field, false, false, true, false);
        return field;
    }
    TReportComponent *AddText(const QString &text)
    {
        auto *label = CreateReportElement<TReportStaticText>(Report.get(), Detail);
        // A static text keeps its words in another child than a text field does, yet both show
        // them as property 7, which lets the tests check the two kinds alike.
        FindElementByName(QStringLiteral("text"), label->Element())->Text = text;
        ReadElementProperties(label, false, false, true, false);
        return label;
    }

    static QString Text(TXMLElement *element, const char *child)
    {
        const TXMLElement *found = FindElementByName(QLatin1String(child), element);
        return found ? found->Text : QStringLiteral("<none>");
    }

    // Borrowed from Report and set anew by SetUp for each test.
    TReportBand *Detail = nullptr;
};

// Each row puts one string into a text field, a static text, a query and a variable's expression,
// and expects the same result in all four. In the first row query.Amount*2 becomes query.Total*2,
// while query.AmountDue stays because its name is longer, and $F{Amount} stays because the row
// doesn't ask for the report-design forms.
TEST_F(ReportRename, ReferencesOfEveryKindAreRewrittenWhole)
{
    const struct
    {
        const char *Name;
        int Kind;
        // Chooses which spelling counts as a reference. False matches query., param. and calc.
        // names; true matches $F{}, $P{} and $V{} instead. The replacement takes the prefixed form
        // either way, so $F{Amount} turns into query.Total. A group has no prefix: its bare word
        // changes, but the Amount in query.Amount does not.
        bool DesignForms;
        const char16_t *Before;
        const char16_t *After;
    } cases[] = {
        {"field", rkField, false, u"query.Amount*2 + query.AmountDue + $F{Amount}",
         u"query.Total*2 + query.AmountDue + $F{Amount}"},
        {"field, report-design forms", rkField, true, u"query.Amount*2 + $F{Amount} + $F{AmountDue}",
         u"query.Amount*2 + query.Total + $F{AmountDue}"},
        {"parameter", rkParameter, false, u"param.Amount + $P{Amount}", u"param.Total + $P{Amount}"},
        {"parameter, report-design forms", rkParameter, true, u"param.Amount + $P{Amount}",
         u"param.Amount + param.Total"},
        {"variable", rkVariable, false, u"calc.Amount + calc.Amounts + $V{Amount}",
         u"calc.Total + calc.Amounts + $V{Amount}"},
        {"variable, report-design forms", rkVariable, true, u"calc.Amount + $V{Amount}", u"calc.Amount + calc.Total"},
        {"group", rkGroup, false, u"Amount by query.Amount", u"Total by query.Amount"},
        {"no references", rkQueryString, false, u"query.Amount", u"query.Amount"},
    };
    // Every pass adds its own items and removes them at the end, so no text from one row is left
    // for the next rename to find.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString before = QString::fromUtf16(c.Before);
        TReportComponent *field = AddField(before);
        TReportComponent *label = AddText(before);
        TXMLElement *query = Report->GetReportElement(rkQueryString, Report->AddReportElement(rkQueryString));
        query->Text = before;
        TXMLElement *variable = AddItem(rkVariable, "Other");
        FindElementByName(QStringLiteral("variableExpression"), variable)->Text = before;
        // Holds the old name in every row, though only the group row may change it: a field,
        // parameter or variable that happens to share a group's name must leave this attribute
        // alone.
        SetElementAttribute(FindElementByName(QStringLiteral("reportElement"), field->Element()),
                            QStringLiteral("printWhenGroupChanges"), QStringLiteral("Amount"));

        // No item called Amount is ever added here, so the rewriting rests on the kind and the two
        // names alone. The null arguments are the list of styled elements and the style, which
        // matter to style renames.
        RenameReportItemReferences(Report.get(), c.Kind, QStringLiteral("Amount"), c.DesignForms, nullptr, nullptr,
                                   QStringLiteral("Total"));

        const QString after = QString::fromUtf16(c.After);
        EXPECT_EQ(Text(field->Element(), "textFieldExpression"), after);
        EXPECT_EQ(GetElementProperty(field, 7), after);
        EXPECT_EQ(GetElementProperty(label, 7), after);
        EXPECT_EQ(query->Text, after);
        EXPECT_EQ(Text(variable, "variableExpression"), after);
        // Attributes that name groups hold the group's plain name.
        EXPECT_EQ(XmlValue(field, "printWhenGroupChanges"),
                  c.Kind == rkGroup ? QStringLiteral("Total") : QStringLiteral("Amount"));
        delete field;
        delete label;
        Report->DeleteReportElement(rkVariable, Report->IndexOfReportElement(rkVariable, variable));
        // Index 0 is the query added in this pass as long as the report holds no other query
        // element.
        Report->DeleteReportElement(rkQueryString, 0);
    }
}

// Region becomes Area where it stands for the group: in resetGroup and as a word of the title. The
// value Group of resetType, the longer name Regional and the field reference query.Region stay,
// even in the renamed group's own expression.
TEST_F(ReportRename, AGroupRenameReachesGroupAttributesNotLongerNames)
{
    TReportGroup *region = Report->GetGroup(Report->AddGroup());
    region->SetName(QStringLiteral("Region"));
    region->SetGroupExpression(QStringLiteral("query.Region"));
    TXMLElement *sum = AddItem(rkVariable, "Sum");
    SetElementAttribute(sum, QStringLiteral("resetType"), QStringLiteral("Group"));
    SetElementAttribute(sum, QStringLiteral("resetGroup"), QStringLiteral("Region"));
    TXMLElement *count = AddItem(rkVariable, "Count");
    SetElementAttribute(count, QStringLiteral("incrementGroup"), QStringLiteral("Regional"));
    TReportComponent *title = AddText(QStringLiteral("Sales by Region"));
    TReportComponent *code = AddField(QStringLiteral("query.RegionCode + query.Region"));

    RenameReportItemReferences(Report.get(), rkGroup, QStringLiteral("Region"), false, nullptr, nullptr,
                               QStringLiteral("Area"));

    EXPECT_EQ(FindElementAttribute(QStringLiteral("resetGroup"), sum)->Value, QStringLiteral("Area"));
    EXPECT_EQ(FindElementAttribute(QStringLiteral("resetType"), sum)->Value, QStringLiteral("Group"));
    EXPECT_EQ(FindElementAttribute(QStringLiteral("incrementGroup"), count)->Value, QStringLiteral("Regional"));
    EXPECT_EQ(GetElementProperty(title, 7), QStringLiteral("Sales by Area"));
    EXPECT_EQ(GetElementProperty(code, 7), QStringLiteral("query.RegionCode + query.Region"));
    EXPECT_EQ(region->GetGroupExpression(), QStringLiteral("query.Region"));
}

// Style names are followed only through the style an element names. B must not touch BB, nor the
// letter B in a text or an expression, although a group's name would be replaced in those places.
TEST_F(ReportRename, AStyleRenameMovesItsElementsToTheNewName)
{
    TXMLElement *bold = AddStyle({QStringLiteral("name=B"), QStringLiteral("forecolor=#FF0000")});
    AddStyle({QStringLiteral("name=BB"), QStringLiteral("forecolor=#00FF00")});
    TReportComponent *styled = AddText(QStringLiteral("x"));
    styled->SetStyleName(QStringLiteral("B"));
    TReportComponent *other = AddText(QStringLiteral("y"));
    other->SetStyleName(QStringLiteral("BB"));
    // A style's name is no reference where it stands as a word of a text.
    TReportComponent *words = AddText(QStringLiteral("B and BB"));
    TReportComponent *expression = AddField(QStringLiteral("B + 1"));

    // The style already bears its new name when the references are rewritten, the same order
    // RenameRecorded uses. The style element is passed along with the names.
    SetElementAttribute(bold, QStringLiteral("name"), QStringLiteral("Bold"));
    RenameReportItemReferences(Report.get(), rkStyle, QStringLiteral("B"), false, nullptr, bold,
                               QStringLiteral("Bold"));

    EXPECT_EQ(styled->GetStyleName(), QStringLiteral("Bold"));
    EXPECT_EQ(XmlValue(styled, "style"), QStringLiteral("Bold"));
    // Property 14 is the text colour. It still comes out as the style's #FF0000, so the element
    // finds its style under the new name.
    EXPECT_EQ(GetElementProperty(styled, 14), QStringLiteral("#FF0000"));
    EXPECT_EQ(other->GetStyleName(), QStringLiteral("BB"));
    EXPECT_EQ(XmlValue(other, "style"), QStringLiteral("BB"));
    EXPECT_EQ(Text(words->Element(), "text"), QStringLiteral("B and BB"));
    EXPECT_EQ(GetElementProperty(words, 7), QStringLiteral("B and BB"));
    EXPECT_EQ(Text(expression->Element(), "textFieldExpression"), QStringLiteral("B + 1"));
}

// Elements that name no style take the default one, so renaming the default has to report them
// too. Plain therefore yields x, which has no style, and y, which names it; Other is no default
// and yields only z.
TEST_F(ReportRename, RenamingTheDefaultStyleCollectsElementsWithoutStyle)
{
    TXMLElement *plainStyle = AddStyle({QStringLiteral("name=Plain"), QStringLiteral("isDefault=true")});
    TXMLElement *otherStyle = AddStyle({QStringLiteral("name=Other")});
    TReportComponent *withoutStyle = AddText(QStringLiteral("x"));
    TReportComponent *plain = AddText(QStringLiteral("y"));
    plain->SetStyleName(QStringLiteral("Plain"));
    TReportComponent *other = AddText(QStringLiteral("z"));
    other->SetStyleName(QStringLiteral("Other"));
    ASSERT_EQ(XmlValue(withoutStyle, "style"), QString());

    // Renames the style's references to the old name plus "2" and lists the collected elements as
    // text:style. The style name in the list is the one held before the rename: y is reported as
    // y:Plain although its XML then says Plain2.
    const auto collected = [this](const TXMLElement *style, const char *oldName) {
        std::vector<TStyledElement> elements;
        RenameReportItemReferences(Report.get(), rkStyle, QLatin1String(oldName), false, &elements, style,
                                   QLatin1String(oldName) + QStringLiteral("2"));
        QStringList names;
        for (const TStyledElement &element : elements)
            names << GetElementProperty(element.Element, 7) + QLatin1Char(':') + element.StyleName;
        return names;
    };
    EXPECT_EQ(collected(plainStyle, "Plain"), (QStringList{QStringLiteral("x:"), QStringLiteral("y:Plain")}));
    EXPECT_EQ(XmlValue(plain, "style"), QStringLiteral("Plain2"));
    EXPECT_EQ(collected(otherStyle, "Other"), QStringList{QStringLiteral("z:Other")});
}

// An item renamed through its object record, as the item dialogs record it.
class ReportRenameUndo : public ReportRename
{
protected:
    // The record with both names is written first, then the name and its references change. The
    // references are rewritten while undo is suspended, so the name's record alone must suffice to
    // restore them. ASSERT_TRUE returns from the function it stands in, so the helper has to stay
    // void.
    void RenameRecorded(int kind, TXMLElement *item, const QString &oldName, const QString &newName)
    {
        Report->BeginUndoGroup(QStringLiteral("Modify Data Field"));
        ASSERT_TRUE(WriteModifyRecord(Report.get(), kind, Report->IndexOfReportElement(kind, item),
                                      QStringLiteral("name"), oldName, newName, false, true, true));
        SetElementAttribute(item, QStringLiteral("name"), newName);
        Report->SuspendUndo(true);
        // The style element is passed only for a style rename; the other kinds are found by name
        // alone.
        RenameReportItemReferences(Report.get(), kind, oldName, false, nullptr, kind == rkStyle ? item : nullptr,
                                   newName);
        Report->SuspendUndo(false);
        Report->EndUndoGroup();
    }
};

// The old name stands in a variable, a text field, a static text and a query, so Undo has to reach
// all four from one step. query.AmountDue must come through both directions unchanged.
TEST_F(ReportRenameUndo, UndoingAFieldRenameRestoresEveryReference)
{
    TXMLElement *amount = AddItem(rkField, "Amount");
    TXMLElement *sum = AddItem(rkVariable, "Sum");
    FindElementByName(QStringLiteral("variableExpression"), sum)->Text = QStringLiteral("query.Amount");
    TReportComponent *field = AddField(QStringLiteral("query.Amount*2 + query.AmountDue"));
    TReportComponent *label = AddText(QStringLiteral("query.Amount"));
    TXMLElement *query = Report->GetReportElement(rkQueryString, Report->AddReportElement(rkQueryString));
    query->Text = QStringLiteral("select query.Amount");

    RenameRecorded(rkField, amount, QStringLiteral("Amount"), QStringLiteral("Total"));
    // The whole rename counts as a single step, so one Undo call is enough to take back the name
    // and its references.
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(GetElementProperty(field, 7), QStringLiteral("query.Total*2 + query.AmountDue"));

    Report->Undo();
    EXPECT_EQ(FindElementAttribute(QStringLiteral("name"), amount)->Value, QStringLiteral("Amount"));
    EXPECT_EQ(Text(field->Element(), "textFieldExpression"), QStringLiteral("query.Amount*2 + query.AmountDue"));
    EXPECT_EQ(GetElementProperty(field, 7), QStringLiteral("query.Amount*2 + query.AmountDue"));
    EXPECT_EQ(GetElementProperty(label, 7), QStringLiteral("query.Amount"));
    EXPECT_EQ(Text(sum, "variableExpression"), QStringLiteral("query.Amount"));
    EXPECT_EQ(query->Text, QStringLiteral("select query.Amount"));

    // Redo has to rewrite the references again, since the preceding Undo put the old name back
    // into every one of them.
    Report->Redo();
    EXPECT_EQ(GetElementProperty(field, 7), QStringLiteral("query.Total*2 + query.AmountDue"));
    EXPECT_EQ(GetElementProperty(label, 7), QStringLiteral("query.Total"));
    EXPECT_EQ(Text(sum, "variableExpression"), QStringLiteral("query.Total"));
    EXPECT_EQ(query->Text, QStringLiteral("select query.Total"));
}

TEST_F(ReportRenameUndo, UndoingAStyleRenameGivesTheElementsTheirStyleBack)
{
    TXMLElement *red = AddStyle({QStringLiteral("name=Red"), QStringLiteral("forecolor=#FF0000")});
    TReportComponent *styled = AddText(QStringLiteral("x"));
    styled->SetStyleName(QStringLiteral("Red"));

    RenameRecorded(rkStyle, red, QStringLiteral("Red"), QStringLiteral("Warning"));
    ASSERT_EQ(styled->GetStyleName(), QStringLiteral("Warning"));

    Report->Undo();
    EXPECT_EQ(FindElementAttribute(QStringLiteral("name"), red)->Value, QStringLiteral("Red"));
    EXPECT_EQ(styled->GetStyleName(), QStringLiteral("Red"));
    EXPECT_EQ(XmlValue(styled, "style"), QStringLiteral("Red"));
    // The colour is checked besides the name: it shows that the restored reference leads to the
    // style's values again.
    EXPECT_EQ(GetElementProperty(styled, 14), QStringLiteral("#FF0000"));
    Report->Redo();
    EXPECT_EQ(styled->GetStyleName(), QStringLiteral("Warning"));
    EXPECT_EQ(XmlValue(styled, "style"), QStringLiteral("Warning"));
}

// The element names no style, so its colour can change only through the default: #FF0000 from Red,
// #00FF00 once Green holds the flag, and #FF0000 again after the last Undo.
TEST_F(ReportRenameUndo, MovingTheDefaultToAnotherStyleReachesElementsWithoutStyle)
{
    TXMLElement *red =
        AddStyle({QStringLiteral("name=Red"), QStringLiteral("forecolor=#FF0000"), QStringLiteral("isDefault=true")});
    TXMLElement *green = AddStyle({QStringLiteral("name=Green"), QStringLiteral("forecolor=#00FF00")});
    TReportComponent *plain = AddText(QStringLiteral("x"));
    ASSERT_EQ(GetElementProperty(plain, 14), QStringLiteral("#FF0000"));

    // As the style dialog records it: the new default first, then the old one
    // loses the flag.
    Report->BeginUndoGroup(QStringLiteral("Modify Report Style"));
    // The styles are addressed by index in the order they were added: 1 is Green, 0 is Red. These
    // calls only record the change; the attributes themselves are left as they are until Redo
    // applies the records.
    WriteModifyRecord(Report.get(), rkStyle, 1, QStringLiteral("isDefault"), QStringLiteral("false"),
                      QStringLiteral("true"), false, true, true);
    WriteModifyRecord(Report.get(), rkStyle, 0, QStringLiteral("isDefault"), QStringLiteral("true"),
                      QStringLiteral("false"), false, true, true);
    Report->EndUndoGroup();
    Report->Undo(); // nothing changed yet: both records set what is there
    Report->Redo();
    EXPECT_EQ(FindElementAttribute(QStringLiteral("isDefault"), red)->Value, QStringLiteral("false"));
    EXPECT_EQ(FindElementAttribute(QStringLiteral("isDefault"), green)->Value, QStringLiteral("true"));
    EXPECT_EQ(GetElementProperty(plain, 14), QStringLiteral("#00FF00"));
    Report->Undo();
    EXPECT_EQ(GetElementProperty(plain, 14), QStringLiteral("#FF0000"));
}

} // namespace
} // namespace qv::test
