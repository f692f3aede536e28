// Export of a report's styles to a style sheet file, import of sheets in
// every encoding, and the file dialogs of both.

#include "ReportTestSupport.h"
#include "u_Exception.h"
#include "u_PropertySync.h"
#include "u_ReportStyles.h"
#include "u_ReportWriter.h"
#include "u_UndoJournal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace qv::test {
namespace {

// The tests send style sheets through import and export and compare the resulting files, style
// attributes and element properties. The fixture registers its report as the active one, which the
// calls without a report argument work on; the other calls name the report themselves. Sheets are
// written as raw bytes into a temporary folder and then imported, and the styles are read back as
// one string of the attributes that differ from their defaults. Undo is checked by comparing such
// text before and after. Dialogs are answered by a scoped responder, which has to be in place
// before the call that shows one.
class ReportStyleFiles : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        Detail = Report->GetStandardBand(sbDetail);
        // The lambda holds a pointer to this fixture, while the registry is shared between tests.
        // TearDown therefore has to clear it before the fixture is destroyed.
        SharedRegistry().OnGetActiveReport = [this] { return Report.get(); };
        Folder = TempFolder();
    }
    void TearDown() override
    {
        SharedRegistry().OnGetActiveReport = nullptr;
        ReportFixture::TearDown();
    }

    QString Path(const char *name) const { return Folder + QLatin1Char('/') + QLatin1String(name); }

    static QByteArray ReadBytes(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives a marker and not an empty array, so that a missing
        // file is not mistaken for the empty one an export without styles writes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The file is closed when the QFile goes out of scope, so the bytes are on disk before the
    // caller imports the path. Calls without a name share sheet.css, and each one replaces the
    // content of the one before.
    QString WriteSheet(const QByteArray &bytes, const char *name = "sheet.css") const
    {
        const QString path = Path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Imports the sheet (UTF-8) into the report without undo.
    void Import(const char *sheet) { ImportReportStyles(WriteSheet(QByteArray(sheet)), false, Report.get()); }

    // Returns the first style with that name, or null if there is none. The name attribute is used
    // without a check, so every style up to the match needs one.
    TXMLElement *Style(const QString &name) const
    {
        for (int i = 0; i < Report->ReportElementCount(rkStyle); ++i) {
            TXMLElement *style = Report->GetReportElement(rkStyle, i);
            if (FindElementAttribute(QStringLiteral("name"), style)->Value == name)
                return style;
        }
        return nullptr;
    }
    // The style's attributes that differ from their defaults, "name=value".
    QString Values(const QString &styleName) const
    {
        const TXMLElement *style = Style(styleName);
        // A missing style gives this marker, while a style with nothing but defaults gives an
        // empty string. Tests that expect an empty string thereby also prove that the style
        // exists.
        if (!style)
            return QStringLiteral("<no style>");
        QStringList values;
        // The values come in the order in which the style holds its attributes, not the order of
        // the sheet, and the expected strings depend on that. The name is left out because it is
        // what the style was looked up by.
        for (const TXMLAttribute &attribute : style->Attributes)
            if (attribute.Name() != QLatin1String("name") && attribute.Value != attribute.DefaultValue())
                values << attribute.Name() + QLatin1Char('=') + attribute.Value;
        return values.join(QLatin1Char(';'));
    }

    TReportStaticText *AddText(const char *styleName)
    {
        auto *text = CreateReportElement<TReportStaticText>(Report.get(), Detail);
        text->SetStyleName(QLatin1String(styleName));
        return text;
    }

    TReportBand *Detail = nullptr;
    QString Folder;
};

TEST_F(ReportStyleFiles, ExportWritesEachStyleAsOneRule)
{
    const QString path = Path("export.css");
    // The report has no styles yet, and the export still creates the file, with no content.
    ExportReportStyles(path);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(ReadBytes(path), QByteArray());

    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#0000FF"), QStringLiteral("isBold=true")});
    AddStyle({QStringLiteral("name=Body"), QStringLiteral("fontSize=10"), QStringLiteral("isDefault=false")});
    // The literal is split after the two bytes of the umlaut because a hex escape takes in every
    // hex digit that follows, and the b and e of the next word are such digits.
    AddStyle({QString::fromUtf8("name=\xC3\x9C"
                                "berschrift 1"),
              QStringLiteral("lineSpacing=1_1_2")});
    ExportReportStyles(path);
    // A name with a space is put in quotes, and the line spacing 1_1_2, one and a half lines,
    // becomes 150%. The isDefault=false of Body leaves no trace in the sheet.
    EXPECT_EQ(ReadBytes(path), QByteArray("Heading\r\n{\r\n\t\tcolor:Blue;\r\n\t\tfont-weight:bold;\r\n}\r\n"
                                          "Body\r\n{\r\n\t\tfont-size:10pt\r\n}\r\n"
                                          "\"\xC3\x9C"
                                          "berschrift 1\"\r\n{\r\n\t\tline-height:150%\r\n}\r\n"));

    // A file that cannot be written raises.
    EXPECT_THROW(ExportReportStyles(Path("no folder/export.css")), Exception);
}

TEST_F(ReportStyleFiles, WithoutAReportNothingHappens)
{
    // Replaces the hook of the fixture, whose report lives on, so that the last check can show it
    // was not touched.
    SharedRegistry().OnGetActiveReport = [] { return static_cast<TQVReport *>(nullptr); };
    const QString path = Path("none.css");
    ExportReportStyles(path);
    EXPECT_FALSE(QFileInfo::exists(path));

    // Any message fails the test. With a report, the import of a missing file shows an error, so
    // its silence here shows that a missing report ends the import without one.
    const TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
        ADD_FAILURE() << request.Text.toStdString();
        return mrOk;
    });
    ImportReportStyles(Path("missing.css"), true);
    ImportReportStyles(WriteSheet("A { color: red }"), true);
    EXPECT_EQ(Report->ReportElementCount(rkStyle), 0);
}

