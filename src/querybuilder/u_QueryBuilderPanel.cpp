/*
 * Puts the work area, the field grid and the SQL editor into one splitter and keeps the editor's
 * text and the query model in step. Typing goes to the model through SetSqlText, and the model's
 * QueryChanged signal brings its text back through ShowSql. The flag m_showing separates the two
 * directions. The panes refer to the model held by the panel, so they must be destroyed before it.
 */
#include "u_QueryBuilderPanel.h"

#include "OKDialog.h"
#include "u_Application.h"
#include "u_Localization.h"
#include "u_Numeric.h"
#include "u_QueryGridView.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_TableMapPanel.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace qv {

TQueryBuilderPanel::TQueryBuilderPanel(QWidget *parent)
    : QWidget(parent), m_splitter(new QSplitter(Qt::Vertical, this)), m_workArea(new TTableMapPanel(m_model)),
      m_grid(new TQueryGrid(m_model.Grid())), m_editor(new QsciScintilla)
{
    resize(700, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    m_splitter->setHandleWidth(10);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_workArea);
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_editor);
    // An explicit minimum overrides the pane's own size hint, so the bars can shrink a pane to a
    // sliver; 0 would leave the hint in force.
    for (QWidget *pane :
         {static_cast<QWidget *>(m_workArea), static_cast<QWidget *>(m_grid), static_cast<QWidget *>(m_editor)})
        pane->setMinimumHeight(1);

    SetUpCodeEditor(*m_editor, SharedRegistry().SQLHighlighter);
    m_editor->setEdgeMode(QsciScintilla::EdgeNone);
    connect(m_editor, &QsciScintilla::textChanged, this, Guarded(this, [this] {
                if (!m_showing)
                    m_model.SetSqlText(m_editor->text());
            }));
    connect(&m_model, &TQueryModel::QueryChanged, this, &TQueryBuilderPanel::ShowSql);
    connect(m_grid, &TQueryGrid::FieldsDropped, this, Guarded(this, &TQueryBuilderPanel::DropFieldsOnGrid));
    SetPaneHeights(50, 25);
    ShowSql();
}

void SetUpCodeEditor(QsciScintilla &editor, const TLexerFactory &highlighter)
{
    editor.setWrapMode(QsciScintilla::WrapWord);
    editor.setMarginType(0, QsciScintilla::NumberMargin);
    editor.setMarginWidth(0, QStringLiteral("0000"));
    const QFont font = CodeEditorFont();
    editor.setFont(font);
    if (highlighter) {
        QsciLexer *lexer = highlighter(&editor);
        // Once a lexer is set, its styles decide the fonts, so the editor's font must be given to
        // it as well.
        lexer->setDefaultFont(font);
        lexer->setFont(font);
        editor.setLexer(lexer);
    }
}

TQueryBuilderPanel::~TQueryBuilderPanel()
{
    // Deletes the panes along with the splitter. Left to the QWidget destructor, they would go
    // only after m_model was already destroyed.
    delete m_splitter;
}

QSplitterHandle *TQueryBuilderPanel::PanelGridSplitter() const
{
    // Handle 0 lies before the first pane and is hidden, so the visible bars are 1 and 2.
    return m_splitter->handle(1);
}

QSplitterHandle *TQueryBuilderPanel::GridMemoSplitter() const
{
    return m_splitter->handle(2);
}

void TQueryBuilderPanel::SetPaneHeights(int mapPercent, int gridPercent)
{
    const int total = height();
    const int map = RoundHalfEven(total * mapPercent / 100.0);
    const int grid = RoundHalfEven(total * gridPercent / 100.0);
    // At a height of 400, 50 and 25 percent give 200 and 100, and two bars of 10 leave 80. With 80
    // and 20 percent the rest would be -20, so the editor gets 1.
    const int editor = std::max(1, total - map - grid - 2 * m_splitter->handleWidth());
    m_splitter->setSizes({map, grid, editor});
}

void TQueryBuilderPanel::ShowSql()
{
    // setText emits textChanged; without the flag, the model's own text would be written back to
    // it as if typed.
    m_showing = true;
    m_editor->setText(m_model.SqlText());
    m_editor->setModified(false);
    m_showing = false;
}

void TQueryBuilderPanel::DropFieldsOnGrid(const TFieldDrag &drag, int row)
{
    const TTableBox *box = m_model.WorkArea().FindTableBox(drag.Table);
    // A drag names its table by text, which another work area could also contain, so the drag must
    // come from this panel's own.
    if (drag.WorkArea != quintptr(m_workArea) || !box)
        return;
    if (box->IsParameterBox()) {
        MessageDlg(TranslateText(QStringLiteral("You cannot add parameters directly to the field grid.  You use "
                                                "parameters by dragging the parameter field on top of a table field "
                                                "to create a join.")),
                   mtError, {mbOK});
        return;
    }
    m_model.AddFieldsFromList(row, drag.Table, drag.Fields);
}

} // namespace qv
