#pragma once
// What the shared editing services keep for each hooked code editor. It is
// a child of the editor, so it goes when the editor goes.

#include <QObject>
#include <QTimer>

class QsciScintilla;

namespace qv {

class TCodeEditorState : public QObject
{
    Q_OBJECT

public:
    // The editor's state, made on first use.
    static TCodeEditorState &Of(QsciScintilla &editor);

    // Whether the shared services watch the editor.
    bool Hooked = false;

    // The engine of the editor's last find from the find dialog; Find Next
    // and Find Previous use it, and do nothing before there is one.
    enum class TSearchEngine { None, Plain, RegularExpression };
    TSearchEngine SearchEngine = TSearchEngine::None;

    // Hides the bracket highlight a while after it was shown.
    QTimer BracketTimer;
    bool BracketShown = false;

private:
    explicit TCodeEditorState(QsciScintilla &editor);
};

} // namespace qv
