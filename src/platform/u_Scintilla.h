#pragma once
// QScintilla's headers, for the code editors. They use Qt's keywords
// `signals` and `slots`, which this project switches off (QT_NO_KEYWORDS):
// include them through this header only. Only a library that links
// QScintilla::QScintilla can.

#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexer.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercustom.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscimacro.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