TEST_F(ReportStyleFiles, ImportReadsEveryEncoding)
{
    const QString name = QString::fromUtf8("\xC3\x89t\xC3\xA9"); // "Été"
    const QString sheet = name + QStringLiteral(" { color: red }");
    // Builds the byte order mark and then two bytes for each UTF-16 unit. The letter é is U+00E9,
    // which becomes E9 00 in little endian and 00 E9 in big endian order.
    const auto utf16 = [&sheet](QSysInfo::Endian order) {
        // The length is given because the mark is raw bytes and not text.
        QByteArray bytes(order == QSysInfo::LittleEndian ? "\xFF\xFE" : "\xFE\xFF", 2);
        for (const QChar c : sheet) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xFF);
            bytes.append(order == QSysInfo::LittleEndian ? low : high);
            bytes.append(order == QSysInfo::LittleEndian ? high : low);
        }
        return bytes;
    };
    // The last case has no mark and is not valid UTF-8 either: C9 would open a two-byte sequence,
    // but a plain t follows. That is what sets it apart from the UTF-8 case without a mark.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"UTF-16 LE", utf16(QSysInfo::LittleEndian)},         {"UTF-16 BE", utf16(QSysInfo::BigEndian)},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + sheet.toUtf8()}, {"UTF-8", sheet.toUtf8()},
        {"Windows-1252", "\xC9t\xE9 { color: red }"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ImportReportStyles(WriteSheet(c.Bytes), false, Report.get());
        // The count stays at one through all rounds because each import replaces the style of the
        // same name. A name decoded wrongly would add a second style.
        ASSERT_EQ(Report->ReportElementCount(rkStyle), 1);
        EXPECT_EQ(Values(name), QStringLiteral("forecolor=#FF0000"));
    }
}

