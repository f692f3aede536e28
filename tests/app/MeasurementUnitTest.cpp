/*
 * Checks the conversion between whole points and measurement texts in inches, centimetres and
 * pixels. FormatMeasurement and ParseMeasurement are first compared with tables, then run against
 * each other over a wide range. An inch has 72 points, and a pixel counts as one point.
 */
#include "u_MeasurementUnit.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <limits>

using namespace qv;

TEST(MeasurementUnit, FormatTable)
{
    struct Case
    {
        TMeasurementUnit Unit;
        int Points;
        const char *Text;
    };
    // 100 points are 100 / 72 = 1.3889 inches, or 3.5278 cm. Up to four decimals are shown;
    // trailing zeros go, but one decimal stays.
    const Case cases[] = {
        {muInches, 72, "1.0 in"},     {muInches, 0, "0.0 in"}, {muInches, -36, "-0.5 in"}, {muInches, 100, "1.3889 in"},
        {muMetric, 100, "3.5278 cm"}, {muMetric, 0, "0.0 cm"}, {muDPI, 36, "36 px"},       {muDPI, -5, "-5 px"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatMeasurement(c.Unit, c.Points), QString::fromLatin1(c.Text)) << c.Unit << " " << c.Points;
}

TEST(MeasurementUnit, ParseTable)
{
    struct Case
    {
        TMeasurementUnit Unit;
        const char *Text;
        int Points;
    };
    // A second dot is skipped: "1.2.3" reads as 1.23, and 1.23 * 72 = 88.56 rounds to 89. Text
    // without a number gives 0.
    const Case cases[] = {
        {muInches, "1 in", 72},     {muDPI, "2.54cm", 72},    {muInches, "-0.5", -36}, {muInches, "12px", 12},
        {muInches, "abc", 0},       {muInches, "", 0},        {muInches, "-", 0},      {muInches, "1.2.3 in", 89},
        {muInches, "3 cm", 85},                               // the suffix wins over the unit given
        {muDPI, "2.5", 2},                                    // halves to the even neighbour
        {muDPI, "3.5", 4},          {muInches, "+2 in", 144}, // a leading plus is skipped
        {muInches, "  1 IN  ", 72}, {muInches, "1-2", 72},    // a minus after the start ends the number
        {muMetric, "1", 28},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseMeasurement(c.Unit, QString::fromLatin1(c.Text)), c.Points) << c.Text;
}

TEST(MeasurementUnit, ParseClampsToTheIntegerRange)
{
    // Values beyond int stop at its limits instead of wrapping around.
    EXPECT_EQ(ParseMeasurement(muInches, QStringLiteral("9999999999 in")), std::numeric_limits<int>::max());
    EXPECT_EQ(ParseMeasurement(muInches, QStringLiteral("-9999999999 in")), std::numeric_limits<int>::min());
    EXPECT_EQ(ParseMeasurement(muDPI, QStringLiteral("99999999999999999999")), std::numeric_limits<int>::max());
}

TEST(MeasurementUnit, RoundTripsEveryUnitUnderACommaLocale)
{
    // The default locale belongs to the process, so it is kept here and restored at the end.
    const QLocale previous;
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (TMeasurementUnit unit : {muInches, muMetric, muDPI}) {
            int failures = 0;
            // Four decimals suffice: an error of 0.00005 inch is 0.0036 points, which rounding
            // removes. The loop ends after five failures to keep the output short.
            for (int points = -20000; points <= 20000 && failures < 5; ++points) {
                const QString text = FormatMeasurement(unit, points);
                if (ParseMeasurement(unit, text) != points) {
                    ADD_FAILURE() << text.toStdString() << " does not give back " << points;
                    ++failures;
                }
            }
        }
    }
    QLocale::setDefault(previous);
}
