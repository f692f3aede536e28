/*
 * Checks how the two dialog base classes lay out and drive their controls, using real widgets
 * built through CreateForm. Cases on TfrmQVDialogBase change geometry or delete a button, then
 * read positions and modal results; the fit of buttons and height shows up only after show(), so
 * changes to the panel come first. Cases on the pair editor go through TNameValueEditor, which
 * fills the tree, counts edit requests and turns the tree into strings that can be compared. Each
 * test owns its form, so no state passes between tests.
 */
#include "FormQVDialogBase.h"
#include "FormQVNameValueBase.h"

#include <QFrame>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

class TNameValueEditor : public TfrmQVNameValueBase
{
public:
    int Edits = 0;

    void btnEditClick() override { ++Edits; }

    void AddPairs(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Passing the tree as parent appends the item and hands it over to the tree. The index
            // under Qt::UserRole is a third value beside the two texts, so a move that rebuilt
            // only the texts would be noticed.
            auto *item = new QTreeWidgetItem(lvNameValuePairs,
                                             {QStringLiteral("name%1").arg(i), QStringLiteral("value%1").arg(i)});
            item->setData(0, Qt::UserRole, i);
        }
    }

    QStringList Names() const
    {
        // Each row becomes text=text#data: the first pair from AddPairs reads name0=value0#0.
        QStringList names;
        for (int i = 0; i < lvNameValuePairs->topLevelItemCount(); ++i)
            names << lvNameValuePairs->topLevelItem(i)->text(0) + QLatin1Char('=') +
                         lvNameValuePairs->topLevelItem(i)->text(1) + QLatin1Char('#') +
                         lvNameValuePairs->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return names;
    }

    QString Selected() const
    {
        const QList<QTreeWidgetItem *> selected = lvNameValuePairs->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text(0);
    }
};

} // namespace

TEST(DialogBaseTest, TheButtonsGoTenPixelsUnderThePanelAndTheHeightFollows)
{
    const std::unique_ptr<TfrmQVDialogBase> dialog = CreateForm<TfrmQVDialogBase>();
    auto *help = new TDazurBitBtn(QStringLiteral("&Help"), dialog.get());
    help->setGeometry(8, 128, 75, 25);
    auto *inPanel = new TDazurBitBtn(QStringLiteral("..."), dialog->pnlDialog);
    inPanel->move(4, 4);
    dialog->pnlDialog->resize(dialog->pnlDialog->width(), 200);

    dialog->show();
    // The panel starts at y 8 and is 200 high, so it ends at 208. Ten pixels below gives the
    // buttons' 218, and 218 + 25 for the button + 10 gives 253.
    EXPECT_EQ(dialog->height(), 253);
    for (TDazurBitBtn *button : {dialog->btnOK.data(), dialog->btnCancel.data(), help})
        EXPECT_EQ(button->y(), 218) << button->text().toStdString();
    // A button whose parent is the panel stays where it was put; the row is made of the dialog's
    // own buttons, among them one added later.
    EXPECT_EQ(inPanel->pos(), QPoint(4, 4));
    EXPECT_EQ(dialog->pnlDialog->geometry(), QRect(8, 8, 295, 200));
}

TEST(DialogBaseTest, AResizedDialogKeepsItsButtonsAtTheRightEdge)
{
    const std::unique_ptr<TfrmQVDialogBase> dialog = CreateForm<TfrmQVDialogBase>();
    dialog->SetClientSize(446, 86);
    EXPECT_EQ(dialog->size(), QSize(446, 86));
    // The designed client area is 310 by 160, so 446 by 86 is 136 wider and 74 lower. The panel
    // takes up both differences.
    EXPECT_EQ(dialog->pnlDialog->size(), QSize(295 + 136, 113 - 74));
    EXPECT_EQ(dialog->btnOK->x(), 286);
    EXPECT_EQ(dialog->btnCancel->x(), 364);
}

