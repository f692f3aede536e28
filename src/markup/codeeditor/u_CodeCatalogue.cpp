#include "u_CodeCatalogue.h"

#include <utility>

namespace qv {

namespace {

TCodeCatalogueProvider &CatalogueProvider()
{
    static TCodeCatalogueProvider provider;
    return provider;
}

} // namespace

TCodeCatalogueProvider SetCodeCatalogueProvider(TCodeCatalogueProvider provider)
{
    return std::exchange(CatalogueProvider(), std::move(provider));
}

TCodeCatalogue *CodeCatalogue()
{
    return CatalogueProvider() ? CatalogueProvider()() : nullptr;
}

} // namespace qv
