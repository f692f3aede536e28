#include "FillFixture.h"

#include "FormElementPropertiesDialog.h"
#include "u_Modal.h"
#include "u_PropertyEditors.h"
#include "u_PropertySync.h"
#include "u_Registry.h"
#include "u_ReportWriter.h"
#include "u_Settings.h"
#include "u_ZQColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace qv;
using qv::test::FillFixture;

namespace {

class ElementDialog : public FillFixture
{
protected:
    void TearDown() override
    {
        SetModalResponder(nullptr);
        FillFixture::TearDown();
    }

    // Opens the dialog for the selection; `act` runs on it while it is
    // shown, and the dialog closes with OK when `ok`.
    bool Run(const std::function<void(TfrmElementPropertiesDialog &)> &act, bool ok = true, int page = -1)
    {
        SetModalResponder([&](const TModalRequest &request) -> std::optional<int> {
            auto *dialog = qobject_cast<TfrmElementPropertiesDialog *>(request.Dialog);
            if (!dialog) {
                Messages << request.Text;
                return mrOk;
            }
            act(*dialog);
            if (ok)
                dialog->btnOK->click();
            return dialog->result() == mrOk ? std::optional<int>(mrOk) : std::optional<int>(mrCancel);
        });
        return page < 0 ? EditSelectedElements() : EditSelectedElementsOnPage(page);
    }

    bool RunStyle(int index, int flag, const std::function<void(TfrmElementPropertiesDialog &)> &act)
    {
        SetModalResponder([&](const TModalRequest &request) -> std::optional<int> {
            auto *dialog = qobject_cast<TfrmElementPropertiesDialog *>(request.Dialog);
            if (!dialog) {
                Messages << request.Text;
                return mrOk;
            }
            act(*dialog);
            for (int attempt = 0; attempt < 3 && dialog->result() != mrOk; ++attempt) {
                dialog->btnOK->click();
                if (dialog->result() != mrOk && Retry)
                    Retry(*dialog);
                else
                    break;
            }
            return dialog->result() == mrOk ? std::optional<int>(mrOk) : std::optional<int>(mrCancel);
        });
        return EditReportStyle(index, flag);
    }

    void SelectAll(const std::vector<TReportComponent *> &elements)
    {
        Handle->DetachAll();
        for (TReportComponent *element : elements)
            Handle->Attach(element);
    }

    // The element as it is written to a report file.
    static QStringList Xml(TReportComponent *element)
    {
        QStringList lines;
        WriteElementXml(lines, element->Element(), 0, element, true);
        return lines;
    }
    static std::vector<QStringList> Xml(const std::vector<TReportComponent *> &elements)
    {
        std::vector<QStringList> written;
        for (TReportComponent *element : elements)
            written.push_back(Xml(element));
        return written;
    }

    static QString Value(TReportComponent *element, const char *name)
    {
        const TXMLAttribute *attribute = FindElementAttribute(QLatin1String(name), element->Element());
        return attribute ? attribute->Value : QStringLiteral("<none>");
    }
    static void SetValue(TReportComponent *element, const char *name, const QString &value)
    {
        TXMLAttribute *attribute = FindElementAttribute(QLatin1String(name), element->Element());
        ASSERT_NE(attribute, nullptr) << name;
        attribute->Value = value;
    }

    QStringList Messages;
    std::function<void(TfrmElementPropertiesDialog &)> Retry;
};

} // namespace

TEST_F(ElementDialog, EntryPointsWithoutSelectionOrStyleShowNothing)
{
    int shown = 0;
    SetModalResponder([&](const TModalRequest &) -> std::optional<int> {
        ++shown;
        return mrOk;
    });
    Handle->DetachAll();
    EXPECT_FALSE(EditSelectedElements());
    EXPECT_FALSE(EditSelectedElementsOnPage(1));
    EXPECT_FALSE(EditReportStyle(0, 1));
    EXPECT_EQ(shown, 0);
}

