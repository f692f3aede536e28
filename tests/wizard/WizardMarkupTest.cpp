/*
 * Checks how wizard markup becomes dialog controls, one stage per test and without building a
 * widget. Raw lines are split into tag items with includes expanded, an item is parsed into a name
 * and attributes, and the attributes then drive lookup, placement and alignment. Most tests run a
 * table of cases through non-fatal EXPECT checks, so one bad case does not hide the rest, and
 * stream the input or a label to identify the failing row. The tests share no state, and only the
 * include test writes files.
 */
#include "QvTestMain.h"
#include "u_WizardMarkup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Turns a list into one string such as [<PAGE>|</PAGE>], so a failed comparison prints both lists
// whole and in order.
std::string Show(const QStringList &list)
{
    return QStringLiteral("[%1]").arg(list.join(QStringLiteral("|"))).toStdString();
}

// One row of the splitting table: the raw lines go in together, and Items holds the expected
// result in order.
struct SplitCase
{
    // Names the rule under test and appears only in the failure message.
    const char *What;
    QStringList Lines;
    // When true, only the page itself is wanted: text before <PAGE is dropped and no PAGE tag
    // means no items. When false, all items are kept.
    bool PageMode;
    QStringList Items;
};

} // namespace

TEST(WizardMarkup, SplitsSectionsIntoItems)
{
    // A cut falls before a "<" that is followed by neither a blank nor a digit, and not after ">".
    // That is why "some text <b> more" gives two items, with "MORE" still attached to <B>. Inside
    // quotes neither the cut nor the upper-casing applies. Blanks collapse before the extra one is
    // added behind a closing quote, so 'Hi There' is followed by two blanks. Whether an unquoted
    // value keeps its case depends on tag and attribute together: TEXT does on BROWSEEDITBOX but
    // not on EDITBOX.
    const SplitCase cases[] = {
        {"blanks, tabs and line breaks collapse",
         {QStringLiteral("<page>"), QStringLiteral("  <label\tname=a   />\r"), QStringLiteral("</page>")},
         true,
         {QStringLiteral("<PAGE>"), QStringLiteral("<LABEL NAME=A />"), QStringLiteral("</PAGE>")}},
        {"\"/n \" becomes \"/n\" and a closing quote gets a blank",
         {QStringLiteral("<memo text=\"One/n two\"/>")},
         false,
         {QStringLiteral("<MEMO TEXT=\"One/ntwo\" />")}},
        {"a comment between tags vanishes",
         {QStringLiteral("<page><!-- a <label/> --><edit/></page>")},
         true,
         {QStringLiteral("<PAGE>"), QStringLiteral("<EDIT/>"), QStringLiteral("</PAGE>")}},
        {"quoted values keep their case, the rest is upper case",
         {QStringLiteral("<label caption='Hi There' name=lblTitle>")},
         false,
         {QStringLiteral("<LABEL CAPTION='Hi There'  NAME=LBLTITLE>")}},
        {"unquoted values that name a file or an address keep their case, other values do not",
         {QStringLiteral("<image name=Logo filename=Images/Logo.png/><include filename=Pages/Query.inc>"),
          QStringLiteral("<browseeditbox text=/home/Ann/Reports name=edFile/><urllabel url=http://srv/Help.html>"),
          QStringLiteral("<editbox text=Abc caption=Images/Logo.png/>")},
         false,
         {QStringLiteral("<IMAGE NAME=LOGO FILENAME=Images/Logo.png/>"),
          QStringLiteral("<INCLUDE FILENAME=Pages/Query.inc>"),
          QStringLiteral("<BROWSEEDITBOX TEXT=/home/Ann/Reports NAME=EDFILE/>"),
          QStringLiteral("<URLLABEL URL=http://srv/Help.html>"),
          QStringLiteral("<EDITBOX TEXT=ABC CAPTION=IMAGES/LOGO.PNG/>")}},
        {"text between tags is an item",
         {QStringLiteral("some text <b> more")},
         false,
         {QStringLiteral("SOME TEXT"), QStringLiteral("<B> MORE")}},
        {"a \"<\" before a blank or digit does not cut",
         {QStringLiteral("<label caption=a<1 < b/>")},
         false,
         {QStringLiteral("<LABEL CAPTION=A<1 < B/>")}},
        {"page mode cuts before <PAGE",
         {QStringLiteral("junk"), QStringLiteral("more junk <page caption=x>")},
         true,
         {QStringLiteral("<PAGE CAPTION=X>")}},
        {"page mode keeps only the last item after the first </PAGE",
         {QStringLiteral("<page><a/></page><b/></page><c/>")},
         true,
         {QStringLiteral("<PAGE>"), QStringLiteral("<A/>"), QStringLiteral("</PAGE>"), QStringLiteral("<C/>")}},
        {"no PAGE tag, no page", {QStringLiteral("<label/><edit/>")}, true, {}},
        {"an unclosed quote takes the rest as one item",
         {QStringLiteral("<page><label caption=\"open <b/>")},
         true,
         {QStringLiteral("<PAGE>"), QStringLiteral("<LABEL CAPTION=\"open <b/>")}},
        {"an empty section has no items", {QStringLiteral("  "), QString()}, false, {}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(Show(SplitPageMarkup(c.Lines, QString(), c.PageMode)), Show(c.Items)) << c.What;
}

// Each include is looked up from the folder of the file that contains it. An include that cannot
// be expanded, because its file is absent or already being read, stays in the result as an
// ordinary tag.
TEST(WizardMarkup, IncludesResolveAgainstTheirOwnFile)
{
    const QString folder = qv::test::TempFolder() + QStringLiteral("/includes");
    // Writes one file below the test folder and returns its full path. The check inside is
    // EXPECT_TRUE because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    auto write = [&](const QString &name, const QString &text) {
        const QString path = folder + QLatin1Char('/') + name;
        // QFile does not create folders, so "sub" and "Mixed" must exist before the open.
        QDir().mkpath(QFileInfo(path).path());
        // The file is closed when this object goes out of scope, so the text is on disk before the
        // splitter reads it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    };
    // The main file stays empty because its markup is passed as lines below. Its path matters only
    // as the starting point for "sub/one.inc".
    const QString wizard = write(QStringLiteral("main.crw"), QString());
    // Names "two.inc" without "sub/", so it is found only when the search starts from the folder
    // of one.inc and not from that of main.crw.
    write(QStringLiteral("sub/one.inc"), QStringLiteral("<label name=one/>\n<include filename=\"two.inc\"/>"));
    // The second file includes itself: the inner include stays as a tag.
    write(QStringLiteral("sub/two.inc"), QStringLiteral("<edit name=two/><include filename=\"two.inc\"/>"));

    // The label comes from one.inc and the edit from two.inc, both in the place of the outer
    // include tag. Two include tags remain: the one by which two.inc names itself and the one for
    // the absent none.inc.
    const QStringList items = SplitPageMarkup({QStringLiteral("<page><include filename=\"sub/one.inc\"/>"),
                                               QStringLiteral("<include filename=\"none.inc\"/></page>")},
                                              wizard, true);
    EXPECT_EQ(Show(items), Show({QStringLiteral("<PAGE>"), QStringLiteral("<LABEL NAME=ONE/>"),
                                 QStringLiteral("<EDIT NAME=TWO/>"), QStringLiteral("<INCLUDE FILENAME=\"two.inc\" />"),
                                 QStringLiteral("<INCLUDE FILENAME=\"none.inc\" />"), QStringLiteral("</PAGE>")}));

    // An unquoted name finds a file whose name is not all upper case.
    write(QStringLiteral("Mixed/Three.inc"), QStringLiteral("<label name=three/>"));
    // On a case-sensitive file system MIXED/THREE.INC would not be found, so the name has to keep
    // its case until the file is opened.
    EXPECT_EQ(Show(SplitPageMarkup({QStringLiteral("<include filename=Mixed/Three.inc/>")}, wizard, false)),
              Show({QStringLiteral("<LABEL NAME=THREE/>")}));
}

// Items are given here as the splitter leaves them, upper case outside quotes.
TEST(WizardMarkup, ParsesTags)
{
    struct Case
    {
        QString Item;
        bool IsEndTag;
        QString Name;
        bool SelfClosing;
        // Attributes keep their order and lose their quotes, and one without a value is just its
        // name. The "/" before ">" only sets SelfClosing and does not show up here, with or
        // without a blank before it.
        QStringList Attributes;
    };
    // The last row has a ">" inside quotes, which must not end the tag: TEXT keeps "a > b" whole.
    const Case cases[] = {
        {QStringLiteral("<LABEL NAME=X CAPTION=\"Hello There\" />"),
         false,
         QStringLiteral("LABEL"),
         true,
         {QStringLiteral("NAME=X"), QStringLiteral("CAPTION=Hello There")}},
        {QStringLiteral("<CHECKBOX CHECKED NAME='a b'>"),
         false,
         QStringLiteral("CHECKBOX"),
         false,
         {QStringLiteral("CHECKED"), QStringLiteral("NAME=a b")}},
        {QStringLiteral("<ITEM/>"), false, QStringLiteral("ITEM"), true, {}},
        {QStringLiteral("<PAGE>"), false, QStringLiteral("PAGE"), false, {}},
        {QStringLiteral("</PAGE>"), true, QStringLiteral("PAGE"), false, {}},
        {QStringLiteral("<EDIT TEXT=\"a > b\"/>"), false, QStringLiteral("EDIT"), true, {QStringLiteral("TEXT=a > b")}},
    };
    for (const Case &c : cases) {
        const TWizardTag tag = ParseWizardTag(c.Item);
        EXPECT_EQ(tag.IsEndTag, c.IsEndTag) << c.Item.toStdString();
        EXPECT_EQ(tag.Name, c.Name) << c.Item.toStdString();
        EXPECT_EQ(tag.SelfClosing, c.SelfClosing) << c.Item.toStdString();
        EXPECT_EQ(Show(tag.Attributes), Show(c.Attributes)) << c.Item.toStdString();
    }
}

TEST(WizardMarkup, ReadsAttributesAndTruthValues)
{
    // NAME is present twice, first bare and then with a value, to show that the first match wins.
    // NAMEX guards against matching by prefix.
    const QStringList attributes = {QStringLiteral("NAME"), QStringLiteral("NAME=x"), QStringLiteral("NAMEX=y"),
                                    QStringLiteral("CAPTION=a=b")};
    // An attribute without a value gives an empty string, while an absent one gives nullopt, so
    // callers can tell the two apart. The value starts after the first "=", which turns
    // CAPTION=a=b into "a=b". The name must match in full and in case.
    const std::pair<const char *, std::optional<QString>> lookups[] = {
        {"NAME", QString()},   {"NAMEX", QStringLiteral("y")}, {"CAPTION", QStringLiteral("a=b")},
        {"NAM", std::nullopt}, {"name", std::nullopt},         {"HINT", std::nullopt}};
    for (const auto &[name, value] : lookups)
        EXPECT_EQ(GetTagAttribute(attributes, QLatin1String(name)), value) << name;
    // The same two entries in reverse order now give "x", again the first match.
    EXPECT_EQ(GetTagAttribute({QStringLiteral("NAME=x"), QStringLiteral("NAME")}, QStringLiteral("NAME")),
              QStringLiteral("x"));

    // True are the words, in either case as shown, and numbers other than zero, negative ones
    // included. Other text and an empty value count as false.
    const std::pair<const char *, bool> truths[] = {{"TRUE", true}, {"yes", true}, {"-1", true}, {"7", true},
                                                    {"0", false},   {"x", false},  {"", false},  {"no", false}};
    for (const auto &[value, expected] : truths)
        EXPECT_EQ(IsTrueValue(QLatin1String(value)), expected) << value;
}

TEST(WizardMarkup, NamesPathsAndKeys)
{
    // A name starts with a letter or underscore and goes on with letters, digits or underscores.
    // "new" has that form and is still refused, while "NEW" passes, so the check for reserved
    // words heeds case.
    const std::pair<const char *, bool> names[] = {{"lblTitle", true}, {"LBLTITLE", true}, {"_a1", true},
                                                   {"1abc", false},    {"new", false},     {"a b", false},
                                                   {"a-b", false},     {"", false},        {"NEW", true}};
    for (const auto &[name, valid] : names)
        EXPECT_EQ(IsValidComponentName(QLatin1String(name)), valid) << name;

    const QString report = QStringLiteral("/t/r/a.qvr");
    // The report's folder is cut off only as a whole folder and in matching case. "/t/rx/b.qvr"
    // begins with "/t/r" too, but lies in another folder and stays absolute. Without a report file
    // the path comes back unchanged.
    const std::tuple<const char *, QString, const char *> paths[] = {{"/t/r/sub/b.qvr", report, "sub/b.qvr"},
                                                                     {"/T/r/x", report, "/T/r/x"},
                                                                     {"/t/rx/b.qvr", report, "/t/rx/b.qvr"},
                                                                     {"/t/r/sub/b.qvr", QString(), "/t/r/sub/b.qvr"}};
    for (const auto &[path, reportFile, expected] : paths)
        EXPECT_EQ(RelativeToReport(QLatin1String(path), reportFile), QLatin1String(expected)) << path;

    // Besides digits and the minus sign, certain control characters must pass, or editing keys
    // such as backspace and tab would stop working in the field. They are not let through as a
    // group: 0x03 is refused. A key without text is accepted.
    const std::pair<QString, bool> keys[] = {{QStringLiteral("1"), true},
                                             {QStringLiteral("-"), true},
                                             {QStringLiteral("."), false},
                                             {QStringLiteral("a"), false},
                                             {QStringLiteral("\b"), true},
                                             {QStringLiteral("\t"), true},
                                             {QStringLiteral("\r"), true},
                                             {QString(QChar(0x16)), true},
                                             {QString(QChar(0x18)), true},
                                             {QString(QChar(0x03)), false},
                                             {QString(), true}};
    // Prints the character code, since control characters would be unreadable in the message. The
    // empty key has no first character to read, hence the test for it.
    for (const auto &[key, accepted] : keys)
        EXPECT_EQ(IntegerKeyAccepted(key), accepted) << int(key.isEmpty() ? 0 : key[0].unicode());
}

TEST(WizardMarkup, PlacesControls)
{
    // With CORNER=SE the control starts at 10 + 50 = 60 and 20 + 30 = 50, one past what
    // QRect::right() and bottom() return. TOP=5 and LEFT=-3 then shift it to (57, 55). A missing
    // or unknown corner means the top left one.
    const QRect anchor(10, 20, 50, 30), other(5, 6, 70, 80);
    TPlacementContext context;
    context.Container = QSize(300, 200);
    context.Notebook = QSize(442, 229);
    // Ignores case because unquoted attribute values reach placement in upper case, whatever the
    // control's own spelling. An unknown name gives nullopt, and the attribute that used it then
    // has no effect.
    context.FindControl = [&](const QString &name) -> std::optional<QRect> {
        if (name.compare(QLatin1String("anchor"), Qt::CaseInsensitive) == 0)
            return anchor;
        if (name.compare(QLatin1String("other"), Qt::CaseInsensitive) == 0)
            return other;
        return std::nullopt;
    };
    // Copied after FindControl is set, so both contexts find the same controls.
    TPlacementContext unsized = context;
    // A container without a size makes the Notebook size count instead, with a margin of 5 rather
    // than 10: the width is 442 - 0 - 5 = 437 and the height 229 - 20 - 5 = 204.
    unsized.Container = QSize(0, 0);

    struct Case
    {
        QStringList Attributes;
        const TPlacementContext *Context;
        QRect Expected;
    };
    // What the attributes leave alone keeps these values, as in the row whose names are all
    // unknown.
    const QRect start(0, 0, 40, 20);
    // MAXIMUM as a position is the container's far edge, here (300, 200). As a size it fills what
    // is left behind the control's position, less 10: 200 - 20 - 10 = 170 high, 300 - 10 - 10 =
    // 280 wide. The size therefore depends on the final position. A control's name as a value
    // copies the matching side of that control, so TOP=other gives 6 and HEIGHT=OTHER gives 80.
    const Case cases[] = {
        {{}, &context, start},
        {{QStringLiteral("ANCHOR=ANCHOR")}, &context, QRect(10, 20, 40, 20)},
        {{QStringLiteral("ANCHOR=ANCHOR"), QStringLiteral("CORNER=NE")}, &context, QRect(60, 20, 40, 20)},
        {{QStringLiteral("ANCHOR=ANCHOR"), QStringLiteral("CORNER=SE")}, &context, QRect(60, 50, 40, 20)},
        {{QStringLiteral("ANCHOR=ANCHOR"), QStringLiteral("CORNER=SW")}, &context, QRect(10, 50, 40, 20)},
        {{QStringLiteral("ANCHOR=ANCHOR"), QStringLiteral("CORNER=XX")}, &context, QRect(10, 20, 40, 20)},
        {{QStringLiteral("ANCHOR=ANCHOR"), QStringLiteral("CORNER=SE"), QStringLiteral("TOP=5"),
          QStringLiteral("LEFT=-3")},
         &context,
         QRect(57, 55, 40, 20)},
        {{QStringLiteral("ANCHOR=NOBODY"), QStringLiteral("TOP=5")}, &context, QRect(0, 5, 40, 20)},
        {{QStringLiteral("TOP=MAXIMUM"), QStringLiteral("LEFT=MAXIMUM")}, &context, QRect(300, 200, 40, 20)},
        {{QStringLiteral("TOP=other"), QStringLiteral("LEFT=OTHER")}, &context, QRect(5, 6, 40, 20)},
        {{QStringLiteral("TOP=NOBODY"), QStringLiteral("LEFT=?"), QStringLiteral("WIDTH=NOBODY")}, &context, start},
        {{QStringLiteral("TOP=20"), QStringLiteral("HEIGHT=MAXIMUM")}, &context, QRect(0, 20, 40, 170)},
        {{QStringLiteral("LEFT=10"), QStringLiteral("WIDTH=MAXIMUM")}, &context, QRect(10, 0, 280, 20)},
        {{QStringLiteral("HEIGHT=OTHER"), QStringLiteral("WIDTH=OTHER")}, &context, QRect(0, 0, 70, 80)},
        {{QStringLiteral("HEIGHT=33"), QStringLiteral("WIDTH=44")}, &context, QRect(0, 0, 44, 33)},
        {{QStringLiteral("TOP=20"), QStringLiteral("HEIGHT=MAXIMUM"), QStringLiteral("WIDTH=MAXIMUM")},
         &unsized,
         QRect(0, 20, 437, 204)},
        {{QStringLiteral("TOP=MAXIMUM")}, &unsized, QRect(0, 229, 40, 20)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceWizardControl(start, c.Attributes, *c.Context), c.Expected) << Show(c.Attributes);
}

TEST(WizardMarkup, AlignsControlsByKind)
{
    // An unknown alignment counts the same as none at all.
    EXPECT_EQ(WizardAlignOf({QStringLiteral("ALIGNMENT=CLIENT")}), TWizardAlign::Client);
    EXPECT_EQ(WizardAlignOf({QStringLiteral("ALIGNMENT=MIDDLE")}), TWizardAlign::None);
    EXPECT_EQ(WizardAlignOf({}), TWizardAlign::None);

    // Created client first, then left and bottom: the client control takes
    // what the others leave.
    const std::vector<QRect> rects =
        AlignWizardControls(QRect(0, 0, 200, 100), {{TWizardAlign::Client, QRect(1, 1, 5, 5)},
                                                    {TWizardAlign::Left, QRect(0, 0, 30, 5)},
                                                    {TWizardAlign::Bottom, QRect(0, 0, 5, 20)},
                                                    {TWizardAlign::None, QRect(7, 8, 9, 10)},
                                                    {TWizardAlign::Top, QRect(0, 0, 5, 10)},
                                                    {TWizardAlign::Right, QRect(0, 0, 15, 5)}});
    // Results stay in input order, but space is handed out by kind. Top and bottom take the full
    // width first, which leaves 100 - 10 - 20 = 70 in height for left and right, although left was
    // listed before them. The client gets 200 - 30 - 15 = 155 in width, and its own rectangle is
    // ignored. The control without alignment is returned untouched and takes no space from the
    // others.
    const std::vector<QRect> expected = {QRect(30, 10, 155, 70), QRect(0, 10, 30, 70), QRect(0, 80, 200, 20),
                                         QRect(7, 8, 9, 10),     QRect(0, 0, 200, 10), QRect(185, 10, 15, 70)};
    EXPECT_EQ(rects, expected);
}
