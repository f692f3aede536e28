#pragma once
// The visual query: the work area on top, the field grid below it and the
// SQL editor at the bottom, split by two movable bars. It owns the query
// model; the window and the tests drive the model through Model().

#include "u_QueryModel.h"
#include "u_SharedRegistry.h"

#include <QWidget>

class QSplitter;
class QSplitterHandle;
class QsciScintilla;

namespace qv {

// Word wrap, line numbers, the font of the preferences and the highlighter
// (none: plain text), as the query builder's code editors have them.
void SetUpCodeEditor(QsciScintilla &editor, const TLexerFactory &highlighter);

class TQueryGrid;
class TTableMapPanel;
struct TFieldDrag;

class TQueryBuilderPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TQueryBuilderPanel(QWidget *parent = nullptr);
    // The widgets go before the model they show.
    ~TQueryBuilderPanel() override;

    TQueryModel &Model() { return m_model; }
    TTableMapPanel *WorkAreaPanel() const { return m_workArea; }
    TQueryGrid *Grid() const { return m_grid; }
    QsciScintilla *SqlEditor() const { return m_editor; }
    // The splitter of the three panes.
    QSplitter *Splitter() const { return m_splitter; }
    // The bars between work area and grid and between grid and editor.
    QSplitterHandle *PanelGridSplitter() const;
    QSplitterHandle *GridMemoSplitter() const;

    // The work area and the grid take these percentages of the panel's
    // height, rounded to whole pixels; the editor the rest.
    void SetPaneHeights(int mapPercent, int gridPercent);

    // Fields dropped on the grid before a row (-1: appended).
    void DropFieldsOnGrid(const TFieldDrag &drag, int row);

private:
    void ShowSql();

    TQueryModel m_model;
    QSplitter *m_splitter;
    TTableMapPanel *m_workArea;
    TQueryGrid *m_grid;
    QsciScintilla *m_editor;
    bool m_showing = false;
};

} // namespace qv
