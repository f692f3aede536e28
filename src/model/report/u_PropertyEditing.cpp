/*
 * Holds the one registered implementation for the whole process; while there is none, callers
 * share an object whose methods do nothing and never need a null check.
 */
#include "u_PropertyEditing.h"

namespace qv {

namespace {

std::unique_ptr<TPropertyEditing> &Registered()
{
    static std::unique_ptr<TPropertyEditing> editing;
    return editing;
}

} // namespace

TPropertyEditing &PropertyEditing()
{
    static TPropertyEditing inert;
    return Registered() ? *Registered() : inert;
}

std::unique_ptr<TPropertyEditing> SetPropertyEditing(std::unique_ptr<TPropertyEditing> editing)
{
    std::swap(Registered(), editing);
    return editing;
}

} // namespace qv
