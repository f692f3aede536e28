#include "u_QueryBuilderServices.h"

#include "u_XmlText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qv {

namespace {

TShowQueryBuilder &QueryBuilderOpener()
{
    static TShowQueryBuilder opener;
    return opener;
}

struct TEntity
{
    QLatin1StringView Text;
    QChar Character;
};

// In the order UnescapeAttribute tries them.
constexpr std::array<TEntity, 4> kEntities{{
    {QLatin1StringView("&quot;"), u'"'},
    {QLatin1StringView("&gt;"), u'>'},
    {QLatin1StringView("&lt;"), u'<'},
    {QLatin1StringView("&amp;"), u'&'},
}};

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
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'&') {
            const QStringView rest = QStringView(text).mid(i);
            const auto match = std::find_if(kEntities.begin(), kEntities.end(), [&](const TEntity &entity) {
                return rest.startsWith(entity.Text, Qt::CaseInsensitive);
            });
            if (match != kEntities.end()) {
                result += match->Character;
                i += match->Text.size() - 1;
                continue;
            }
        } else if (c == u'\\' && i + 1 < n && text[i + 1] == u'\\') {
            result += c;
            ++i;
            continue;
        }
        result += c;
    }
    return result;
}

TShowQueryBuilder SetShowQueryBuilder(TShowQueryBuilder show)
{
    return std::exchange(QueryBuilderOpener(), std::move(show));
}

bool ShowQueryBuilder(TQueryBuilderRequest &request)
{
    return QueryBuilderOpener() && QueryBuilderOpener()(request);
}

} // namespace qv
