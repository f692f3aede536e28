/*
 * Drives the colour combo box through its texts, rows and keys and through the colour dialog
 * behind its custom row. Each test gets a new combo and starts without the registry key in which
 * the combo keeps the dialog's custom colours. Modal dialogs are answered by a scoped responder,
 * so a test that installs none also shows that no dialog opens. A pick by the user is imitated by
 * emitting activated, because changing the row in code does not send that signal.
 */
#include "QvTestMain.h"
#include "u_ColorCombo.h"
#include "u_Registry.h"
#include "u_Settings.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class ColorComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is the parent and deletes the combo, so the pointer is not deleted here.
        m_combo = new TdxColorCombo(&m_window);
        m_window.resize(200, 60);
        // The combo names its own key, so it has to exist before the key can be removed. Colours
        // saved by an earlier test would otherwise turn up in the next one.
        TRegistry(HKEY_CURRENT_USER).DeleteKey(m_combo->RegRoot());
    }

    void Press(int key)
    {
        // The event goes straight to the combo, so it needs neither the focus nor a visible
        // window.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(m_combo, &event);
    }

    QWidget m_window;
    TdxColorCombo *m_combo = nullptr;
};

TEST_F(ColorComboTest, CreatedWithItsRows)
{
    EXPECT_EQ(m_combo->count(), int(TdxColorCombo::RowCount));
    EXPECT_EQ(m_combo->currentIndex(), int(TdxColorCombo::CustomRow));
    EXPECT_TRUE(m_combo->ForceHex());
    EXPECT_EQ(m_combo->width(), 111);
    EXPECT_EQ(m_combo->maxVisibleItems(), 10);
    EXPECT_EQ(m_combo->ExtraDropDownWidth(), 14);
    EXPECT_EQ(m_combo->RegRoot(), SettingsRegistryKey() + QStringLiteral("CustomColors\\"));
    EXPECT_EQ(m_combo->CustomColor(), clGray);
}

TEST_F(ColorComboTest, ColorTextsSelectTheirRows)
{
    struct TCase
    {
        const char *text;
        int row;
        const char *readBack;
    };
    // A colour that has a named row selects it however it was written; others go to the custom
    // row, 1. Short numbers are filled with zeros on the left, so "#FF" is blue. The unreadable
    // pair in "#12zz56" counts as 00, while a text with no readable digits selects row 0, which
    // reads back as empty.
    const TCase cases[] = {
        {"#FF0000", 14, "#FF0000"},
        {"ff0000", 14, "#FF0000"},
        {"red", 14, "#FF0000"},
        {"NAVY", 11, "#000080"},
        {"#123456", 1, "#123456"},
        {"#000000", 4, "#000000"},
        {"#FF", 5, "#0000FF"},
        {"0", 4, "#000000"},
        {"xyz", 0, ""},
        {"", 0, ""},
        {"#12zz56", 1, "#120056"},
        {"#zz", 0, ""},
    };
    for (const TCase &c : cases) {
        // Starts each case from the same row. After "xyz" the combo is at row 0, and the empty
        // text expects row 0 too, so without this a call that did nothing would pass.
        m_combo->setCurrentIndex(TdxColorCombo::CustomRow);
        m_combo->SetColorText(QString::fromUtf8(c.text));
        EXPECT_EQ(m_combo->currentIndex(), c.row) << c.text;
        EXPECT_EQ(m_combo->GetColorText(), QString::fromUtf8(c.readBack)) << c.text;
    }
    m_combo->SetColorText(QStringLiteral("#123456"));
    EXPECT_EQ(m_combo->CustomColor(), RGBColor(0x12, 0x34, 0x56));
    EXPECT_EQ(m_combo->SelectedColor(), RGBColor(0x12, 0x34, 0x56));
}

TEST_F(ColorComboTest, NamesWithoutForceHex)
{
    m_combo->SetForceHex(false);
    m_combo->SetColorText(QStringLiteral("#ff0000"));
    EXPECT_EQ(m_combo->GetColorText(), QStringLiteral("Red"));
    m_combo->SelectColor(RGBColor(1, 2, 3));
    EXPECT_EQ(m_combo->GetColorText(), QStringLiteral("#010203")) << "the custom row always reads as hexadecimal";
    // With no current row at all the text is empty, as it is for row 0.
    m_combo->setCurrentIndex(-1);
    EXPECT_EQ(m_combo->GetColorText(), QString());
}

TEST_F(ColorComboTest, PickingRows)
{
    // The separator selects "Custom..." without a dialog (the test's own
    // responder fails on any modal).
    m_combo->setCurrentIndex(TdxColorCombo::FirstNamedRow);
    Q_EMIT m_combo->activated(TdxColorCombo::SeparatorRow);
    EXPECT_EQ(m_combo->currentIndex(), int(TdxColorCombo::CustomRow));

    int picked = 0;
    QObject::connect(m_combo, &TdxColorCombo::ColorPicked, m_combo, [&] { ++picked; });
    // Emitting activated by hand does not move the combo, so the row is set first.
    m_combo->setCurrentIndex(14);
    Q_EMIT m_combo->activated(14);
    EXPECT_EQ(m_combo->CurrentColor(), clRed);
    EXPECT_EQ(picked, 1);
}