TEST_F(ElementDialog, ChangingOnlyTheSizeWritesOnlyTheSizeToEverySelectedElement)
{
    std::vector<TReportComponent *> texts;
    const char *fonts[] = {"Arial", "Courier New", "Times New Roman"};
    for (const char *font : fonts) {
        TReportComponent *text = Make<TReportTextField>();
        SetValue(text, "pdfFontName", QLatin1String(font));
        SetValue(text, "size", QStringLiteral("10"));
        SetValue(text, "forecolor", QStringLiteral("Red"));
        texts.push_back(text);
    }
    SelectAll(texts);
    const QStringList before = [&] {
        QStringList values;
        for (TReportComponent *text : texts)
            values << Value(text, "pdfFontName") << Value(text, "forecolor");
        return values;
    }();
    const std::vector<QStringList> writtenBefore = Xml(texts);
    const int groups = Report->UndoCount();
    ASSERT_TRUE(Run([](TfrmElementPropertiesDialog &dialog) {
        EXPECT_EQ(dialog.edFontName->currentText(), QStringLiteral("Arial"));
        EXPECT_EQ(dialog.FontColor->Color(), clRed);
        dialog.edFontSize->setCurrentText(QStringLiteral("14"));
    }));
    QStringList after;
    for (TReportComponent *text : texts) {
        EXPECT_EQ(Value(text, "size"), QStringLiteral("14"));
        after << Value(text, "pdfFontName") << Value(text, "forecolor");
    }
    EXPECT_EQ(after, before) << "untouched values are left as each element had them";
    ASSERT_EQ(Report->UndoCount(), groups + 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().front()), QStringLiteral("Update Properties"));

    const std::vector<QStringList> writtenAfter = Xml(texts);
    ASSERT_NE(writtenAfter, writtenBefore);

    Report->Undo();
    for (TReportComponent *text : texts)
        EXPECT_EQ(Value(text, "size"), QStringLiteral("10"));
    EXPECT_EQ(Xml(texts), writtenBefore) << "undo gives back the elements exactly as they were written";
    Report->Redo();
    for (TReportComponent *text : texts)
        EXPECT_EQ(Value(text, "size"), QStringLiteral("14"));
    EXPECT_EQ(Xml(texts), writtenAfter);
}

TEST_F(ElementDialog, OkWithoutChangesRecordsNothing)
{
    TReportComponent *text = Make<TReportTextField>();
    SetValue(text, "forecolor", QStringLiteral("Red"));
    Select(text);
    const int groups = Report->UndoCount();
    ASSERT_TRUE(Run([](TfrmElementPropertiesDialog &) {}));
    EXPECT_EQ(Report->UndoCount(), groups);
    EXPECT_EQ(Value(text, "forecolor"), QStringLiteral("Red"));
}

TEST_F(ElementDialog, ColoursReadByNameOrHexAndWriteRedFirst)
{
    struct Case
    {
        const char *stored;
        TColor shown;
    };
    const Case cases[] = {{"#FF0000", clRed}, {"Red", clRed}, {"#0000FF", clBlue}, {"", clNone}, {"#zz", clNone}};
    for (const Case &c : cases) {
        TReportComponent *text = Make<TReportStaticText>();
        SetValue(text, "forecolor", QLatin1String(c.stored));
        Select(text);
        Run([&](TfrmElementPropertiesDialog &dialog) { EXPECT_EQ(dialog.FontColor->Color(), c.shown) << c.stored; },
            false);
    }
    TReportComponent *text = Make<TReportStaticText>();
    SetValue(text, "backcolor", QStringLiteral("#00FF00"));
    SetValue(text, "forecolor", QStringLiteral("#000000"));
    Select(text);
    ASSERT_TRUE(Run([](TfrmElementPropertiesDialog &dialog) {
        dialog.FontColor->SetColor(clRed);
        dialog.BackgroundColor->SetColor(clNone);
    }));
    EXPECT_EQ(Value(text, "forecolor"), QStringLiteral("#FF0000"));
    EXPECT_EQ(Value(text, "backcolor"), QString());
}

