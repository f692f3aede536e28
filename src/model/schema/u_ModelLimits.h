#pragma once
// The limits the report document model puts on what a file can make it do.
// Each is far beyond real work and named in the message of the failure it
// causes.

#include <QtGlobal>

namespace qv {

// Elements that one definition of the document type definition may expand
// to (the shipped one's largest makes about 1,500), and how deep.
inline constexpr int DtdMaxInstances = 100000;
inline constexpr int DtdMaxDepth = 256;

// How much the internal entities of a report file may make its text grow,
// in bytes, and how deeply entities may refer to one another.
inline constexpr qsizetype EntityMaxExpansion = qsizetype(16) << 20;
inline constexpr int EntityMaxDepth = 32;

// Pixels of the picture an image element shows (a picture of 8,000 by 8,000
// pixels takes 256 MB): a file that claims more shows the element's name, so
// that a report never makes the designer decode a picture without end.
inline constexpr qint64 ElementPictureMaxPixels = qint64(8000) * 8000;

} // namespace qv