TEST_F(ReportStyleFiles, ImportSetsTheStyleAttributes)
{
    // The report already has a default style, so the default-style of the rule named Default is
    // not taken over and only its fill remains.
    AddStyle({QStringLiteral("name=Base"), QStringLiteral("isDefault=true")});
    // The shorthand forms follow CSS. A margin of 4px 8px sets top and bottom to 4 and left and
    // right to 8; three border colours go to the top, both sides and the bottom. The font size
    // 12pt/18pt gives 18 / 12 = 1.5, hence the spacing 1_1_2. A rule with two selectors makes two
    // styles, the unknown property is skipped, and the quoted name loses its space.
    Import("Border { border: 2px solid red }\n"
           "Width { border-width: 1px }\n"
           "Margin { margin: 4px 8px }\n"
           "OneColour { border-color: red }\n"
           "ThreeColours { border-color: red green blue }\n"
           "Rgb { color: rgb(255, 0, 0); background-color: rgb(100%, 0%, 0%) }\n"
           "HalfPercent { color: rgb(50%, 0, 0) }\n"
           "Weight { font-weight: 700; font-style: italic }\n"
           "Default { default-style: true; fill: Solid; unknown: x }\n"
           "Font { font: bold 12pt/18pt \"Times New Roman\", serif }\n"
           "Heading, Title { color: blue }\n"
           "\"Two Words\" { color: navy }\n");
    const struct
    {
        const char *Style;
        const char *Values;
    } cases[] = {
        {"Border", "forecolor=#FF0000;pen=2Point;topBorder=2Point;topBorderColor=#FF0000;leftBorder=2Point;"
                   "leftBorderColor=#FF0000;bottomBorder=2Point;bottomBorderColor=#FF0000;rightBorder=2Point;"
                   "rightBorderColor=#FF0000"},
        {"Width", "topBorder=1Point;leftBorder=1Point;bottomBorder=1Point;rightBorder=1Point"},
        {"Margin", "topPadding=4;leftPadding=8;bottomPadding=4;rightPadding=8"},
        {"OneColour", "borderColor=#FF0000"},
        {"ThreeColours", "topBorderColor=#FF0000;leftBorderColor=#008000;bottomBorderColor=#0000FF;"
                         "rightBorderColor=#008000"},
        {"Rgb", "forecolor=FF0000;backcolor=FF0000"},
        {"HalfPercent", ""},
        {"Weight", "isBold=false;isItalic=true"},
        {"Default", "fill=Solid"},
        {"Font", "lineSpacing=1_1_2;fontSize=12;isBold=true;pdfFontName=Times New Roman"},
        {"Heading", "forecolor=#0000FF"},
        {"Title", "forecolor=#0000FF"},
        {"TwoWords", "forecolor=#000080"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Values(QLatin1String(c.Style)), QLatin1String(c.Values)) << c.Style;
    }
}

// First finds no default style and becomes it; Second then finds First and loses the attribute.
// Its empty string means that the style was created with defaults only.
TEST_F(ReportStyleFiles, ADefaultStyleIsOnlyTakenWhenTheReportHasNone)
{
    Import("First { default-style: true }\nSecond { default-style: true }");
    EXPECT_EQ(Values(QStringLiteral("First")), QStringLiteral("isDefault=true"));
    EXPECT_EQ(Values(QStringLiteral("Second")), QString());
}

TEST_F(ReportStyleFiles, AReplacedStyleHandsItsElementsTheNewValues)
{
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#FF0000"), QStringLiteral("fontSize=14")});
    AddStyle({QStringLiteral("name=Other"), QStringLiteral("forecolor=#00FF00")});
    TReportStaticText *heading = AddText("Heading");
    TReportStaticText *other = AddText("Other");
    // An element of the style with a colour of its own.
    TReportStaticText *own = AddText("Heading");
    bool objectRecord = false;
    // Property 14 is the text colour, as the mapping index of forecolor shows, and property 13,
    // read further down, is the font size.
    SetElementProperty(own, 14, QStringLiteral("#00FFFF"), MappingIndexOf(QStringLiteral("forecolor")), objectRecord,
                       false, false);
    // Writes the colour into the element's XML as well, which the check of XmlValue below relies
    // on.
    StoreElementProperties(own, false, false);
    ASSERT_EQ(GetElementProperty(heading, 14), QStringLiteral("#FF0000"));
    ASSERT_EQ(XmlValue(own, "forecolor"), QStringLiteral("#00FFFF"));

    // The sheet gives no font size, so the style is replaced as a whole and not merged: the old
    // size of 14 must not survive.
    Import("Heading { color: blue }");
    ASSERT_EQ(Report->ReportElementCount(rkStyle), 2);
    EXPECT_EQ(Values(QStringLiteral("Heading")), QStringLiteral("forecolor=#0000FF"));
    // The new style stands at the end of the list and not in the place of the old one, so Heading
    // moves from index 0 to index 1.
    EXPECT_EQ(FindElementAttribute(QStringLiteral("name"), Report->GetReportElement(rkStyle, 1))->Value,
              QStringLiteral("Heading"));
    EXPECT_EQ(GetElementProperty(heading, 14), QStringLiteral("#0000FF"));
    EXPECT_EQ(XmlValue(heading, "forecolor"), QStringLiteral("#0000FF"));
    // Without a size in the new style the element falls back to 10.
    EXPECT_EQ(GetElementProperty(heading, 13), QStringLiteral("10"));
    EXPECT_EQ(heading->GetStyleName(), QStringLiteral("Heading"));
    EXPECT_EQ(GetElementProperty(other, 14), QStringLiteral("#00FF00"));
    EXPECT_EQ(GetElementProperty(own, 14), QStringLiteral("#00FFFF"));
    EXPECT_EQ(XmlValue(own, "forecolor"), QStringLiteral("#00FFFF"));
    // Only the colour was set on the element itself. Its size came from the style, so it drops to
    // 10 like that of the other heading.
    EXPECT_EQ(GetElementProperty(own, 13), QStringLiteral("10"));
}

