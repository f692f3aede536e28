/*
 * Turns the text of a wizard page into tag items and works out positions and layouts from their
 * attributes. SplitPageMarkup is the way in: the lines are joined to one string, cut into items,
 * trimmed to the page when asked, and each readable INCLUDE is replaced by its file's items
 * through a recursion that shares one set of open files and one character count. ParseWizardTag
 * then reads an item into a name and attributes. The placement and alignment functions look
 * attributes up by upper-case name, which relies on the splitting having upper-cased them. Apart
 * from constant tables, nothing is kept between calls.
 */
#include "u_WizardMarkup.h"

#include "u_Exception.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_Text.h"
#include "u_TextUtils.h"
#include "u_WizardDefinition.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace qv {

namespace {

bool IsQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Step one of the split: one line of text with single blanks.
QString CollapseMarkup(const QStringList &lines)
{
    // Blanks are collapsed before quotes are looked at, so runs of blanks and line breaks inside a
    // quoted value shrink to one blank as well.
    QString text = lines.join(QLatin1Char(' '));
    for (QChar &c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    QString collapsed;
    collapsed.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char(' ') || !collapsed.endsWith(QLatin1Char(' ')))
            collapsed += c;
    // This must follow the collapsing, when at most one blank can come after "/n": "a /n   b" is
    // first "a /n b" and then "a /nb".
    collapsed.replace(QLatin1String("/n "), QLatin1String("/n"));
    return Trim(collapsed);
}

// Whether the attribute whose name ends the tag text so far names a file
// (or a web address), so that its value keeps the case it was written in.
bool ValueNamesFile(const QString &tagSoFar)
{
    if (!tagSoFar.startsWith(QLatin1Char('<')))
        return false;
    // The tag name ends at the first blank and the attribute name starts after the last one:
    // "<URLLABEL NAME=X URL" gives URLLABEL and URL. The blank that SplitItems adds after a
    // closing quote keeps this true when the next attribute follows the quote directly.
    const qsizetype nameEnd = tagSoFar.indexOf(QLatin1Char(' '));
    if (nameEnd < 0)
        return false;
    const QStringView tag = QStringView(tagSoFar).mid(1, nameEnd - 1);
    const QStringView attribute = QStringView(tagSoFar).mid(tagSoFar.lastIndexOf(QLatin1Char(' ')) + 1);
    return attribute == QLatin1String("FILENAME") ||
           (attribute == QLatin1String("TEXT") && tag == QLatin1String("BROWSEEDITBOX")) ||
           (attribute == QLatin1String("URL") && tag == QLatin1String("URLLABEL"));
}

// Makes one pass in which each character is inside a comment, inside quotes or plain. An item runs
// from one tag's "<" to the next tag's, so text after a ">" stays with the tag before it:
// "<B>hi</B>" gives "<B>HI" and "</B>".
QStringList SplitItems(const QString &text)
{
    static const QLatin1String commentOpen("<!--"), commentClose("-->");
    QStringList items;
    QString current;
    QChar quote;
    bool inComment = false;
    // Inside an unquoted value that names a file: written as it stands up to
    // the blank or ">" that ends it.
    bool keepCase = false;
    auto endItem = [&] {
        const QString item = Trim(current);
        if (!item.isEmpty())
            items << item;
        current.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inComment) {
            // Quotes mean nothing inside a comment, and a comment that is never closed swallows
            // the rest of the text. The index moves on by one less than the marker's length
            // because the loop adds the last step.
            if (QStringView(text).mid(i).startsWith(commentClose)) {
                inComment = false;
                i += commentClose.size() - 1;
            }
            continue;
        }
        // Until the same quote character returns, "<", ">" and the other kind of quote are plain
        // text and no item can end.
        if (!quote.isNull()) {
            current += c;
            if (c == quote) {
                quote = QChar();
                current += QLatin1Char(' ');
            }
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
            current += c;
        } else if (QStringView(text).mid(i).startsWith(commentOpen)) {
            inComment = true;
            i += commentOpen.size() - 1;
        } else if (c == QLatin1Char('<') && i + 1 < text.size() &&
                   (text[i + 1] == QLatin1Char('/') || text[i + 1].isLetter())) {
            // Only a "<" followed by "/" or a letter starts an item, so "a < b" stays text. The
            // flag is cleared here because an unquoted file value may run straight into the next
            // tag.
            keepCase = false;
            endItem();
            current += c;
        } else if (c == QLatin1Char('=') && !keepCase) {
            // At this point the item's text ends with the attribute's name. While the flag is on,
            // a further "=" does not come here, so a value such as "Page?Id=5" keeps its case to
            // the end.
            keepCase = ValueNamesFile(current);
            current += c;
        } else {
            if (c == QLatin1Char(' ') || c == QLatin1Char('>') ||
                (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('>')))
                keepCase = false;
            current += keepCase ? c : c.toUpper();
        }
    }
    endItem();
    return items;
}