TEST(DialogBaseTest, ADialogWithoutOKIsNotFitted)
{
    const std::unique_ptr<TfrmQVDialogBase> dialog = CreateForm<TfrmQVDialogBase>();
    delete dialog->btnOK;
    dialog->show();
    // With the 113 pixel panel ending at 121, a fit would move Cancel to 131. It stays at its
    // designed 128, which shows that the fit was skipped.
    EXPECT_EQ(dialog->size(), QSize(310, 160));
    EXPECT_EQ(dialog->btnCancel->y(), 128);
}

TEST(DialogBaseTest, OKAndCancelCloseWithTheirResults)
{
    const std::unique_ptr<TfrmQVDialogBase> dialog = CreateForm<TfrmQVDialogBase>();
    for (const auto &[button, result] : {std::pair(dialog->btnOK.data(), 1), std::pair(dialog->btnCancel.data(), 2)}) {
        dialog->show();
        button->click();
        EXPECT_EQ(dialog->result(), result);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_TRUE(dialog->btnOK->isDefault());
}

TEST(NameValueBaseTest, TheButtonsFollowTheNumberOfPairs)
{
    const struct
    {
        int pairs;
        bool editable, movable;
        const char *selected;
    } cases[] = {
        {0, false, false, ""},
        {1, true, false, "name0"},
        {2, true, true, "name0"},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<TNameValueEditor> editor = CreateForm<TNameValueEditor>();
        // Pairs go in before show(), and isVisible() is true only once the window itself is shown.
        // Nothing here selects a row, yet name0 is expected to be selected afterwards.
        editor->AddPairs(c.pairs);
        editor->show();
        EXPECT_EQ(editor->btnEdit->isEnabled(), c.editable) << c.pairs;
        EXPECT_EQ(editor->btnDelete->isEnabled(), c.editable) << c.pairs;
        EXPECT_EQ(editor->btnUp->isVisible(), c.movable) << c.pairs;
        EXPECT_EQ(editor->btnDown->isVisible(), c.movable) << c.pairs;
        EXPECT_EQ(editor->Selected(), QString::fromLatin1(c.selected)) << c.pairs;
    }
}

TEST(NameValueBaseTest, UpAndDownMoveTheWholeSelectedPair)
{
    const std::unique_ptr<TNameValueEditor> editor = CreateForm<TNameValueEditor>();
    editor->AddPairs(3);
    editor->show();
    editor->lvNameValuePairs->setCurrentItem(editor->lvNameValuePairs->topLevelItem(1));

    editor->btnUp->click();
    EXPECT_EQ(editor->Names(), QStringList({"name1=value1#1", "name0=value0#0", "name2=value2#2"}));
    EXPECT_EQ(editor->Selected(), QStringLiteral("name1"));
    // The pair is already on top, so another Up changes nothing.
    editor->btnUp->click();
    EXPECT_EQ(editor->Names().first(), QStringLiteral("name1=value1#1"));

    // Two steps take name1 from the top to the bottom; the third finds it last and leaves the
    // order alone.
    editor->btnDown->click();
    editor->btnDown->click();
    editor->btnDown->click();
    EXPECT_EQ(editor->Names(), QStringList({"name0=value0#0", "name2=value2#2", "name1=value1#1"}));
    EXPECT_EQ(editor->Selected(), QStringLiteral("name1"));
}

TEST(NameValueBaseTest, EditAndDoubleClickReachTheDerivedEditor)
{
    const std::unique_ptr<TNameValueEditor> editor = CreateForm<TNameValueEditor>();
    editor->AddPairs(1);
    editor->show();
    editor->btnEdit->click();
    // Emitting the tree's signal stands for a real double click. Together with the button click it
    // makes two calls of the override.
    Q_EMIT editor->lvNameValuePairs->itemDoubleClicked(editor->lvNameValuePairs->topLevelItem(0), 0);
    EXPECT_EQ(editor->Edits, 2);
    EXPECT_FALSE(editor->btnUp->Glyph().isNull());
    EXPECT_TRUE(editor->btnOK->Glyph().isNull());
}
