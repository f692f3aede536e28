#pragma once
// What every fuzz target shares: a headless application with the units it
// needs, run inside a temporary folder that stands in for the user's store,
// home and working folders, and the input handed over as text or as a file.

#include "u_Units.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace qv::fuzz {

// Starts the application once, with the application's units and these
// lists of units initialised.
void StartFuzzing(std::initializer_list<TUnitList> more = {});

// The store folder ($QVRB_CONFIG_DIR) and a folder of scratch files.
QString ConfigFolder();
QString ScratchFolder();

QByteArray InputBytes(const uint8_t *data, size_t size);
// The input read as UTF-8.
QString InputText(const uint8_t *data, size_t size);
// Writes the input to the file, replacing it; returns its path.
QString WriteInputFile(const QString &path, const uint8_t *data, size_t size);
// Makes the folder `to` show the entries of `from`, each by a symbolic link.
void LinkFolderEntries(const QString &from, const QString &to);

} // namespace qv::fuzz