void KeepPage(QStringList &items)
{
    static const QLatin1String pageOpen("<PAGE"), pageClose("</PAGE");
    // Joining stops at one item, so there is always a second one to take. The joined text is
    // separated by a blank, and the part before the page tag is cut off below.
    while (!items.isEmpty() && !items.first().contains(pageOpen) && items.size() > 1)
        items[0] += QLatin1Char(' ') + items.takeAt(1);
    if (items.isEmpty() || !items.first().contains(pageOpen)) {
        items.clear();
        return;
    }
    items[0] = items[0].mid(items[0].indexOf(pageOpen));
    for (qsizetype i = 1; i < items.size(); ++i) {
        if (!items[i].startsWith(pageClose))
            continue;
        // Everything between the closing tag and the last item goes. With six items and the
        // closing tag at index 2, two items are removed from index 3 and the old index 5 follows
        // the closing tag. When at most one item follows, nothing is removed.
        if (i + 1 < items.size() - 1)
            items.remove(i + 1, items.size() - i - 2);
        break;
    }
}

// The markup of one file or section, its includes replaced; `including`
// holds the files being included around it, `length` the characters read so
// far.
QStringList SplitMarkup(const QStringList &lines, const QString &wizardFile, bool pageMode, QSet<QString> &including,
                        qsizetype &length)
{
    // The page is cut out before any include is opened, so its tags are looked for in the
    // section's own lines only. Included files are split with page mode off and taken whole.
    QStringList items = SplitItems(CollapseMarkup(lines));
    if (pageMode)
        KeepPage(items);
    QStringList result;
    for (const QString &item : std::as_const(items)) {
        const TWizardTag tag = ParseWizardTag(item);
        // ParseWizardTag also finds a name in plain text without a "<", so the test of the first
        // character keeps a text beginning with the word INCLUDE from being taken for the tag.
        const std::optional<QString> name =
            !tag.IsEndTag && tag.Name == QLatin1String("INCLUDE") && item.startsWith(QLatin1Char('<'))
                ? GetTagAttribute(tag.Attributes, QStringLiteral("FILENAME"))
                : std::nullopt;
        const QString path = name ? ResolveWizardPath(wizardFile, *name) : QString();
        QString text;
        // The order matters: the file is read only after the path is known, is not already open
        // further out and is a file. Any failure keeps the tag as an ordinary item.
        if (path.isEmpty() || including.contains(path) || !QFileInfo(path).isFile() || !LoadTextFile(path, text)) {
            result << item;
            continue;
        }
        // The count covers the raw text of nested and neighbouring includes alike, since all
        // levels share it. The section's own lines are not counted.
        length += text.size();
        if (length > kMaxWizardScriptLength)
            throw Exception(FormatText(
                TranslateText(QStringLiteral("The markup included by \"%s\" is too large (more than %d characters).")),
                {wizardFile, QString::number(kMaxWizardScriptLength)}));
        // The path is in the set only while its own items are being read. A file may therefore be
        // included twice side by side, but not inside itself.
        including.insert(path);
        result << SplitMarkup(SplitLines(text), path, false, including, length);
        including.remove(path);
    }
    return result;
}

