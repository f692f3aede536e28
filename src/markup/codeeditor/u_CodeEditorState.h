#pragma once
// What the shared editing services keep for each hooked code editor. It is
// a child of the editor, so it goes when the editor goes.

#include <QObject>
#include <QPointer>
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

// Hides the editor's bracket highlight (see u_BracketHighlight) and stops
// its timer.
void HideBracketHighlight(QsciScintilla &editor);

// The editor a guard holds, while it still is one. A widget emits
// destroyed() from ~QWidget, when a QPointer<QsciScintilla> still holds the
// object but reading it casts a mere QWidget to an editor: the services
// guard their editors as QObjects and read them through this.
QsciScintilla *GuardedEditor(const QPointer<QObject> &guard);

} // namespace qv
