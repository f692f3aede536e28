// What the designer keeps as written but cannot edit: the boxes that stand
// for another tool's components, crosstabs, charts and frames on a band,
// moved, copied, deleted and undone as a whole; the elements of a frame;
// the note that names the kept parts; and the newest form of the
// vocabulary, which is refused.

#include "ModelTestUtils.h"
#include "UndoReplayTestSupport.h"
#include "u_PropertySync.h"
#include "u_ReportReader.h"
#include "u_ReportWriter.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QDir>
#include <pugixml.hpp>

namespace qv::test {
namespace {

QString FixtureReport(const QString &name)
{
    return FixturesFolder() + QStringLiteral("/reports/") + name;
}

class KeptPartsTest : public UndoReplayFixture
{
protected:
    // Opens the fixture into the report; the note the opening gave is kept.
    void Open(const QString &name)
    {
        Warnings.clear();
        OpenReportFile(m_document, FixtureReport(name), nullptr, Report.get());
    }

    // The boxes of kept parts on the band, in the band's order.
    static std::vector<TReportKeptElement *> KeptBoxes(const TReportBand *band)
    {
        std::vector<TReportKeptElement *> boxes;
        for (TReportComponent *element : band->Elements())
            if (auto *box = dynamic_cast<TReportKeptElement *>(element))
                boxes.push_back(box);
        return boxes;
    }

    TReportKeptElement *Box(const QString &kind, int band = sbDetail) const
    {
        for (TReportKeptElement *box : KeptBoxes(Report->GetStandardBand(band)))
            if (box->Kind() == kind)
                return box;
        return nullptr;
    }

    static QStringList SortedLines(const QString &text)
    {
        QStringList lines = text.split(QLatin1Char('\n'));
        lines.sort();
        return lines;
    }

    QString Body() const
    {
        QStringList lines;
        WriteReportBody(lines, Report.get());
        return lines.join(QLatin1Char('\n'));
    }

    // The element's XML as the clipboard and the undo records carry it.
    static QString ElementText(TReportComponent *element)
    {
        QStringList lines;
        WriteElementXml(lines, element->Element(), 0, element, true);
        return JoinWriterLines(lines);
    }

    // Moves the element by the offset in one undo group, as a drag does.
    void Move(TReportComponent *element, int dx, int dy)
    {
        Report->BeginUndoGroup(QStringLiteral("Move"));
        element->SetBounds(element->Left() + dx * Report->Zoom(), element->Top() + dy * Report->Zoom(),
                           element->Width(), element->Height());
        StoreElementProperties(element, true, false);
        Report->EndUndoGroup();
    }