// The end of the token starting at `from`: a blank or tab, ">" or "/>"
// outside quotes.
qsizetype TokenEnd(const QString &text, qsizetype from)
{
    // Returns the text's length when nothing ends the token, which includes a quote left open.
    // Starting on a stop character gives an empty token.
    QChar quote;
    qsizetype i = from;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('>') ||
                   QStringView(text).mid(i).startsWith(QLatin1String("/>"))) {
            break;
        }
    }
    return i;
}

QString UnquoteAttribute(QString token)
{
    // Only a quote directly after the first "=" counts as the opening one, so a later "=" in the
    // value does no harm. TEXT="A B" becomes TEXT=A B, and TEXT="" becomes TEXT= with an empty
    // value.
    const qsizetype equals = token.indexOf(QLatin1Char('='));
    if (equals >= 0 && equals + 1 < token.size() && IsQuote(token[equals + 1]))
        token.remove(equals + 1, 1);
    if (!token.isEmpty() && IsQuote(token.back()))
        token.chop(1);
    return token;
}

} // namespace

QStringList SplitPageMarkup(const QStringList &lines, const QString &wizardFile, bool pageMode)
{
    QSet<QString> including;
    qsizetype length = 0;
    return SplitMarkup(lines, wizardFile, pageMode, including, length);
}

TWizardTag ParseWizardTag(const QString &item)
{
    TWizardTag tag;
    qsizetype pos = 0;
    if (item.startsWith(QLatin1String("</"))) {
        tag.IsEndTag = true;
        pos = 2;
    } else {
        // Without a "<" the search gives -1, so reading starts at 0 and the first word becomes the
        // name.
        pos = item.indexOf(QLatin1Char('<')) + 1;
    }
    qsizetype end = TokenEnd(item, pos);
    tag.Name = item.mid(pos, end - pos);
    if (tag.IsEndTag)
        return tag;
    pos = end;
    while (pos < item.size()) {
        while (pos < item.size() && (item[pos] == QLatin1Char(' ') || item[pos] == QLatin1Char('\t')))
            ++pos;
        if (QStringView(item).mid(pos).startsWith(QLatin1String("/>"))) {
            tag.SelfClosing = true;
            break;
        }
        if (pos >= item.size() || item[pos] == QLatin1Char('>'))
            break;
        // Blanks, ">", "/>" and the end of the item are dealt with above, so the token has at
        // least one character and the loop moves on each time.
        end = TokenEnd(item, pos);
        tag.Attributes << UnquoteAttribute(item.mid(pos, end - pos));
        pos = end;
    }
    return tag;
}

std::optional<QString> GetTagAttribute(const QStringList &attributes, const QString &name)
{
    for (const QString &attribute : attributes) {
        if (attribute == name)
            return QString();
        // The "=" must come right after the name, so looking for TEXT does not find "TEXTCOLOR=1".
        // The comparison respects case.
        if (attribute.size() > name.size() && attribute.startsWith(name) && attribute[name.size()] == QLatin1Char('='))
            return attribute.mid(name.size() + 1);
    }
    return std::nullopt;
}

bool IsTrueValue(const QString &value)
{
    const QString upper = value.toUpper();
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("YES"))
        return true;
    const std::optional<int> number = TryStrToInt(value);
    return number && *number != 0;
}

