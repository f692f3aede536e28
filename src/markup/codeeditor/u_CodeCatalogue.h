#pragma once
// What the code editors' completion and parameter hints ask of the
// expression catalogue. The expression builder answers; until it installs
// itself, completion offers nothing and no hint appears.

#include <QList>
#include <QString>
#include <functional>

namespace qv {

// One entry of the completion list: the text it shows, in the list's
// markup ("\column{}" moves to the next column, "\style{+B}" and
// "\style{-B}" switch bold on and off), and the text it inserts.
struct TCompletionItem
{
    QString Display;
    QString Insert;
};
using TCompletionItems = QList<TCompletionItem>;

class TCodeCatalogue
{
public:
    virtual ~TCodeCatalogue() = default;
    // The items for the scope and the dotted object path before the caret
    // (scope InternalSelfScope: plain statement text).
    virtual TCompletionItems FillCompletionList(const QString &scope, const QString &objectPath) = 0;
    // The parameter text of a catalogue function ("date [, mask ]"), empty
    // when the catalogue has no function of that name.
    virtual QString GetFunctionParams(const QString &name) = 0;
};

// Gives the catalogue, making it on first use; none when there is none.
using TCodeCatalogueProvider = std::function<TCodeCatalogue *()>;
// Installs the provider and returns the one it replaces.
TCodeCatalogueProvider SetCodeCatalogueProvider(TCodeCatalogueProvider provider);
// The catalogue of the installed provider, or none.
TCodeCatalogue *CodeCatalogue();

} // namespace qv
