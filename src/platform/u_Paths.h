#pragma once
// Where the program's files live: the read-only program folder, the user's
// folder for the files the program writes for itself, and the registry
// store's folder; and the path helpers that accept "\" as well as "/".

#include <QString>

namespace qv {

// The running program's file with every link resolved (/proc/self/exe), so
// that a link to the program (the one in the installation's bin folder)
// stands for the program itself. Needs no application object.
QString ExecutableFile();
// The folder of ExecutableFile(). No trailing "/".
QString ExecutableFolder();

// $QVRB_HOME; else the executable's folder when it holds QVReport.dtd; else
// <exe>/../share/qvreportbuilder. No trailing "/".
QString ProgramFolder();

// $XDG_STATE_HOME/QVReportBuilder (~/.local/state/QVReportBuilder when the
// variable is unset or not an absolute path): the logs and other files the
// program writes for itself, never beside the program, whoever runs it and
// whether or not the program folder is writable. Created on demand, private
// to the user (0700). No trailing "/".
QString StateFolder();

// $QVRB_CONFIG_DIR, else $XDG_CONFIG_HOME/QVReportBuilder
// (~/.config/QVReportBuilder). No trailing "/".
QString ConfigFolder();

// $QVRB_PROGRAM_FILES, else /opt. No trailing "/".
QString ProgramFilesFolder();

// "\" becomes "/".
QString ToSlashes(const QString &path);

// The existing file or folder whose path matches `path` without regard to
// letter case, segment by segment ("\" is read as "/"); an exact match wins.
// Empty when there is none.
QString FindPathIgnoringCase(const QString &path);

} // namespace qv
