#pragma once
// The limits the report document model puts on what a file can make it do.
// Each is far beyond real work and named in the message of the failure it
// causes.

namespace qv {

// Elements that one definition of the document type definition may expand
// to (the shipped one's largest makes about 1,500), and how deep.
inline constexpr int DtdMaxInstances = 100000;
inline constexpr int DtdMaxDepth = 256;

} // namespace qv
