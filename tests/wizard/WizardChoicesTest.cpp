// The choice lists of layouts, styles and themes over files written into the
// program folder's "Wizards" folder by each test.

#include "QvTestMain.h"
#include "u_FileUtils.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_ReportHelpers.h"
#include "u_SharedRegistry.h"
#include "u_WizardChoices.h"
#include "u_WizardScriptHost.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJSEngine>
#include <QLabel>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The shared ground of these tests: a panel that carries the radio buttons and a label that
// carries the preview. A test writes XML files into a choice folder, builds the list from them
// with SetupChoiceList, and reads the result back from the panel with Captions and Checked.
class ChoiceLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders lie on disk and outlive a test, so what an earlier one left would turn up in
        // the next list. Write makes a folder again when it needs it; a test that writes nothing
        // therefore meets a missing folder.
        for (TChoiceKind kind : {ckLayout, ckStyle, ckTheme})
            QDir(ChoiceFolder(kind)).removeRecursively();
        Panel.resize(300, 200);
        // The names by which the scripts further down address these two controls once they are
        // published.
        Panel.setObjectName(QStringLiteral("gbLayouts"));
        Picture.setObjectName(QStringLiteral("imgPreview"));
    }
    void TearDown() override
    {
        // The registry outlives the test, while the report it was pointed at is a local of the
        // test body and gone by now. Clearing here also covers a test that an ASSERT ended early.
        SharedRegistry().OnGetActiveReport = nullptr;
        SharedRegistry().WizardRerunReport = nullptr;
    }

    static void Write(TChoiceKind kind, const QString &file, const QString &text)
    {
        QDir().mkpath(ChoiceFolder(kind));
        WriteFileBytes(ChoiceFolder(kind) + QLatin1Char('/') + file, text.toUtf8());
    }
    static QString Root(TChoiceKind kind, const QString &attributes)
    {
        // The attributes go in as they stand, so the caller supplies the quotes around the values.
        return QStringLiteral("<%1 %2/>").arg(ChoiceRootName(kind), attributes);
    }
    // The width is the mark by which a test tells which picture is shown. A failed ASSERT leaves
    // only this helper, not the test that called it.
    static void SavePicture(const QString &path, int width)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(width, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path));
    }

    QStringList Captions() const
    {
        QStringList captions;
        for (const TSpecialRadio *choice : ChoiceList(&Panel))
            captions << choice->text();
        return captions;
    }
    QString Checked() const
    {
        const TSpecialRadio *choice = CheckedChoice(&Panel);
        // An unreadable file gives a choice with an empty caption, so "no choice checked" needs a
        // text of its own.
        return choice ? choice->text() : QStringLiteral("<none>");
    }

    TDataPanel Panel;
    QLabel Picture;
};

TEST_F(ChoiceLists, SortByCaptionAndCheckTheLastDefault)
{
    // Two files share caption and default flag, so only the file name tells them apart. The
    // upper-case extension of the second must be accepted too.
    Write(ckLayout, QStringLiteral("b.xml"),
          Root(ckLayout, QStringLiteral("displayName=\"Tabular\" isDefault=\"true\"")));
    Write(ckLayout, QStringLiteral("a.XML"),
          Root(ckLayout, QStringLiteral("displayName=\"Tabular\" isDefault=\"true\"")));
    Write(ckLayout, QStringLiteral("c.xml"), Root(ckLayout, QStringLiteral("displayName=\"Outline\"")));
    Write(ckLayout, QStringLiteral("broken.xml"), QStringLiteral("<QVReportLayout displayName="));
    // A well-formed file whose root belongs to another kind: the root element decides, not the
    // folder. The text file below is the reverse case, a proper layout root under the wrong
    // extension.
    Write(ckLayout, QStringLiteral("style.xml"), Root(ckStyle, QStringLiteral("displayName=\"Not a layout\"")));
    Write(ckLayout, QStringLiteral("notes.txt"), Root(ckLayout, QStringLiteral("displayName=\"Text\"")));

    SetupChoiceList(&Panel, false, ckLayout, &Picture);

    // The unreadable file is an unnamed choice; the style and the text file
    // are left out.
    EXPECT_EQ(Captions(), (QStringList{QString(), QStringLiteral("Outline"), QStringLiteral("Tabular"),
                                       QStringLiteral("Tabular")}));
    // Sorted, the indexes are 0 unnamed, 1 Outline, 2 and 3 Tabular. Of the equal captions a.XML
    // comes before b.xml, although b.xml was written first.
    const QList<TSpecialRadio *> choices = ChoiceList(&Panel);
    EXPECT_TRUE(choices[2]->FileName.endsWith(QLatin1String("/a.XML")));
    EXPECT_EQ(choices[2]->toolTip(), choices[2]->FileName);
    // Of the two defaults the later in sorted order wins.
    EXPECT_TRUE(choices[3]->isChecked());
    EXPECT_EQ(choices[1]->x(), 8);
    // The 16 pixels are the space above the first button and the gap below it taken together: with
    // buttons 20 high the second one starts at 36.
    EXPECT_EQ(choices[1]->y(), choices[1]->height() + 16);
}