// One undo takes the import back whole: the replaced style with its
// values and place, the colour of the element that uses it, and the new
// style; redo applies the sheet again.
TEST_F(ReportStyleFiles, UndoRestoresTheReplacedStyleAndItsElements)
{
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#FF0000"), QStringLiteral("fontSize=14")});
    AddStyle({QStringLiteral("name=Other"), QStringLiteral("forecolor=#00FF00")});
    TReportStaticText *heading = AddText("Heading");
    TReportStaticText *other = AddText("Other");
    // The styles as the writer gives them and the element colours.
    const auto state = [&]() -> std::string {
        QStringList lines;
        for (int i = 0; i < Report->ReportElementCount(rkStyle); ++i)
            WriteElementXml(lines, Report->GetReportElement(rkStyle, i), 0, nullptr, true);
        return QString(lines.join(QLatin1Char('|')) + QStringLiteral(" heading=") + GetElementProperty(heading, 14) +
                       u'/' + XmlValue(heading, "forecolor") + u'/' + GetElementProperty(heading, 13) +
                       QStringLiteral(" other=") + GetElementProperty(other, 14))
            .toStdString();
    };
    const std::string before = state();
    // The start is compared with a literal, so that the undo checks below rest on a known state
    // and not merely on two equal strings.
    ASSERT_EQ(before, "<style name=\"Heading\" forecolor=\"#FF0000\" fontSize=\"14\" pdfEncoding=\"CP1252\"/>|"
                      "<style name=\"Other\" forecolor=\"#00FF00\" pdfEncoding=\"CP1252\"/> "
                      "heading=#FF0000/#FF0000/14 other=#00FF00");

    ImportReportStyles(WriteSheet("Heading { color: blue }\nFresh { font-weight: bold }"), true, Report.get());
    const std::string after = state();
    // Heading now stands behind Other, and the new style Fresh comes last. Undo therefore has to
    // restore the order as well as the values.
    EXPECT_EQ(after, "<style name=\"Other\" forecolor=\"#00FF00\" pdfEncoding=\"CP1252\"/>|"
                     "<style name=\"Heading\" forecolor=\"#0000FF\" pdfEncoding=\"CP1252\"/>|"
                     "<style name=\"Fresh\" isBold=\"true\" pdfEncoding=\"CP1252\"/> "
                     "heading=#0000FF/#0000FF/10 other=#00FF00");
    // The replaced style, the changed element and the new style must share one record, or a single
    // undo would take back only a part.
    ASSERT_EQ(Report->UndoCount(), 1);

    // The second round shows that undo and redo also work on the styles the first round put back.
    // The element pointers are used throughout, so undo has to change these elements in place.
    for (int round = 0; round < 2; ++round) {
        Report->Undo();
        EXPECT_EQ(state(), before);
        // The style name is not part of the state string and needs its own check.
        EXPECT_EQ(heading->GetStyleName(), QStringLiteral("Heading"));
        Report->Redo();
        EXPECT_EQ(state(), after);
    }
}