    // Deletes the element in one undo group, as the delete command does.
    void Delete(TReportComponent *element)
    {
        Report->BeginUndoGroup(QStringLiteral("Delete Component"));
        WriteDeleteRecord(element);
        delete element;
        Report->EndUndoGroup();
    }

private:
    TShownTexts m_shown;

protected:
    // The note opening the fixture gave.
    QStringList &Warnings = m_shown.Texts;

private:
    TXMLDocument m_document;
};

// Each kept part stands where its report element places it, as a box named
// by its kind, and the note names every kind with how many of it the file
// holds; the parts it keeps elsewhere (sub-datasets, scriptlets, a last
// page's footer) are named as well.
TEST_F(KeptPartsTest, KeptPartsAreBoxesNamedByTheirKind)
{
    const struct
    {
        const char *Fixture;
        int Band;
        QStringList Kinds; // the boxes on the band, in order
        const char *Note;
    } cases[] = {
        {"components.xml",
         sbDetail,
         {QStringLiteral("list component"), QStringLiteral("table component"), QStringLiteral("barcode")},
         "kept as written, not editable here: 1 sub-dataset, 2 barcodes, 1 list component, 1 table component"},
        {"crosstabs.xml", sbSummary, {QStringLiteral("crosstab")}, "kept as written, not editable here: 1 crosstab"},
        {"engine-charts.xml",
         sbSummary,
         {QStringLiteral("pie chart"), QStringLiteral("bar chart"), QStringLiteral("meter chart")},
         "kept as written, not editable here: 1 pie chart, 1 bar chart, 1 meter chart"},
        {"foreign-component.xml",
         sbDetail,
         {QStringLiteral("gauge component")},
         "kept as written, not editable here: 1 gauge component"},
        {"later-attributes.xml", sbDetail, {}, "kept as written, not editable here: 1 scriptlet, 1 last-page footer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Fixture);
        Open(QString::fromLatin1(c.Fixture));
        EXPECT_EQ(Warnings.join(QLatin1Char('|')).toStdString(), c.Note);
        QStringList kinds;
        for (const TReportKeptElement *box : KeptBoxes(Report->GetStandardBand(c.Band))) {
            kinds << box->Kind();
            EXPECT_EQ(box->Caption(), box->Kind());
            EXPECT_EQ(QPoint(box->Left(), box->Top()) / Report->Zoom(),
                      QPoint(XmlValue(box, "x").toInt(), XmlValue(box, "y").toInt()));
            EXPECT_EQ(box->Width() / Report->Zoom(), XmlValue(box, "width").toInt());
        }
        EXPECT_EQ(kinds.join(QLatin1Char(',')).toStdString(), c.Kinds.join(QLatin1Char(',')).toStdString());
    }
    // The crosstab's cells and the list's contents are no elements of the band.
    Open(QStringLiteral("components.xml"));
    for (const char *key : {"LineProduct", "LineQuantity"})
        EXPECT_EQ(Report->FindComponent(QLatin1String(key)), nullptr) << key;
    Open(QStringLiteral("crosstabs.xml"));
    EXPECT_EQ(Report->FindComponent(QStringLiteral("Cell")), nullptr);
}

// A box moves as a whole: only its report element's x and y change, undo
// gives them back, and everything else is written as the file had it.
TEST_F(KeptPartsTest, ABoxMovesAsAWholeAndUndoes)
{
    Open(QStringLiteral("crosstabs.xml"));
    const QString before = Body();
    TReportKeptElement *crosstab = Box(QStringLiteral("crosstab"), sbSummary);
    ASSERT_NE(crosstab, nullptr);
    Move(crosstab, 15, 4);
    const QString moved = Body();
    EXPECT_EQ(XmlValue(crosstab, "x"), QStringLiteral("15"));
    EXPECT_EQ(XmlValue(crosstab, "y"), QStringLiteral("28"));
    QString expected = before;
    expected.replace(QStringLiteral("<reportElement x=\"0\" y=\"24\" width=\"555\""),
                     QStringLiteral("<reportElement x=\"15\" y=\"28\" width=\"555\""));
    EXPECT_EQ(moved.toStdString(), expected.toStdString());
    Report->Undo();
    EXPECT_EQ(Body().toStdString(), before.toStdString());
    Report->Redo();
    EXPECT_EQ(Body().toStdString(), moved.toStdString());
}

// A box copies and deletes as a whole: its text, read again on a band as a
// paste reads it, makes a box of the same kind with the same content, and a
// deleted box comes back whole, in its place among its band's elements,
// with undo.
TEST_F(KeptPartsTest, ABoxCopiesAndDeletesAsAWholeAndUndoes)
{
    Open(QStringLiteral("components.xml"));
    const QString before = Body();
    TReportKeptElement *table = Box(QStringLiteral("table component"));
    ASSERT_NE(table, nullptr);
    const QString text = ElementText(table);
    EXPECT_TRUE(
        text.contains(QStringLiteral("<jr:column width=\"200\" uuid=\"3c4d5e6f-3333-4c5d-9e6f-000000000008\">")))
        << text.toStdString();

    TXMLDocument clipboard;
    clipboard.SetText(QStringLiteral("<reportComponents>") + text + QStringLiteral("</reportComponents>"));
    clipboard.Activate();
    TReportBand *summary = Report->GetStandardBand(sbSummary);
    auto *pasted = dynamic_cast<TReportKeptElement *>(ReadElements(
        Report.get(), clipboard.DocumentElement().first_child(), summary, nullptr, false, TForeignParts::Kept));
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, table);
    EXPECT_EQ(pasted->Kind(), QStringLiteral("table component"));
    EXPECT_EQ(ElementText(pasted).toStdString(), text.toStdString());
    delete pasted;

    const QString name = table->Name();
    Delete(table);
    EXPECT_FALSE(Body().contains(QStringLiteral("jr:table")));
    Report->Undo();
    TReportKeptElement *back = Box(QStringLiteral("table component"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), name);
    EXPECT_EQ(ElementText(back).toStdString(), text.toStdString());
    // Undo puts it at the front of the band, which is the end of the band's
    // elements in the file; the file holds the same lines.
    EXPECT_EQ(SortedLines(Body()), SortedLines(before));
    Report->Redo();
    EXPECT_EQ(Box(QStringLiteral("table component")), nullptr);
}

// The elements of a frame stand on the band and are edited there; a save
// writes them inside their frame, placed from its corner, around any element
// group they form, and a frame keeps its own fill, pens and box. A frame's
// box and its elements are deleted and undone on their own.
TEST_F(KeptPartsTest, FramesKeepTheirShellAroundTheirElements)
{
    Open(QStringLiteral("frames.xml"));
    EXPECT_EQ(Warnings, QStringList{KeptPartsMessage({QStringLiteral("frame"), QStringLiteral("frame"),
                                                      QStringLiteral("frame"), QStringLiteral("frame")})});
    const QString before = Body();
    for (const char *shell : {"<reportElement x=\"10\" y=\"10\" width=\"300\" height=\"120\" key=\"Card\" "
                              "mode=\"Opaque\" backcolor=\"#F5F5DC\" forecolor=\"#8B4513\"/>",
                              "<pen lineWidth=\"1.5\" lineStyle=\"Double\" lineColor=\"#8B4513\"/>",
                              "<box topPadding=\"2\" leftPadding=\"4\">"})
        EXPECT_TRUE(before.contains(QLatin1String(shell))) << shell;

    TReportComponent *name = Element(QStringLiteral("NameValue"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(XmlValue(name, "x"), QStringLiteral("80"));
    const auto frameOf = [this](const char *key) {
        const TReportComponent *element = Element(QLatin1String(key));
        const auto *frame =
            dynamic_cast<const TReportKeptElement *>(element ? Report->FindComponent(element->FrameName()) : nullptr);
        return frame ? XmlValue(frame, "x") + QLatin1Char(',') + XmlValue(frame, "y") : QStringLiteral("none");
    };
    const std::pair<const char *, const char *> frames[] = {{"NameLabel", "10,10"},
                                                            {"CityValue", "10,10"},
                                                            {"StampMark", "210,70"},
                                                            {"AsideRule", "330,10"},
                                                            {"AsideNote", "none"}};
    for (const auto &[key, frame] : frames)
        EXPECT_EQ(frameOf(key).toStdString(), frame) << key;

    // An element moved on the band is written from its frame's corner.
    Move(name, 5, 0);
    const QString body = Body();
    const qsizetype line = body.indexOf(QStringLiteral("<reportElement key=\"NameValue\""));
    EXPECT_TRUE(
        body.mid(line, body.indexOf(QLatin1Char('\n'), line) - line).contains(QStringLiteral(" x=\"75\" y=\"5\"")))
        << body.toStdString();
    Report->Undo();
    EXPECT_EQ(Body().toStdString(), before.toStdString());

    // A deleted element comes back into its frame, a deleted frame back
    // around its elements (undo puts either at the front of the band).
    TReportKeptElement *card = Box(QStringLiteral("frame"));
    ASSERT_NE(card, nullptr);
    for (TReportComponent *element : {name, static_cast<TReportComponent *>(card)}) {
        const QString deleted = element->Name();
        SCOPED_TRACE(deleted.toStdString());
        Delete(element);
        Report->Undo();
        EXPECT_NE(Report->FindComponent(deleted), nullptr);
        EXPECT_EQ(SortedLines(Body()), SortedLines(before));
    }
    for (const auto &[key, frame] : frames)
        EXPECT_EQ(frameOf(key).toStdString(), frame) << key;

    // Without its frame an element stands on the band at its place.
    TReportComponent *stamp = nullptr;
    for (TReportKeptElement *box : KeptBoxes(Detail))
        if (XmlValue(box, "x") == QLatin1String("210"))
            stamp = box;
    ASSERT_NE(stamp, nullptr);
    Delete(stamp);
    EXPECT_TRUE(Body().contains(QStringLiteral("<reportElement key=\"StampMark\" x=\"220\" y=\"75\"")))
        << Body().toStdString();
}

// The nodes and attributes of the designer's own elements that it does not
// know stay in their places among their siblings.
TEST_F(KeptPartsTest, UnknownNodesStayInTheirPlaces)
{
    Open(QStringLiteral("foreign-component.xml"));
    TReportComponent *level = Element(QStringLiteral("GroupLevel"));
    ASSERT_NE(level, nullptr);
    pugi::xml_document document;
    const QString text = ElementText(level);
    ASSERT_TRUE(document.load_string(text.toUtf8().constData())) << text.toStdString();
    const pugi::xml_node field = document.child("textField");
    EXPECT_STREQ(field.attribute("textAdjust").value(), "ScaleFont");
    QStringList children;
    for (const pugi::xml_node &child : field.children())
        children << QString::fromUtf8(child.name());
    EXPECT_EQ(children.join(QLatin1Char(',')).toStdString(),
              "reportElement,textElement,textFieldExpression,patternExpression");
    const QString body = Body();
    for (const char *kept :
         {" sectionType=\"Band\">", "lateSetting=\"kept\"", "<band height=\"20\" bandMood=\"calm\">",
          "<propertyExpression name=\"net.sf.jasperreports.export.html.class\"><![CDATA[\"level\"]]>"})
        EXPECT_TRUE(body.contains(QLatin1String(kept))) << kept;
}

// A report of the newest form of the vocabulary, bare or inside a
// component, is refused before anything is read: the report open in its
// place stays as it was.
TEST_F(KeptPartsTest, TheNewestFormIsRefused)
{
    Open(QStringLiteral("frames.xml"));
    const QString before = Body();
    const QByteArray newest = ReadFileBytes(FixtureReport(QStringLiteral("refused/newest-form.xml")));
    QByteArray component = newest;
    component.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "");
    component = "<qvcomponent><qvfunction name=\"GetReportXML\"><qvsavecontent variable=\"XMLDocument\">" + component +
                "</qvsavecontent></qvfunction></qvcomponent>";
    const QString folder = TempFolder();
    for (const auto &[name, bytes] : {std::pair{"newest.xml", newest}, std::pair{"newest.qvr", component}}) {
        SCOPED_TRACE(name);
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        WriteTextFile(path, bytes);
        try {
            TXMLDocument document;
            OpenReportFile(document, path, nullptr, Report.get());
            ADD_FAILURE() << "opened";
        } catch (const EInvalidReportFile &error) {
            EXPECT_EQ(error.Message(), NewestFormMessage());
        }
        EXPECT_EQ(Body().toStdString(), before.toStdString());
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(NewestFormMessage().contains(QStringLiteral("<element kind=\"...\">")));
}

} // namespace
} // namespace qv::test