TEST_F(ChoiceLists, LayoutsAreFilteredByTheGroupFlag)
{
    Write(ckLayout, QStringLiteral("plain.xml"), Root(ckLayout, QStringLiteral("displayName=\"Plain\"")));
    Write(ckLayout, QStringLiteral("group.xml"),
          Root(ckLayout, QStringLiteral("displayName=\"Group\" isGroupLayout=\"true\"")));
    // An explicit "false" is not the same as no flag: this file appears in neither list, and only
    // a layout without the attribute counts as plain.
    Write(ckLayout, QStringLiteral("neither.xml"),
          Root(ckLayout, QStringLiteral("displayName=\"Neither\" isGroupLayout=\"false\"")));

    SetupChoiceList(&Panel, false, ckLayout, &Picture);
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("Plain")});
    // The same panel is filled again; the choices of the first call must be gone, not added to.
    SetupChoiceList(&Panel, true, ckLayout, &Picture);
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("Group")});
}

TEST_F(ChoiceLists, AMissingFolderGivesNoChoices)
{
    SetupChoiceList(&Panel, false, ckTheme, &Picture);
    EXPECT_TRUE(ChoiceList(&Panel).isEmpty());
    // With no choice to ask, both queries answer with an empty string.
    EXPECT_EQ(ChosenChoiceFile(&Panel), QString());
    EXPECT_EQ(ChoiceImageKey(&Panel), QString());
}

TEST_F(ChoiceLists, ASecondSetupKeepsTheUsersChoiceWhileItsFileExists)
{
    Write(ckStyle, QStringLiteral("one.xml"), Root(ckStyle, QStringLiteral("displayName=\"One\" isDefault=\"true\"")));
    Write(ckStyle, QStringLiteral("two.xml"), Root(ckStyle, QStringLiteral("displayName=\"Two\"")));
    SetupChoiceList(&Panel, false, ckStyle, &Picture);
    EXPECT_EQ(Checked(), QLatin1String("One"));
    // Index 1 is Two, as One sorts before it. From here on the user's choice and the default
    // differ.
    ChoiceList(&Panel)[1]->click();

    // The list is read from disk again, yet the clicked choice beats isDefault. Once its file is
    // removed below, the default takes over.
    SetupChoiceList(&Panel, false, ckStyle, &Picture);
    EXPECT_EQ(Captions().size(), 2);
    EXPECT_EQ(Checked(), QLatin1String("Two"));

    QFile::remove(ChoiceFolder(ckStyle) + QStringLiteral("/two.xml"));
    SetupChoiceList(&Panel, false, ckStyle, &Picture);
    EXPECT_EQ(Checked(), QLatin1String("One"));
}

TEST_F(ChoiceLists, AClickOnTheCheckedChoiceKeepsItChecked)
{
    // One choice alone as well as one of several.
    for (const char *other : {"", "two.xml"}) {
        // SetUp runs once per test, not once per pass, so the folder is emptied here. One sorts
        // before Two, which makes index 0 the same choice in both passes.
        QDir(ChoiceFolder(ckTheme)).removeRecursively();
        Write(ckTheme, QStringLiteral("one.xml"), Root(ckTheme, QStringLiteral("displayName=\"One\"")));
        if (*other)
            Write(ckTheme, QLatin1String(other), Root(ckTheme, QStringLiteral("displayName=\"Two\"")));
        SetupChoiceList(&Panel, false, ckTheme, &Picture);
        ChoiceList(&Panel)[0]->click();
        EXPECT_EQ(Checked(), QLatin1String("One")) << other;
    }
}