TEST_F(ElementDialog, VisibilityFollowsTheFirstSelectedElement)
{
    struct Case
    {
        const char *name;
        std::function<TReportComponent *()> make;
        bool border, font, formatting, rectangle, background, colors;
        const char *colorsCaption;
    };
    const Case cases[] = {
        {"static text", [this] { return Make<TReportStaticText>(); }, true, true, true, false, true, true, "Border"},
        {"text field", [this] { return Make<TReportTextField>(); }, true, true, true, false, true, true, "Border"},
        {"rectangle", [this] { return Make<TReportRectangle>(); }, false, false, false, true, true, true, "Border"},
        {"line", [this] { return Make<TReportLine>(); }, false, false, false, false, false, true, "Line"},
        {"image", [this] { return Make<TReportImage>(); }, true, false, true, false, true, true, "Line"},
        {"chart", [this] { return Make<TReportGraph>(); }, true, false, false, false, false, true, "Line"},
    };
    for (const Case &c : cases) {
        Select(c.make());
        Run(
            [&](TfrmElementPropertiesDialog &d) {
                EXPECT_FALSE(d.IsPageShown(d.tsOther)) << c.name;
                EXPECT_EQ(d.IsPageShown(d.tsFont), c.font) << c.name;
                EXPECT_EQ(d.IsPageShown(d.tsFormatting), c.formatting) << c.name;
                EXPECT_EQ(!d.gbRectangleProperties->isHidden(), c.rectangle) << c.name;
                EXPECT_EQ(!d.gbBackground->isHidden(), c.background) << c.name;
                EXPECT_EQ(!d.gbColors->isHidden(), c.colors) << c.name;
                EXPECT_EQ(d.gbColors->title(), QLatin1String(c.colorsCaption)) << c.name;
                EXPECT_EQ(d.HelpTopic(), d.IsPageShown(d.tsBorder) ? 147 : 146) << c.name;
            },
            false);
    }
}

TEST_F(ElementDialog, StyleModeHidesPrintControlAndRelabels)
{
    AddStyle({QStringLiteral("name=Plain")});
    ASSERT_TRUE(RunStyle(0, 1, [](TfrmElementPropertiesDialog &d) {
        EXPECT_FALSE(d.IsPageShown(d.tsPrintControl));
        EXPECT_TRUE(d.IsPageShown(d.tsOther));
        EXPECT_TRUE(d.gbTextStyles->isHidden());
        EXPECT_TRUE(d.windowTitle().startsWith(QStringLiteral("Edit ")));
        EXPECT_EQ(d.edtStyle->text(), QStringLiteral("Plain"));
        EXPECT_TRUE(d.chkIsDefault->text().startsWith(QStringLiteral("This is the default style")));
    }));
}

TEST_F(ElementDialog, StyleNamesMustBeGivenAndUnique)
{
    AddStyle({QStringLiteral("name=Plain")});
    AddStyle({QStringLiteral("name=Heading")});
    const int groups = Report->UndoCount();
    Retry = [this](TfrmElementPropertiesDialog &d) {
        if (Messages.size() == 1)
            d.edtStyle->setText(QStringLiteral("Plain"));
        else
            d.edtStyle->setText(QStringLiteral("Title"));
    };
    ASSERT_TRUE(RunStyle(1, 1, [](TfrmElementPropertiesDialog &d) { d.edtStyle->setText(QStringLiteral("  ")); }));
    ASSERT_EQ(Messages.size(), 2) << Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Messages[0], QStringLiteral("You must choose a name before continuing."));
    EXPECT_EQ(Messages[1].toStdString(), "There is already a report style with the same name (Plain).");
    EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 1), QStringLiteral("name")), QStringLiteral("Title"));
    EXPECT_EQ(Report->UndoCount(), groups + 1);
}

