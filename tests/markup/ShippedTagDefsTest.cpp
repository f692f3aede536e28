/*
 * Reads the tag definition files in the source tree's data/Extensions/TagDefs folder and checks
 * what the tag editor depends on in them. The base fixture fetches definitions through a
 * TTagDataProvider, and its test looks at their structure: controls, attribute mappings, layout
 * sections and description. The derived fixture parses a tag, fills the template symbols as an
 * unchanged dialog would, and runs the definition's layout templates over them. Its tests then
 * compare the text written with the tag that went in. A control's upper-cased NAME links the two
 * halves, because it is also the symbol that carries the control's value.
 */
#include "QvTestMain.h"
#include "TemplateTestSupport.h"
#include "u_TagDataProvider.h"
#include "u_TagParser.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kShippedRoot = QStringLiteral(QV_SOURCE_DIR "/data/Extensions/TagDefs/");

// The control types a layout may use.
const QStringList kControlTypes = {"Panel",          "TabDialog",      "Label",        "TextBox",        "DropDown",
                                   "ListBox",        "CheckBox",       "RadioGroup",   "TextArea",       "FontPicker",
                                   "ColorPicker",    "Image",          "FileBrowser",  "StyleTextArea",  "StyleTextBox",
                                   "ImgMapTextArea", "ImageRecalcBtn", "ImagePreview", "BookmarkButton", "ColorLabel",
                                   "SQLTextArea",    "TabPage"};

// Every CONTROL and CONTAINER under an element, depth first.
void CollectControls(const TTag &parent, std::vector<const TTag *> &controls)
{
    // A control is added before the ones nested in it, and the recursion enters only CONTROL and
    // CONTAINER elements. The pointers refer into the definition's tree, so they are good only as
    // long as the definition is.
    for (const TTag *child : parent.FilterChildTags({QStringLiteral("CONTROL"), QStringLiteral("CONTAINER")})) {
        controls.push_back(child);
        CollectControls(*child, controls);
    }
}

// Callers read an empty result as "not given", as with SECTION and FOCUSCONTROL below.
QString Attribute(const TTag &tag, const char *name)
{
    return tag.GetAttributes().GetValue(QLatin1String(name));
}

// The template of the definition's layout section, and whether it trims.
QString LayoutTemplate(TTagDef &def, const QString &section, bool *trim = nullptr)
{
    // Stays empty when no layout belongs to the section, which is how callers detect a missing
    // one. If several match, the last one supplies both the text and the trim setting.
    QString text;
    for (const TTag *layout : def.GetTagLayouts()) {
        // A layout without SECTION, or with a value other than TAGBODY and ENDTAG, counts as the
        // TAG section. A plain TAGLAYOUT is therefore the template of the opening tag.
        QString kind = Attribute(*layout, "SECTION").toUpper();
        if (kind != QLatin1String("TAGBODY") && kind != QLatin1String("ENDTAG"))
            kind = QStringLiteral("TAG");
        if (kind != section)
            continue;
        // The first child alone is read, so the template has to be one text node. The check for no
        // children keeps front() from being called on an empty list.
        text = layout->GetChildren().empty() ? QString() : layout->GetChildren().front()->AsText()->GetValue();
        // Trimming is on unless the layout turns it off. With no matching layout *trim is not
        // written at all, so the caller must give it a value first.
        if (trim)
            *trim = layout->GetAttributes().GetBoolDef(QStringLiteral("TRIMWHITESPACE"), true);
    }
    return text;
}

class ShippedTagDefsTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for each test, so definitions read in one test are
    // not carried over to the next.
    TTagDataProvider m_provider{kShippedRoot};

    TTagDef &Definition(const QString &tag)
    {
        // GetTagDef takes both arguments by reference and may write the definition's own name and
        // path back, hence the local copies. The empty path makes it search by name.
        QString name = tag, path;
        TTagDef *def = m_provider.GetTagDef(name, path);
        // An ASSERT macro cannot be used in a function that returns a value. The exception ends
        // the test and names the tag instead.
        if (!def)
            throw std::runtime_error("no definition for " + tag.toStdString());
        return *def;
    }
};