bool IsValidComponentName(const QString &name)
{
    // The words are compared with case, as the script language does: "class" is refused and
    // "CLASS" is accepted. Unquoted names arrive in upper case, so only quoted ones can clash.
    static const QSet<QString> reserved = {
        QStringLiteral("await"),     QStringLiteral("break"),    QStringLiteral("case"),
        QStringLiteral("catch"),     QStringLiteral("class"),    QStringLiteral("const"),
        QStringLiteral("continue"),  QStringLiteral("debugger"), QStringLiteral("default"),
        QStringLiteral("delete"),    QStringLiteral("do"),       QStringLiteral("else"),
        QStringLiteral("enum"),      QStringLiteral("export"),   QStringLiteral("extends"),
        QStringLiteral("false"),     QStringLiteral("finally"),  QStringLiteral("for"),
        QStringLiteral("function"),  QStringLiteral("if"),       QStringLiteral("implements"),
        QStringLiteral("import"),    QStringLiteral("in"),       QStringLiteral("instanceof"),
        QStringLiteral("interface"), QStringLiteral("let"),      QStringLiteral("new"),
        QStringLiteral("null"),      QStringLiteral("package"),  QStringLiteral("private"),
        QStringLiteral("protected"), QStringLiteral("public"),   QStringLiteral("return"),
        QStringLiteral("static"),    QStringLiteral("super"),    QStringLiteral("switch"),
        QStringLiteral("this"),      QStringLiteral("throw"),    QStringLiteral("true"),
        QStringLiteral("try"),       QStringLiteral("typeof"),   QStringLiteral("var"),
        QStringLiteral("void"),      QStringLiteral("while"),    QStringLiteral("with"),
        QStringLiteral("yield")};
    if (name.isEmpty() || name[0].isDigit() || reserved.contains(name))
        return false;
    // Letters and digits outside ASCII are refused, and so is "$".
    for (const QChar c : name)
        if (!(c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetterOrNumber())))
            return false;
    return true;
}

QString RelativeToReport(const QString &path, const QString &reportFile)
{
    if (reportFile.isEmpty())
        return path;
    QString folder = QFileInfo(reportFile).absolutePath();
    // The closing slash keeps a neighbouring folder from matching: for a report in "/r/a", the
    // path "/r/ab/x.png" stays whole while "/r/a/x.png" becomes "x.png". A root folder already
    // ends with one.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return path.startsWith(folder) ? path.mid(folder.size()) : path;
}

QString AbsoluteToReport(const QString &name, const QString &reportFile)
{
    // An empty name counts as relative and gives the report's folder with a trailing slash, so
    // callers that treat empty specially must test for it first.
    if (reportFile.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return QFileInfo(reportFile).absolutePath() + QLatin1Char('/') + name;
}

bool IntegerKeyAccepted(const QString &keyText)
{
    // Keys that produce no text, such as the arrows, must pass or the edit could not be navigated.
    // Only the single key is judged, so the whole text can still be something that is not a
    // number.
    if (keyText.size() != 1)
        return keyText.isEmpty();
    const QChar c = keyText[0];
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('\b') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x16) ||
           c == QChar(0x18);
}

QRect PlaceWizardControl(const QRect &geometry, const QStringList &attributes, const TPlacementContext &context)
{
    QRect rect = geometry;
    auto find = [&](const QString &name) -> std::optional<QRect> {
        return context.FindControl ? context.FindControl(name) : std::nullopt;
    };
    auto attribute = [&](const char *name) { return GetTagAttribute(attributes, QLatin1String(name)); };
    if (const std::optional<QString> anchorName = attribute("ANCHOR"))
        if (const std::optional<QRect> anchor = find(*anchorName)) {
            const QString corner = attribute("CORNER").value_or(QString());
            const bool right = corner == QLatin1String("NE") || corner == QLatin1String("SE");
            const bool below = corner == QLatin1String("SE") || corner == QLatin1String("SW");
            // Without a CORNER the control goes to the anchor's top left. For an anchor at 10,10
            // of size 80 by 20, SW gives 10,30, and a TOP of 5 then moves it to 10,35.
            rect.moveTo(anchor->x() + (right ? anchor->width() : 0), anchor->y() + (below ? anchor->height() : 0));
        }
    // Height and width fall back to the notebook separately, each with the smaller margin of 5 in
    // that case.
    const bool measureByNotebook = context.Container.height() == 0;
    const int containerHeight = measureByNotebook ? context.Notebook.height() : context.Container.height();
    const int containerWidth = context.Container.width() == 0 ? context.Notebook.width() : context.Container.width();
    const int heightMargin = measureByNotebook ? 5 : 10;
    const int widthMargin = context.Container.width() == 0 ? 5 : 10;
    // One of TOP, LEFT, HEIGHT, WIDTH: an integer, MAXIMUM or a control's
    // value; anything else keeps the current value.
    auto resolve = [&](const char *name, int current, bool offset, int maximum, int (QRect::*of)() const) {
        const std::optional<QString> value = attribute(name);
        if (!value)
            return current;
        // An integer is tried first: TOP and LEFT add it to the current position, HEIGHT and WIDTH
        // take it as it is. MAXIMUM is tested before the names, so a control called that cannot be
        // referred to here.
        if (const std::optional<int> number = TryStrToInt(*value))
            return offset ? current + *number : *number;
        if (*value == QLatin1String("MAXIMUM"))
            return maximum;
        if (const std::optional<QRect> control = find(*value))
            return ((*control).*of)();
        return current;
    };
    // Position comes before size because the maximum height and width are measured from the final
    // top and left. In a container 300 high, a control at y 20 gets a maximum height of 300 - 20 -
    // 10 = 270.
    rect.moveTop(resolve("TOP", rect.y(), true, containerHeight, &QRect::y));
    rect.moveLeft(resolve("LEFT", rect.x(), true, containerWidth, &QRect::x));
    rect.setHeight(resolve("HEIGHT", rect.height(), false, containerHeight - rect.y() - heightMargin, &QRect::height));
    rect.setWidth(resolve("WIDTH", rect.width(), false, containerWidth - rect.x() - widthMargin, &QRect::width));
    return rect;
}

