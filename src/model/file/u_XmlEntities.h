#pragma once
// The entities a document declares in its document type declaration. The
// XML parser knows only the five predefined ones, so the internal entities
// (names for texts the declaration gives) are expanded in the text before it
// is parsed. An external entity names a file or an address, which is never
// read: its references stay in the text as they are written, and the
// document names it so that the author can be told.

#include <QByteArray>
#include <QStringList>

namespace qv {

struct TEntityExpansion
{
    // The text with every reference to an internal entity, in element
    // content and in attribute values, replaced by the entity's text; the
    // text as it was when it uses none.
    QByteArray Text;
    // The external entities the text declares, and the entities it refers
    // to without declaring them (as the external part of a document type
    // would), each once, in order of first mention.
    QStringList ExternalEntities;
};

// Expands the internal entities of a UTF-8 document text. Only a text with a
// document type declaration is looked at. An entity that refers to itself,
// nests deeper than EntityMaxDepth or makes the text grow by more than
// EntityMaxExpansion bytes raises an exception that names it.
TEntityExpansion ExpandEntities(const QByteArray &text);

} // namespace qv