TEST_F(ChoiceLists, ThePreviewTakesThePictureMadeForTheOtherChoices)
{
    // Pictures for combinations lie below the layout's own: Images/tabular.png gives the folder
    // Images/tabular, and the style and theme keys add /modern/blue.png.
    const QString images = ChoiceFolder(ckLayout) + QStringLiteral("/Images");
    Write(ckLayout, QStringLiteral("tabular.xml"),
          Root(ckLayout, QStringLiteral("displayName=\"Tabular\" displayImage=\"Images\\tabular.png\"")));
    // No modern.png or blue.png is ever saved; these names serve only to form the keys.
    Write(ckStyle, QStringLiteral("modern.xml"),
          Root(ckStyle, QStringLiteral("displayName=\"Modern\" displayImage=\"modern.png\"")));
    Write(ckTheme, QStringLiteral("blue.xml"),
          Root(ckTheme, QStringLiteral("displayName=\"Blue\" displayImage=\"blue.png\"")));
    SavePicture(images + QStringLiteral("/tabular.png"), 10);
    SavePicture(images + QStringLiteral("/tabular/modern/blue.png"), 20);

    SetupChoiceList(&Panel, false, ckLayout, &Picture);
    EXPECT_FALSE(Picture.isHidden());
    EXPECT_EQ(Picture.pixmap().width(), 10);

    TDataPanel styles;
    TDataPanel themes;
    SetupChoiceList(&styles, false, ckStyle, nullptr);
    SetupChoiceList(&themes, false, ckTheme, nullptr);
    EXPECT_EQ(ChoiceImageKey(&styles), QLatin1String("/modern"));

    // Declared after the panels, so that the host and its engine are destroyed before the controls
    // published to them.
    TWizardScriptVariables variables;
    TWizardScriptHost host(variables, nullptr);
    styles.setObjectName(QStringLiteral("gbStyles"));
    themes.setObjectName(QStringLiteral("gbThemes"));
    for (QWidget *control : std::initializer_list<QWidget *>{&Panel, &styles, &themes})
        ASSERT_TRUE(host.Publish(control));
    // The script call joins the keys of styles and themes into the layout panel's StringValue and
    // refreshes the preview at once, so the width goes from 10 to 20 without a click.
    host.Engine().evaluate(QStringLiteral("SetupExtraInfo(gbLayouts, gbStyles, gbThemes)"));
    EXPECT_EQ(Panel.StringValue, QLatin1String("/modern/blue"));
    EXPECT_EQ(Picture.pixmap().width(), 20);

    // Without the keyed picture the plain one shows; without either none.
    QFile::remove(images + QStringLiteral("/tabular/modern/blue.png"));
    // The label holds its picture in memory and does not notice that the file is gone; the preview
    // has to be worked out again.
    ChangeStyleLayoutImage(CheckedChoice(&Panel));
    EXPECT_EQ(Picture.pixmap().width(), 10);
    QFile::remove(images + QStringLiteral("/tabular.png"));
    ChangeStyleLayoutImage(CheckedChoice(&Panel));
    EXPECT_TRUE(Picture.isHidden());
}

TEST_F(ChoiceLists, TheReportsStoredChoicesAreCheckedAgain)
{
    Write(ckLayout, QStringLiteral("first.xml"), Root(ckLayout, QStringLiteral("displayName=\"First\"")));
    Write(ckLayout, QStringLiteral("second.xml"), Root(ckLayout, QStringLiteral("displayName=\"Second\"")));
    // File name and caption differ on purpose: the report stores "Ocean", so a match by caption
    // would miss "Deep Sea". Autumn sorts first, so checking simply the first choice would fail as
    // well.
    Write(ckTheme, QStringLiteral("Ocean.xml"), Root(ckTheme, QStringLiteral("displayName=\"Deep Sea\"")));
    Write(ckTheme, QStringLiteral("Autumn.xml"), Root(ckTheme, QStringLiteral("displayName=\"Autumn\"")));

    TQVReport report(nullptr);
    report.Theme = QStringLiteral("Ocean");
    report.WizardSettings.Generated = true;
    // The layout is stored with its extension, the theme above without.
    report.WizardSettings.LayoutFile = QStringLiteral("second.xml");
    SharedRegistry().OnGetActiveReport = [&report] { return &report; };
    SharedRegistry().WizardRerunReport = &report;

    TWizardScriptVariables variables;
    TWizardScriptHost host(variables, nullptr);
    ASSERT_TRUE(host.Publish(&Panel));
    ASSERT_TRUE(host.Publish(&Picture));
    host.Engine().evaluate(QStringLiteral("SetupLayouts(gbLayouts, false, imgPreview)"));
    EXPECT_EQ(Checked(), QLatin1String("Second"));

    // The layout panel is used again for the themes, so Checked now reads a theme.
    // SetWizardReportTheme comes second because it needs the choices that SetupThemes puts there.
    host.Engine().evaluate(QStringLiteral("SetupThemes(gbLayouts, imgPreview); SetWizardReportTheme(gbLayouts)"));
    EXPECT_EQ(Checked(), QLatin1String("Deep Sea"));
    EXPECT_EQ(host.Engine().evaluate(QStringLiteral("GetDefaultReportTheme()")).toString(), QLatin1String("Ocean"));

    SharedRegistry().OnGetActiveReport = nullptr;
    // Without an active report the script gets a real empty string; an undefined value would read
    // "undefined" here.
    EXPECT_EQ(host.Engine().evaluate(QStringLiteral("GetDefaultReportTheme()")).toString(), QString());
}

} // namespace