TEST_F(ElementDialog, ANewDefaultStyleClearsTheOldOneAndUndoRestoresIt)
{
    AddStyle({QStringLiteral("name=Plain"), QStringLiteral("isDefault=true")});
    AddStyle({QStringLiteral("name=Heading")});
    for (int flag : {1, 0}) {
        SCOPED_TRACE(flag);
        OwnAttribute(Report->GetReportElement(rkStyle, 0), QStringLiteral("isDefault"))->Value = QStringLiteral("true");
        OwnAttribute(Report->GetReportElement(rkStyle, 1), QStringLiteral("isDefault"))->Value =
            QStringLiteral("false");
        ASSERT_TRUE(RunStyle(1, flag, [](TfrmElementPropertiesDialog &d) { d.chkIsDefault->setChecked(true); }));
        EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 0), QStringLiteral("isDefault")),
                  QStringLiteral("false"));
        EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 1), QStringLiteral("isDefault")),
                  QStringLiteral("true"));
        Report->Undo();
        EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 0), QStringLiteral("isDefault")),
                  QStringLiteral("true"));
    }
}

TEST_F(ElementDialog, BorderPreviewHitZones)
{
    Select(Make<TReportStaticText>());
    Run(
        [](TfrmElementPropertiesDialog &d) {
            d.lbLineStyle->setCurrentRow(3);
            const int m = d.BorderPreview->Inset();
            const int w = d.BorderPreview->width();
            const int h = d.BorderPreview->height();
            struct Case
            {
                int x, y;
                int side; // -1: none
            };
            const Case cases[] = {
                {m - 5, h / 2, psLeft},       {m + 5, h / 2, psLeft},       {m - 6, h / 2, -1},
                {w / 2, m - 5, psTop},        {w / 2, m + 5, psTop},        {w / 2, m - 6, -1},
                {w / 2, h - m - 1, psBottom}, {w / 2, h - m + 4, psBottom}, {w - m - 1, h / 2, psRight},
                {w - m + 5, h / 2, -1},       {w / 2, h / 2, -1},
            };
            for (const Case &c : cases) {
                d.btnNoneClick();
                d.CheckBorderMouseDown(QPoint(c.x, c.y));
                for (int side = 0; side < 4; ++side)
                    EXPECT_EQ(d.BorderPreview->BorderWidth(TPreviewSide(side)), side == c.side ? 3 : 0)
                        << c.x << "," << c.y << " side " << side;
            }
            // A second click with the same style and colour removes the side.
            d.btnNoneClick();
            d.CheckBorderMouseDown(QPoint(w / 2, m));
            EXPECT_TRUE(d.btnBorder[psTop]->isChecked());
            EXPECT_FALSE(d.btnNone->isChecked());
            d.CheckBorderMouseDown(QPoint(w / 2, m));
            EXPECT_EQ(d.BorderPreview->BorderWidth(psTop), 0);
            EXPECT_FALSE(d.btnBorder[psTop]->isChecked());
            EXPECT_TRUE(d.btnNone->isChecked());
            EXPECT_TRUE(d.btnOutline->isChecked());
        },
        false);
}

TEST_F(ElementDialog, PresetsByButtonAndMnemonic)
{
    Select(Make<TReportStaticText>());
    Run(
        [](TfrmElementPropertiesDialog &d) {
            d.pcProperties->setCurrentWidget(d.tsBorder);
            d.lbLineStyle->setCurrentRow(1);
            d.BorderLineColor->SetColor(clRed);
            const auto widths = [&] {
                int total = 0;
                for (int side = 0; side < 4; ++side)
                    total += d.BorderPreview->BorderWidth(TPreviewSide(side));
                return total;
            };
            d.btnOutline->click();
            EXPECT_EQ(widths(), 4);
            EXPECT_EQ(d.BorderPreview->BorderColor(psLeft), clRed);
            d.btnNone->click();
            EXPECT_EQ(widths(), 0);
            QTest::keyClick(&d, Qt::Key_U, Qt::AltModifier);
            EXPECT_EQ(widths(), 4);
            EXPECT_FALSE(d.btnNone->isChecked());
            // A new colour leaves the sides as they are.
            d.BorderLineColor->SetColor(clBlue);
            EXPECT_EQ(d.BorderPreview->BorderColor(psLeft), clRed);
            QTest::keyClick(&d, Qt::Key_N, Qt::AltModifier);
            EXPECT_EQ(widths(), 0);
            EXPECT_TRUE(d.btnNone->isChecked());
            // With "None" chosen a side button stays up.
            d.lbLineStyle->setCurrentRow(0);
            d.btnBorder[psRight]->click();
            EXPECT_FALSE(d.btnBorder[psRight]->isChecked());
            d.lbLineStyle->setCurrentRow(2);
            d.btnBorder[psRight]->click();
            EXPECT_TRUE(d.btnBorder[psRight]->isChecked());
            EXPECT_EQ(d.BorderPreview->BorderWidth(psRight), 2);
            EXPECT_EQ(d.edMargin[psRight]->Value(), 2) << "the margin follows the padding";
        },
        false);
}

