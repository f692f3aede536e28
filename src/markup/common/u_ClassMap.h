#pragma once
// Names to factories, with upper-cased names: the template processor's
// registry of element kinds.

#include "u_Map.h"

namespace qv {

// Factory is callable and default-constructs to "none" (a std::function or
// a function pointer).
template <class Factory> class TClassMap : public TMap<Factory>
{
public:
    TClassMap() : TMap<Factory>(TMap<Factory>::CreateUpperCase()) {}

    void Register(const QString &name, Factory factory) { this->Put(name, std::move(factory)); }
    // The factory, or none.
    const Factory &Lookup(const QString &name) const { return this->Get(name); }
};

} // namespace qv