TEST_F(ShippedTagDefsTest, EveryTagTheDesignerWritesHasAWellFormedDefinition)
{
    const QStringList tags = {"qvfunction", "qvargument",    "qvreturn", "qvset",         "qvif",         "qvloop",
                              "qvoutput",   "qvsavecontent", "qvscript", "qvquery",       "qvqueryparam", "qvinvoke",
                              "qvreport",   "qvreportparam", "qvchart",  "qvchartseries", "qvchartdata"};
    // QVML must be the only set, so another folder that the provider takes for a set fails here.
    EXPECT_EQ(m_provider.TagDefPrecedenceList, QStringList{QStringLiteral("QVML")});
    // entryList returns the names in alphabetical order, so they can be compared with a sorted
    // copy of the tags. The comparison fails for a missing definition as well as for an additional
    // one.
    QStringList files = QDir(kShippedRoot + QStringLiteral("QVML")).entryList({QStringLiteral("*.vtm")});
    for (QString &file : files)
        file = QFileInfo(file).completeBaseName();
    QStringList sorted = tags;
    sorted.sort();
    EXPECT_EQ(files, sorted);

    for (const QString &tag : tags) {
        SCOPED_TRACE(tag.toStdString());
        // Looked up in upper case while the files are in lower case. GetName must still give the
        // lower-case spelling, which comes from the definition and not from the request.
        TTagDef &def = Definition(tag.toUpper());
        EXPECT_EQ(def.GetName(), tag);
        // Only these two tags have their body edited in the dialog. The TAGBODY and ENDTAG checks
        // further down follow from the same flag.
        EXPECT_EQ(def.BodyEditing, tag == QLatin1String("qvquery") || tag == QLatin1String("qvscript"));

        ASSERT_NE(def.EditorLayout, nullptr);
        std::vector<const TTag *> controls;
        CollectControls(*def.EditorLayout, controls);
        ASSERT_FALSE(controls.empty());
        QSet<QString> names;
        for (const TTag *control : controls) {
            // Compared in upper case because Rewrite upper-cases the names to make symbols, where
            // "Name" and "NAME" would share one value. Two controls without a NAME also fail,
            // since both read as empty.
            const QString name = Attribute(*control, "NAME").toUpper();
            EXPECT_FALSE(names.contains(name)) << "repeated control " << name.toStdString();
            names.insert(name);
            EXPECT_TRUE(kControlTypes.contains(Attribute(*control, "TYPE"), Qt::CaseInsensitive))
                << Attribute(*control, "TYPE").toStdString();
        }
        // Needs a second pass: FOCUSCONTROL may name a control that comes later in the layout, so
        // the set of names has to be complete first.
        for (const TTag *control : controls) {
            const QString focus = Attribute(*control, "FOCUSCONTROL").toUpper();
            EXPECT_TRUE(focus.isEmpty() || names.contains(focus)) << focus.toStdString();
        }
        // An ATTRIB whose CONTROL names no existing control would put its value into a symbol that
        // no control of the dialog shows.
        if (def.Attributes) {
            for (const TTag *attrib : def.Attributes->GetChildTags(QStringLiteral("ATTRIB")))
                EXPECT_TRUE(names.contains(Attribute(*attrib, "CONTROL").toUpper()))
                    << Attribute(*attrib, "NAME").toStdString();
        }

        EXPECT_FALSE(LayoutTemplate(def, QStringLiteral("TAG")).isEmpty());
        // Both sections must be there exactly when the body is edited: qvquery needs them, and
        // qvset must not have them.
        EXPECT_EQ(LayoutTemplate(def, QStringLiteral("TAGBODY")).isEmpty(), !def.BodyEditing);
        EXPECT_EQ(LayoutTemplate(def, QStringLiteral("ENDTAG")).isEmpty(), !def.BodyEditing);
        ASSERT_NE(def.TagDescription, nullptr);
        // The description has to be text inside the definition and not a reference to a help file.
        // startsWith is case-sensitive, so "<P>" would fail too.
        EXPECT_FALSE(def.TagDescription->GetAttributes().HasAttribute(QStringLiteral("HELPFILE")));
        ASSERT_FALSE(def.TagDescription->GetChildren().empty());
        EXPECT_TRUE(def.TagDescription->GetChildren().front()->AsText()->GetValue().startsWith(QLatin1String("<p>")));
    }
}