TEST_F(ElementDialog, InputRules)
{
    AddStyle({QStringLiteral("name=Plain")});
    RunStyle(0, 1, [](TfrmElementPropertiesDialog &d) {
        d.edtStyle->clear();
        d.edtStyle->setFocus();
        QTest::keyClicks(d.edtStyle, QStringLiteral("a_b"));
        EXPECT_EQ(d.edtStyle->text(), QStringLiteral("ab"));
        struct Case
        {
            const char *text;
            const char *left;
        };
        const Case cases[] = {{"a_b", "a_b"}, {"a-b_c", "abc"}, {"x y", "xy"}};
        for (const Case &c : cases) {
            d.edtStyle->setText(QLatin1String(c.text));
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(d.edtStyle, &out);
            EXPECT_EQ(d.edtStyle->text(), QLatin1String(c.left)) << c.text;
        }
        d.edtStyle->setText(QStringLiteral("Plain"));
        d.edFontSize->setCurrentText(QStringLiteral("10"));
        d.edFontSize->lineEdit()->selectAll();
        d.edFontSize->lineEdit()->insert(QStringLiteral("12a"));
        EXPECT_EQ(d.edFontSize->currentText(), QStringLiteral("10"));
    });
}

TEST_F(ElementDialog, PageAndLineSettingsAreKeptBetweenOpenings)
{
    TRegistry registry(HKEY_CURRENT_USER);
    registry.DeleteKey(SettingsRegistryKey() + QStringLiteral("ElementsEditor"));
    Select(Make<TReportStaticText>());
    struct Case
    {
        const char *page;
        int code;
    };
    const Case cases[] = {{"tsBorder", 0}, {"tsFont", 1}, {"tsPrintControl", 2}, {"tsColors", 3}, {"tsFormatting", 4}};
    for (const Case &c : cases) {
        Run(
            [&](TfrmElementPropertiesDialog &d) {
                d.pcProperties->setCurrentWidget(d.findChild<QWidget *>(QLatin1String(c.page)));
                d.BorderLineColor->SetColor(clRed);
                d.lbLineStyle->setCurrentRow(4);
            },
            false);
        ASSERT_TRUE(registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("ElementsEditor")));
        EXPECT_EQ(registry.ReadInteger(QStringLiteral("TabPosition")), c.code) << c.page;
        registry.CloseKey();
        Run(
            [&](TfrmElementPropertiesDialog &d) {
                EXPECT_EQ(d.pcProperties->currentWidget()->objectName(), QLatin1String(c.page));
                EXPECT_EQ(d.BorderLineColor->Color(), clRed);
                EXPECT_EQ(d.lbLineStyle->currentRow(), 4);
            },
            false);
    }
    // Opened at a page, the stored page stays.
    Run([](TfrmElementPropertiesDialog &d) { EXPECT_EQ(d.pcProperties->currentWidget(), d.tsFont); }, false, 1);
    ASSERT_TRUE(registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("ElementsEditor")));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("TabPosition")), 4);
}

