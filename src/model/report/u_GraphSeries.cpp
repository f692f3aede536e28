/*
 * Copies chart series and turns their attribute strings into name and value lists or into tag
 * attributes. AttributesToTagText builds on SplitAttributeString, whose two lists run in step, so
 * one index reads both. AddSeriesCopy gives the list a series of its own, independent of the
 * source.
 */
#include "u_GraphSeries.h"

#include "u_Text.h"
#include "u_XmlText.h"

namespace qv {

void TGraphSeriesObject::Assign(const TGraphSeriesObject *source)
{
    if (source && source != this)
        *this = *source;
}

void AddSeriesCopy(TGraphSeriesList &list, const QString &name, const TGraphSeriesObject *series)
{
    auto copy = std::make_unique<TGraphSeriesObject>();
    // Without a source the new entry is still listed, with the default field values.
    copy->Assign(series);
    list.push_back({name, std::move(copy)});
}

void SplitAttributeString(const QString &text, QStringList &names, QStringList &values, bool addKey,
                          const QString &keyValue, bool upperNames)
{
    names.clear();
    values.clear();
    QStringList pieces;
    QString rest = Trim(text);
    for (qsizetype semicolon = rest.indexOf(QLatin1Char(';')); semicolon >= 0;
         semicolon = rest.indexOf(QLatin1Char(';'))) {
        // Two semicolons in a row give an empty name, one at the end gives nothing: "a=1;;b=2;"
        // yields a, an empty name and b.
        pieces << Trim(rest.left(semicolon));
        rest = Trim(rest.mid(semicolon + 1));
    }
    if (!rest.isEmpty())
        pieces << rest;
    for (const QString &piece : pieces) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? piece : piece.left(equals);
        names << (upperNames ? name.toUpper() : name);
        values << (equals < 0 ? QString() : piece.mid(equals + 1));
    }
    if (addKey) {
        names << QStringLiteral("KEY");
        values << keyValue;
    }
}

QString AttributesToTagText(const QString &attributes)
{
    QStringList names, values;
    SplitAttributeString(attributes, names, values, false, QString(), false);
    QStringList pairs;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (values[i].isEmpty())
            continue;
        const QString name = names[i].toLower();
        QString value = EscapeXmlAttribute(values[i]);
        // Applies to names containing "color" in any case: #FF0000 goes out as ##FF0000.
        if (name.contains(QLatin1String("color")) && value.startsWith(QLatin1Char('#')))
            value.prepend(QLatin1Char('#'));
        pairs << name + QStringLiteral("=\"") + value + QLatin1Char('"');
    }
    return pairs.join(QLatin1Char(' '));
}

TChartSpeedButton::TChartSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setCheckable(true);
    // Qt makes buttons exclusive within one parent widget, so a panel must be its buttons' parent.
    setAutoExclusive(true);
    setAutoRaise(true);
}

} // namespace qv