// The tag editor's templates run over what an untouched dialog holds: every
// control shows the attribute mapped to it, or nothing.
class ShippedTemplatesTest : public ShippedTagDefsTest
{
protected:
    // Returns the opening tag as the TAG section writes it. newBody and endTag receive the output
    // of the TAGBODY and ENDTAG sections; a null pointer means that section is not run. The
    // definition is found by the tag's own name, so tagText must start with a tag that has one.
    QString Rewrite(const QString &tagText, bool linear, const QString &indent = QString(),
                    const QString &body = QString(), QString *newBody = nullptr, QString *endTag = nullptr)
    {
        TTagParser parser;
        parser.SetSkipText(false);
        // Tags such as <qvset ParameterStruct['Region']=url.Region> hold an expression and not a
        // list of attributes, and they have to get through the parser as well.
        parser.SetIgnoreErrors(true);
        // tag refers into this list, so the list must live until the templates have run.
        const TTagList items = parser.ParseText(tagText);
        const TTag &tag = *items.front()->AsTag();
        TTagDef &def = Definition(tag.GetName());

        TTemplateRun run;
        std::vector<const TTag *> controls;
        CollectControls(*def.EditorLayout, controls);
        // Every control gets an empty symbol before the attributes are applied, so a template can
        // ask for a control whose attribute the tag lacks. Doing this after the next loop would
        // wipe the values.
        for (const TTag *control : controls)
            run.symbols.SetValue(Attribute(*control, "NAME").toUpper(), QString());
        QStringList mapped;
        for (const TTag *attrib : def.Attributes->GetChildTags(QStringLiteral("ATTRIB"))) {
            const QString name = Attribute(*attrib, "NAME");
            mapped << name.toUpper();
            // For embedded code the value is all that follows the first space, without the closing
            // bracket: <qvset columnList=""> gives columnList="". An attribute missing from the
            // tag reaches the continue, and its control keeps what it had.
            QString value;
            if (name == QLatin1String("$$TAGBODY"))
                value = body;
            else if (name == QLatin1String("$$EMBEDDEDCODESTRING"))
                value = tagText.mid(tagText.indexOf(QLatin1Char(' ')) + 1).chopped(1).trimmed();
            else if (tag.GetAttributes().HasAttribute(name))
                value = tag.GetAttributes().GetValue(name);
            else
                continue;
            run.symbols.SetValue(Attribute(*attrib, "CONTROL").toUpper(), value);
        }
        QStringList unknown;
        // Attributes without an ATTRIB entry are kept as well, in the tag's own spelling and with
        // double quotes around the value.
        for (const QString &name : tag.GetAttributes().GetNames())
            if (!mapped.contains(name.toUpper()))
                unknown << name + QStringLiteral("=\"") + tag.GetAttributes().GetValue(name) + QLatin1Char('"');
        // Without the linear layout, further attributes line up under the first one. For qvloop
        // that takes 6 + 2 = 8 spaces, the width of "<qvloop ". The separator stands only between
        // unknown attributes; what comes before the first of them is up to the template.
        const QString separator =
            linear ? QStringLiteral(" ")
                   : QStringLiteral("\r\n") + QString(tag.GetLocalName().size() + 2, QLatin1Char(' '));
        run.symbols.SetValue(QStringLiteral("TAGDATAUnknownAttributes"), unknown.join(separator));
        run.symbols.SetValue(QStringLiteral("OPTIONLinearLayout"),
                             linear ? QStringLiteral("true") : QStringLiteral("false"));
        run.symbols.SetValue(QStringLiteral("OPTIONLowerCaseTags"), QStringLiteral("true"));
        run.symbols.SetValue(QStringLiteral("EDITORTagIndentString"), indent);
        run.symbols.SetValue(QStringLiteral("TAGDATATagBodyString"), body);

        // The sections share one processor but each has its own trim setting, so it is set again
        // before every run. trim starts as true because LayoutTemplate leaves it alone when the
        // section is missing.
        const auto runSection = [&](const QString &section) {
            bool trim = true;
            const QString text = LayoutTemplate(def, section, &trim);
            run.processor.SetTrimOutput(trim);
            return text.isEmpty() ? QString() : run.Run(text);
        };
        if (newBody)
            *newBody = runSection(QStringLiteral("TAGBODY"));
        if (endTag)
            *endTag = runSection(QStringLiteral("ENDTAG"));
        return runSection(QStringLiteral("TAG"));
    }
};