TEST_F(ElementDialog, RenamingAStyleMovesItsElementsAndOneUndoRestoresTheOldName)
{
    AddStyle({QStringLiteral("name=Plain")});
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#FF0000")});
    // The elements sit in a band of the report's own, where renames look.
    TReportBand *detail = Report->GetStandardBand(sbDetail);
    TReportComponent *heading = CreateReportElement<TReportStaticText>(Report.get(), detail);
    FindElementByName(QStringLiteral("text"), heading->Element())->Text = QStringLiteral("Heading text");
    ReadElementProperties(heading, false, false, true, false);
    heading->SetStyleName(QStringLiteral("Heading"));
    TReportComponent *plain = CreateReportElement<TReportStaticText>(Report.get(), detail);
    plain->SetStyleName(QStringLiteral("Plain"));
    QComboBox combo;
    combo.addItems({QStringLiteral("Plain"), QStringLiteral("Heading")});
    SharedRegistry().ReportFontCombo = &combo;
    const int groups = Report->UndoCount();

    ASSERT_TRUE(RunStyle(1, 1, [](TfrmElementPropertiesDialog &d) { d.edtStyle->setText(QStringLiteral("Title")); }));
    EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 1), QStringLiteral("name")), QStringLiteral("Title"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Title"));
    EXPECT_EQ(heading->GetStyleName(), QStringLiteral("Title"));
    EXPECT_EQ(Value(heading, "style"), QStringLiteral("Title"));
    EXPECT_EQ(GetElementProperty(heading, 14), QStringLiteral("#FF0000"));
    EXPECT_EQ(plain->GetStyleName(), QStringLiteral("Plain"));
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), heading->Element())->Text, QStringLiteral("Heading text"))
        << "a style rename touches style references only";
    ASSERT_EQ(Report->UndoCount(), groups + 1);

    Report->Undo();
    EXPECT_EQ(OwnAttributeValue(Report->GetReportElement(rkStyle, 1), QStringLiteral("name")),
              QStringLiteral("Heading"));
    EXPECT_EQ(heading->GetStyleName(), QStringLiteral("Heading"));
    EXPECT_EQ(Value(heading, "style"), QStringLiteral("Heading"));
    EXPECT_EQ(GetElementProperty(heading, 14), QStringLiteral("#FF0000"));
    Report->Redo();
    EXPECT_EQ(heading->GetStyleName(), QStringLiteral("Title"));
    EXPECT_EQ(Value(heading, "style"), QStringLiteral("Title"));
    SharedRegistry().ReportFontCombo = nullptr;
}

TEST_F(ElementDialog, ChoosingATextStyleShowsItsValuesAndOkGivesTheElementThatStyle)
{
    AddStyle({QStringLiteral("name=Plain")});
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#FF0000"), QStringLiteral("fontSize=20")});
    TReportComponent *text = Make<TReportStaticText>();
    SetValue(text, "size", QStringLiteral("10"));
    Select(text);
    const QString colourBefore = GetElementProperty(text, 14);
    const int groups = Report->UndoCount();

    ASSERT_TRUE(Run([](TfrmElementPropertiesDialog &d) {
        EXPECT_EQ(d.cbTextStyle->currentText(), QString());
        EXPECT_EQ(d.edFontSize->currentText(), QStringLiteral("10"));
        d.show();
        d.cbTextStyle->setCurrentText(QStringLiteral("Heading"));
        EXPECT_EQ(d.edFontSize->currentText(), QStringLiteral("20"));
        EXPECT_EQ(d.FontColor->Color(), clRed);
    }));
    EXPECT_EQ(text->GetStyleName(), QStringLiteral("Heading"));
    EXPECT_EQ(Value(text, "style"), QStringLiteral("Heading"));
    ASSERT_EQ(Report->UndoCount(), groups + 1) << "the style and the values it brought are one step";

    Report->Undo();
    EXPECT_EQ(text->GetStyleName(), QString());
    EXPECT_EQ(Value(text, "style"), QString());
    EXPECT_EQ(Value(text, "size"), QStringLiteral("10")) << "the style's values go back with it";
    EXPECT_EQ(GetElementProperty(text, 14), colourBefore);

    // Opened again, the dialog shows the element's style.
    Report->Redo();
    ASSERT_TRUE(Run(
        [](TfrmElementPropertiesDialog &d) { EXPECT_EQ(d.cbTextStyle->currentText(), QStringLiteral("Heading")); }));
    EXPECT_EQ(Report->UndoCount(), groups + 1);
}
