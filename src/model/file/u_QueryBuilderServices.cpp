/*
 * Holds the replaceable openers for the query builder, the server dialog and the function editor,
 * and converts attribute texts to and from their escaped form. Each opener lives in a static slot
 * that its Set function swaps and its caller function runs. Until a slot is filled, the call
 * returns false, just as a cancelled window would. The slots have no lock, so installing and
 * calling must not overlap between threads.
 */
#include "u_QueryBuilderServices.h"

#include "u_XmlText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qv {

namespace {

TShowQueryBuilder &QueryBuilderOpener()
{
    // A static inside the function is built on first use, so an opener can be installed even while
    // other units' globals are still being set up.
    static TShowQueryBuilder opener;
    return opener;
}

TShowAlternateServerDialog &AlternateServerOpener()
{
    static TShowAlternateServerDialog opener;
    return opener;
}

TEditReportFunctions &FunctionEditorOpener()
{
    static TEditReportFunctions opener;
    return opener;
}

struct TEntity
{
    QLatin1StringView Text;
    QChar Character;
};

// In the order UnescapeAttribute tries them.
constexpr std::array<TEntity, 5> kEntities{{
    {QLatin1StringView("&quot;"), u'"'},
    {QLatin1StringView("&gt;"), u'>'},
    {QLatin1StringView("&lt;"), u'<'},
    {QLatin1StringView("&amp;"), u'&'},
    {QLatin1StringView("&apos;"), u'\''},
}};

// A decimal or hexadecimal character reference at the start of the text
// ("&#9;", "&#x4E2D;"): its characters and the reference's length; none
// when the text does not start with a valid one.
bool ReadCharacterReference(QStringView text, QString &characters, qsizetype &length)
{
    if (!text.startsWith(u"&#"))
        return false;
    const bool hex = text.size() > 2 && (text[2] == u'x' || text[2] == u'X');
    const qsizetype digitsStart = hex ? 3 : 2;
    const qsizetype end = text.indexOf(u';', digitsStart);
    // A missing ";" gives -1 and an empty reference gives end equal to digitsStart; both are
    // refused here, as are more than eight digits.
    if (end <= digitsStart || end - digitsStart > 8)
        return false;
    bool ok = false;
    const uint code = text.mid(digitsStart, end - digitsStart).toUInt(&ok, hex ? 16 : 10);
    // Zero, surrogate halves and values past the last Unicode code point are not characters; the
    // caller then copies the "&" as it stands.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    const char32_t point = code;
    // A code point above U+FFFF takes two QChars, which is why the result is a string.
    characters = QString::fromUcs4(&point, 1);
    length = end + 1;
    return true;
}

} // namespace

QString EscapeAttribute(const QString &text)
{
    static constexpr TCharacterEscape escapes[] = {
        {u'"', QLatin1StringView("&quot;")}, {u'&', QLatin1StringView("&amp;")}, {u'<', QLatin1StringView("&lt;")},
        {u'>', QLatin1StringView("&gt;")},   {u'\\', QLatin1StringView("\\\\")},
    };
    return EscapeCharacters(text, escapes);
}

QString UnescapeAttribute(const QString &text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    // One pass from left to right never looks at its own output again, so "&amp;lt;" becomes
    // "&lt;" and not "<".
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'&') {
            const QStringView rest = QStringView(text).mid(i);
            const auto match = std::find_if(kEntities.begin(), kEntities.end(), [&](const TEntity &entity) {
                return rest.startsWith(entity.Text, Qt::CaseInsensitive);
            });
            if (match != kEntities.end()) {
                result += match->Character;
                // One less than the length, since the loop adds the last step: "&#x41;" has length
                // 6 and moves i by 5 here.
                i += match->Text.size() - 1;
                continue;
            }
            QString characters;
            qsizetype length = 0;
            if (ReadCharacterReference(rest, characters, length)) {
                result += characters;
                i += length - 1;
                continue;
            }
        } else if (c == u'\\' && i + 1 < n && text[i + 1] == u'\\') {
            result += c;
            // Both backslashes are consumed as a pair, so three in a row come out as two.
            ++i;
            continue;
        }
        result += c;
    }
    return result;
}

TShowQueryBuilder SetShowQueryBuilder(TShowQueryBuilder show)
{
    // The former opener goes back to the caller, who can install it again later.
    return std::exchange(QueryBuilderOpener(), std::move(show));
}

bool ShowQueryBuilder(TQueryBuilderRequest &request)
{
    // The slot is tested first because calling an empty std::function throws.
    return QueryBuilderOpener() && QueryBuilderOpener()(request);
}

TShowAlternateServerDialog SetShowAlternateServerDialog(TShowAlternateServerDialog show)
{
    return std::exchange(AlternateServerOpener(), std::move(show));
}

bool ShowAlternateServerDialog(QString &serverName, bool configure)
{
    return AlternateServerOpener() && AlternateServerOpener()(serverName, configure);
}

TEditReportFunctions SetEditReportFunctions(TEditReportFunctions edit)
{
    return std::exchange(FunctionEditorOpener(), std::move(edit));
}

bool EditReportFunctions(TQVReport &report, const QString &functionName, int column, int line, int selectionLength)
{
    return FunctionEditorOpener() && FunctionEditorOpener()(report, functionName, column, line, selectionLength);
}

} // namespace qv
