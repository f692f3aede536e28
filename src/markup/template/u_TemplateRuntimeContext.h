#pragma once
// What the functions of an expression reach: the variables and the evaluator
// of one template run.

#include "u_SymbolTable.h"

namespace qv {

class TExpressionParser;

// Owns neither; the evaluator is set once both exist.
class TTemplateRuntimeContext
{
public:
    explicit TTemplateRuntimeContext(TSymbolTable &symbols) : m_symbols(symbols) {}

    void SetExpressionParser(TExpressionParser *parser) { m_parser = parser; }
    TSymbolTable &GetSymbolTable() const { return m_symbols; }
    TExpressionParser *GetExpressionParser() const { return m_parser; }

private:
    TSymbolTable &m_symbols;
    TExpressionParser *m_parser = nullptr;
};

} // namespace qv