TEST_F(ColorComboTest, ArrowKeysStepOverTheSeparator)
{
    m_combo->setCurrentIndex(TdxColorCombo::CustomRow);
    Press(Qt::Key_Down);
    // From row 1 the key goes to row 3, past the separator at 2.
    EXPECT_EQ(m_combo->currentIndex(), int(TdxColorCombo::FirstNamedRow));
    EXPECT_EQ(m_combo->CurrentColor(), clAqua);
    Press(Qt::Key_Right);
    EXPECT_EQ(m_combo->currentIndex(), 4);

    int dialogs = 0;
    // Installed only now, so the two key presses above also show that moving between named rows
    // opens no dialog.
    TScopedResponder responder([&](const TModalRequest &) -> std::optional<int> {
        ++dialogs;
        return mrCancel;
    });
    m_combo->setCurrentIndex(TdxColorCombo::FirstNamedRow);
    Press(Qt::Key_Left);
    EXPECT_EQ(m_combo->currentIndex(), int(TdxColorCombo::CustomRow));
    EXPECT_EQ(dialogs, 1) << "reaching Custom... asks for the colour";
}

TEST_F(ColorComboTest, CustomDialogKeepsItsColoursInTheRegistry)
{
    {
        // The inner block closes the key before the combo uses it.
        TRegistry registry(HKEY_CURRENT_USER);
        ASSERT_TRUE(registry.OpenKey(m_combo->RegRoot(), true));
        // The values are in blue, green, red order, so 0000FF is red. Color2 is left out and comes
        // up as white, and Color17 lies beyond the sixteen colours and must be gone at the end.
        registry.WriteString(QStringLiteral("Color1"), QStringLiteral("ColorA=0000FF"));
        registry.WriteString(QStringLiteral("Color3"), QStringLiteral("ColorC=00FF00"));
        registry.WriteString(QStringLiteral("Color17"), QStringLiteral("left over"));
    }
    m_combo->SetColorText(QStringLiteral("Blue"));
    // Makes blue the colour picked last, which both dialogs below must start from.
    Q_EMIT m_combo->activated(m_combo->currentIndex());

    struct TCase
    {
        int answer;
        TColor customColor;
    };
    // Cancelling comes first and must leave the custom colour grey, although the dialog's current
    // colour was changed. Confirming then takes that colour over.
    for (const TCase c : {TCase{mrCancel, clGray}, TCase{mrOk, RGBColor(0x12, 0x34, 0x56)}}) {
        QList<QColor> offered;
        QColor start;
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            for (int i = 0; i < 3; ++i)
                offered << QColorDialog::customColor(i);
            auto &dialog = dynamic_cast<QColorDialog &>(*request.Dialog);
            start = dialog.currentColor();
            dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
            // The dialog's custom colours count from 0 and the registry names from 1, so this one
            // is saved as Color6, with its bytes turned round to EFCDAB.
            QColorDialog::setCustomColor(5, QColor(0xAB, 0xCD, 0xEF));
            return c.answer;
        });
        // Changing the row in code is not a pick, so the starting colour stays blue.
        m_combo->setCurrentIndex(TdxColorCombo::FirstNamedRow);
        Q_EMIT m_combo->activated(TdxColorCombo::CustomRow);
        EXPECT_EQ(offered, QList<QColor>({QColor(Qt::red), QColor(Qt::white), QColor(Qt::green)}));
        EXPECT_EQ(start, QColor(Qt::blue)) << "the dialog starts at the colour picked last";
        EXPECT_EQ(m_combo->CustomColor(), c.customColor);
    }
    EXPECT_EQ(m_combo->currentIndex(), int(TdxColorCombo::CustomRow));
    EXPECT_EQ(m_combo->GetColorText(), QStringLiteral("#123456"));

    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKeyReadOnly(m_combo->RegRoot()));
    QStringList expected;
    for (int n = 1; n <= 16; ++n)
        expected << QStringLiteral("Color%1").arg(n);
    EXPECT_EQ(registry.GetValueNames(), expected);
    EXPECT_EQ(registry.ReadString(QStringLiteral("Color1")), QStringLiteral("ColorA=0000FF"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Color2")), QStringLiteral("ColorB=FFFFFF"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Color6")), QStringLiteral("ColorF=EFCDAB"));
}

TEST_F(ColorComboTest, ClosedComboShowsTheSwatchOfItsRow)
{
    m_combo->SetColorText(QStringLiteral("Red"));
    m_window.show();
    const QImage picture = m_combo->grab().toImage();
    QStyleOptionComboBox option;
    option.initFrom(m_combo);
    // The style is asked where the edit field lies, so the test does not depend on the look of one
    // platform.
    const QRect field =
        m_combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_combo);
    const QPoint inside(field.left() + 8, field.center().y());
    // The grabbed picture is measured in device pixels, so the point is scaled by their ratio on
    // high-resolution screens.
    EXPECT_EQ(picture.pixelColor(inside * picture.devicePixelRatio()), QColor(Qt::red));
}

} // namespace