TWizardAlign WizardAlignOf(const QStringList &attributes)
{
    const QString value = GetTagAttribute(attributes, QStringLiteral("ALIGNMENT")).value_or(QString());
    // The match respects case, so a quoted "left" in lower case gives None.
    static const std::pair<const char *, TWizardAlign> names[] = {{"CLIENT", TWizardAlign::Client},
                                                                  {"LEFT", TWizardAlign::Left},
                                                                  {"RIGHT", TWizardAlign::Right},
                                                                  {"TOP", TWizardAlign::Top},
                                                                  {"BOTTOM", TWizardAlign::Bottom}};
    for (const auto &[name, align] : names)
        if (value == QLatin1String(name))
            return align;
    return TWizardAlign::None;
}

std::vector<QRect> AlignWizardControls(const QRect &client, const std::vector<std::pair<TWizardAlign, QRect>> &controls)
{
    std::vector<QRect> result;
    result.reserve(controls.size());
    // The result starts as a copy, so it keeps the order of the input and controls with alignment
    // None keep their geometry.
    for (const auto &control : controls)
        result.push_back(control.second);
    QRect free = client;
    // Each placed control takes its strip from the free rectangle. In a client of 100 by 60, a top
    // control 10 high, a bottom one 20 high and a left one 30 wide leave 70 by 30 at 30,10 for the
    // client control.
    for (const TWizardAlign kind :
         {TWizardAlign::Top, TWizardAlign::Bottom, TWizardAlign::Left, TWizardAlign::Right, TWizardAlign::Client}) {
        for (size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].first != kind)
                continue;
            const QSize size = controls[i].second.size();
            QRect &rect = result[i];
            switch (kind) {
            case TWizardAlign::Top:
                rect = QRect(free.left(), free.top(), free.width(), size.height());
                free.setTop(free.top() + size.height());
                break;
            case TWizardAlign::Bottom:
                // A QRect's bottom is its last row of pixels, hence the 1: with the bottom at 59
                // and a height of 20 the control starts at 40. The right side works the same way.
                rect = QRect(free.left(), free.bottom() + 1 - size.height(), free.width(), size.height());
                free.setBottom(free.bottom() - size.height());
                break;
            case TWizardAlign::Left:
                rect = QRect(free.left(), free.top(), size.width(), free.height());
                free.setLeft(free.left() + size.width());
                break;
            case TWizardAlign::Right:
                rect = QRect(free.right() + 1 - size.width(), free.top(), size.width(), free.height());
                free.setRight(free.right() - size.width());
                break;
            case TWizardAlign::Client:
            case TWizardAlign::None:
                // The free rectangle is not reduced here, so several client controls get the same
                // place. None is not in the outer list and only completes the switch.
                rect = free;
                break;
            }
        }
    }
    return result;
}

} // namespace qv
