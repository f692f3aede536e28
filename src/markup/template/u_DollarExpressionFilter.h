#pragma once
// Finds the dollar expressions in template text: "$$" followed by a name, and
// "$${" followed by an expression and "}". A text is split into literal and
// expression pieces in order.

#include <QString>
#include <vector>

namespace qv {

struct TFilterPiece
{
    enum TKind { Literal, Expression };
    TKind Kind;
    QString Text;

    bool operator==(const TFilterPiece &) const = default;
};

using TFilterPieces = std::vector<TFilterPiece>;

class TExpressionFilter
{
public:
    virtual ~TExpressionFilter() = default;
    virtual TFilterPieces Split(const QString &text) const = 0;
};

// A name ends at the first character other than "-", ".", "0".."9", "A".."Z"
// and "a".."z"; an expression ends at the first "}" outside single quotes.
// A "$" not followed by "$", and "$$" followed by neither a name nor "{",
// stay in the text; an expression left open at the end goes back into the
// text with its "$${". Empty names and expressions give no piece.
class TDollarExpressionFilter : public TExpressionFilter
{
public:
    TFilterPieces Split(const QString &text) const override;
};

} // namespace qv