TEST_F(ReportStyleFiles, AMissingSheetShowsAnErrorAndChangesNothing)
{
    AddStyle({QStringLiteral("name=Heading")});
    QStringList shown;
    // Collects each message as title and text, so that both its wording and the number of messages
    // can be checked.
    const TScopedResponder responder([&shown](const TModalRequest &request) {
        shown << request.Title + QLatin1Char('|') + request.Text;
        return mrOk;
    });
    const QString path = Path("missing.css");
    ImportReportStyles(path, true, Report.get());
    EXPECT_EQ(shown, QStringList{QStringLiteral("Error|The file \"%1\" is not found").arg(path)});
    EXPECT_EQ(Report->ReportElementCount(rkStyle), 1);
    EXPECT_EQ(Report->UndoCount(), 0);

    // A sheet without rules changes nothing either.
    ImportReportStyles(WriteSheet("/* only a comment */"), true, Report.get());
    EXPECT_EQ(Report->ReportElementCount(rkStyle), 1);
    EXPECT_EQ(Report->UndoCount(), 0);
    // The count is still that of the missing file: a sheet with no rules is not reported as an
    // error.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(ReportStyleFiles, AnImportWithoutUndoRecordsNothing)
{
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#FF0000")});
    TReportStaticText *heading = AddText("Heading");
    // An outer group is open during the import, so anything the import recorded would land in it
    // and change its text.
    Report->BeginUndoGroup(QStringLiteral("Outer"));
    const QString opening = Report->UndoGroupText();
    Import("Heading { color: blue }");
    EXPECT_EQ(Report->UndoGroupText(), opening);
    Report->EndUndoGroup();
    // A group that closes with nothing recorded in it does not count as an undo step.
    EXPECT_EQ(Report->UndoCount(), 0);
    // Leaving out the undo record does not leave out the work: the element still gets the new
    // colour.
    EXPECT_EQ(GetElementProperty(heading, 14), QStringLiteral("#0000FF"));

    ImportReportStyles(WriteSheet("Heading { color: green }"), true, Report.get());
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Import Report Style"));
    // The depth has to be back at zero, as a group left open would take in later changes too.
    EXPECT_EQ(Report->UndoDepth(), 0);
}

TEST_F(ReportStyleFiles, TheFileDialogsAskForASheet)
{
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#0000FF")});
    // The responder reads both variables by reference, so each step below sets the file and the
    // button before it calls for a dialog.
    QString answerFile;
    int answer = mrOk;
    QStringList asked;
    const TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
        EXPECT_NE(dialog, nullptr);
        // An ASSERT cannot be used in a lambda that returns a value, so a wrong dialog is recorded
        // as a failure and then cancelled.
        if (!dialog)
            return mrCancel;
        // Notes mode, name filters, default suffix and start folder for each dialog. The temporary
        // folder differs from run to run, so it is noted as the word folder; another one appears
        // with its full path, which makes a mismatch readable.
        asked << QStringLiteral("%1 %2 %3 %4")
                     .arg(dialog->acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("save")
                                                                          : QStringLiteral("open"),
                          dialog->nameFilters().join(QLatin1Char('|')), dialog->defaultSuffix(),
                          QDir(dialog->directory()).absolutePath() == QDir(Folder).absolutePath()
                              ? QStringLiteral("folder")
                              : dialog->directory().absolutePath());
        dialog->selectFile(answerFile);
        return answer;
    });

    answerFile = Path("styles.css");
    EXPECT_TRUE(ExportReportStylesDialog(Folder));
    EXPECT_EQ(ReadBytes(answerFile), QByteArray("Heading\r\n{\r\n\t\tcolor:Blue\r\n}\r\n"));

    // The sheet has to exist before the dialog is answered, as the import reads it at once.
    WriteSheet("Heading { color: red }", "import.css");
    answerFile = Path("import.css");
    EXPECT_TRUE(ImportReportStylesDialog(Folder));
    EXPECT_EQ(Values(QStringLiteral("Heading")), QStringLiteral("forecolor=#FF0000"));

    answer = mrCancel;
    answerFile = Path("cancelled.css");
    EXPECT_FALSE(ExportReportStylesDialog(Folder));
    // The dialog had a file selected when it was cancelled, and still nothing may be written.
    EXPECT_FALSE(QFileInfo::exists(answerFile));

    const QString filters = QStringLiteral("Cascading Style Sheets (*.css)|All files (*)");
    // The cancelled export is listed too, since the dialog was shown before it was turned down.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("save %1 css folder").arg(filters),
                                  QStringLiteral("open %1 css folder").arg(filters),
                                  QStringLiteral("save %1 css folder").arg(filters)}));
}

} // namespace
} // namespace qv::test