TEST_F(ShippedTemplatesTest, AnUntouchedDialogGivesTheTagBack)
{
    struct TCase
    {
        const char *tag;
        const char *expected; // the same tag unless given
    };
    // An expected text is given where the template's order or spelling differs from the input. In
    // the third case output stands before returntype and comes back after it; in the qvquery case
    // MaxRows comes back as maxrows. The value with inner double quotes must keep its single
    // quotes.
    const TCase cases[] = {
        {"<qvfunction name=\"GetReportXML\" output=\"no\">", nullptr},
        {"<qvfunction name=\"ReportQuery\" returntype=\"query\" output=\"no\" access=\"public\">", nullptr},
        {"<qvfunction name=\"GetDefaultReportFormat\" output=\"no\" returntype=\"string\">",
         "<qvfunction name=\"GetDefaultReportFormat\" returntype=\"string\" output=\"no\">"},
        {"<qvargument name=\"StructType\" type=\"string\" default=\"parameter\">", nullptr},
        {"<qvargument name=\"ReportQuery\" required=\"no\">", nullptr},
        {"<qvset columnList=\"\">", nullptr},
        {"<qvset ParameterStruct['Region']=url.Region>", nullptr},
        {"<qvreturn HeaderInfo & XMLDocument>", nullptr},
        {"<qvif isDefined(\"url.Region\")>", nullptr},
        {"<qvloop list=\"#columnList#\" index=\"columnName\">", nullptr},
        {"<qvoutput>", nullptr},
        {"<qvsavecontent variable=\"XMLDocument\">", nullptr},
        {"<qvquery name=\"MyQuery\" datasource=\"Sales\" username=\"u\" MaxRows=\"10\" "
         "cachedwithin=\"#CreateTimeSpan(0,1,0,0)#\">",
         "<qvquery name=\"MyQuery\" datasource=\"Sales\" username=\"u\" maxrows=\"10\" "
         "cachedwithin=\"#CreateTimeSpan(0,1,0,0)#\">"},
        {"<qvqueryparam value=\"#local2#\" qvsqltype=\"QV_SQL_INTEGER\" null=\"#iif(local2 EQ '', DE('yes'), "
         "DE('no'))#\">",
         nullptr},
        {"<qvqueryparam value=\"#param.CustID#\" qvsqltype=\"QV_SQL_INTEGER\" list=\"yes\">", nullptr},
        {"<qvinvoke component=\"qvcfilename\" method=\"ReportQuery\" returnvariable=\"myQuery\">", nullptr},
        {"<qvreport template=\"sales.qvr\" format=\"pdf\" query=\"MyQuery\">", nullptr},
        {"<qvreportparam name=\"Region\" value=\"MyValue\">", nullptr},
        {"<qvchart name=\"GeneratedChart\" returnAsInputStream=\"yes\" format=\"png\" title=\"Sales\" "
         "chartheight=\"200\" "
         "chartwidth=\"300\">",
         "<qvchart name=\"GeneratedChart\" returnasinputstream=\"yes\" format=\"png\" chartheight=\"200\" "
         "chartwidth=\"300\" title=\"Sales\">"},
        {"<qvchartseries serieslabel=\"Sales\" type=\"bar\" seriescolor=\"##FF0000\" query=\"GeneratedQuery_0\">",
         nullptr},
        {"<qvchartdata item=\"North\" value=\"12\">", nullptr},
        {"<qvchartdata item='say \"hi\"' value=\"1\">", nullptr},
    };
    for (const TCase &c : cases) {
        const QString tag = QString::fromUtf8(c.tag);
        EXPECT_EQ(Rewrite(tag, true), c.expected ? QString::fromUtf8(c.expected) : tag) << c.tag;
    }
}

TEST_F(ShippedTemplatesTest, AttributesOnSeparateLinesWithoutTheLinearLayout)
{
    // Each attribute starts with a line break, then the tab passed as indent, then the 8 spaces
    // that match "<qvloop ". The tag itself gets no indent.
    EXPECT_EQ(Rewrite(QStringLiteral("<qvloop list=\"a,b\" index=\"i\" extra=\"1\">"), false, QStringLiteral("\t")),
              QStringLiteral("<qvloop\r\n\t        list=\"a,b\"\r\n\t        index=\"i\"\r\n\t        extra=\"1\">"));
}

TEST_F(ShippedTemplatesTest, BodyTagsWriteTheirBodyAndEndTag)
{
    QString body, endTag;
    // The line breaks at both ends matter: the body must come back unchanged, so the output of the
    // TAGBODY section must not be trimmed.
    const QString sql = QStringLiteral("\r\n\tSELECT *\r\n\tFROM Orders\r\n");
    EXPECT_EQ(Rewrite(QStringLiteral("<qvquery name=\"q\">"), true, QString(), sql, &body, &endTag),
              QStringLiteral("<qvquery name=\"q\">"));
    EXPECT_EQ(body, sql);
    EXPECT_EQ(endTag, QStringLiteral("</qvquery>"));
    // body and endTag are used again here; Rewrite overwrites both on each call that passes them.
    EXPECT_EQ(Rewrite(QStringLiteral("<qvscript>"), true, QString(), QStringLiteral("x = 1;"), &body, &endTag),
              QStringLiteral("<qvscript>"));
    EXPECT_EQ(body, QStringLiteral("x = 1;"));
    EXPECT_EQ(endTag, QStringLiteral("</qvscript>"));
}

} // namespace
