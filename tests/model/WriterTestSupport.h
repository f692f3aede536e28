#pragma once
// A report with its standard bands on a test schema for the writer's tests:
// the shipped schema, with a default font size of 10 (so that a default can
// meet a style) and the report attributes defaultOutput and
// directInvocation, which the shipped file leaves out.

#include "ModelTestUtils.h"
#include "ReportTestSupport.h"
#include "u_PropertySync.h"
#include "u_ReportBand.h"
#include "u_ReportWriter.h"

#include <QFile>
#include <pugixml.hpp>

namespace qv::test {

inline void LoadWriterTestSchema()
{
    LoadShippedSchema();
    QFile shipped(ProgramFolder() + QStringLiteral("/QVReport.dtd"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray dtd = shipped.readAll();
    const QByteArray fontSize("\treportFont CDATA #IMPLIED\n\tfontName CDATA #IMPLIED\n\tsize NMTOKEN #IMPLIED\n");
    const QByteArray previewUrl("\tpreviewURL CDATA #IMPLIED\n>");
    ASSERT_TRUE(dtd.contains(fontSize) && dtd.contains(previewUrl));
    dtd.replace(fontSize, "\treportFont CDATA #IMPLIED\n\tfontName CDATA #IMPLIED\n\tsize NMTOKEN \"10\"\n");
    dtd.replace(previewUrl, "\tpreviewURL CDATA #IMPLIED\n\tdefaultOutput CDATA #IMPLIED\n"
                            "\tdirectInvocation (true | false) \"false\"\n>");
    ParseDtdFile(WriteDtd(dtd), DTDElementList());
}

// Parses a text as the reader would, keeping CR LF inside texts.
inline ::testing::AssertionResult ParseXml(const QString &text, pugi::xml_document &document)
{
    const QByteArray bytes = text.toUtf8();
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default & ~pugi::parse_eol, pugi::encoding_utf8);
    if (result)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.description() << " at " << result.offset << " in\n"
                                         << text.toStdString();
}

// The texts of an element's CDATA sections, one after the other.
inline QString CDataOf(const pugi::xml_node &node)
{
    QString text;
    for (const pugi::xml_node &child : node.children())
        if (child.type() == pugi::node_cdata)
            text += QString::fromUtf8(child.value());
    return text;
}

// A report with its standard bands; Band is its title band.
class WriterFixture : public ReportFixture
{
protected:
    void SetUp() override
    {
        LoadWriterTestSchema();
        Report = std::make_unique<TQVReport>(nullptr);
        Report->resize(800, 600);
        SetElementAttribute(Report->Element(), QStringLiteral("name"), QStringLiteral("Sales"));
        Band = Report->GetStandardBand(sbTitle);
    }

    template <class T> T *MakeOn(TReportBand *band, const QString &name, int x = 10, int y = 5)
    {
        T *element = CreateReportElement<T>(Report.get(), band);
        element->SetName(name);
        element->SetBounds(x * Report->Zoom(), y * Report->Zoom(), 100 * Report->Zoom(), 20 * Report->Zoom());
        StoreElementProperties(element, false, false);
        return element;
    }

    static void SetBandHeight(TReportBand *band, int height)
    {
        band->SetBandHeight(height * (band->Report() ? band->Report()->Zoom() : 1));
        StoreElementProperties(band, false, false);
    }

    static TXMLElement *Child(TReportComponent *element, const char *name)
    {
        return FindElementByName(QString::fromLatin1(name), element->Element());
    }

    static QStringList ElementLines(TReportComponent *element)
    {
        QStringList lines;
        WriteElementXml(lines, element->Element(), 0, element, true);
        return lines;
    }
};

} // namespace qv::test
