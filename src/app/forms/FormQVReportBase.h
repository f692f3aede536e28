#pragma once
// The base of nearly every window: it translates the window when it is
// made, gives its controls the user-interface font, previews every key
// pressed in the window (Ctrl+Alt+Shift+F12 writes the translation
// template), and stores and restores the window's position in the registry.
//
// TfrmQVReportBase is not a QObject: it stands beside the Qt class of the
// window, which TQVForm puts together (TQVForm<QDialog> for dialogs,
// TQVForm<QMainWindow> for the main window). Whether a widget is a base form
// is a dynamic_cast to TfrmQVReportBase.
//
// A base class cannot call the virtual methods of its derived class while it
// is being constructed, so forms are made by CreateForm: it constructs the
// form (which lays out its controls), then runs Localize, ApplyUIFont and
// AdjustListBoxItemHeights (errors of these three are swallowed and the form
// is kept as far as it got), then FormCreate.

#include <QShowEvent>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QKeyEvent;
class QWidget;

namespace qv {

class TKeyPreview;

// Where a form puts itself when it is shown.
enum TPosition { poDesigned, poScreenCenter, poMainFormCenter };

class TfrmQVReportBase
{
public:
    virtual ~TfrmQVReportBase();
    TfrmQVReportBase(const TfrmQVReportBase &) = delete;
    TfrmQVReportBase &operator=(const TfrmQVReportBase &) = delete;

    QWidget &Form() const { return m_form; }

    // Whether the window's own title is translated with its controls (true
    // unless cleared; the main window clears it).
    bool TranslateSelf() const { return m_translateSelf; }
    void SetTranslateSelf(bool on) { m_translateSelf = on; }

    // The window's texts into the current language, and back to English.
    virtual void Localize();
    virtual void Unlocalize();
    // Every control except code editors gets the user-interface font's
    // family; sizes stay.
    virtual void ApplyUIFont();
    // Empty here; forms with list boxes whose item height must follow the
    // font override it.
    virtual void AdjustListBoxItemHeights();

    // The stored position under "WindowLocations\<name>" of the settings key
    // (the key itself for an empty name). A stored WindowState with its
    // rectangle restores both (a minimised state leaves the state as laid
    // out); a key without WindowState maximises. Nothing stored (no key, or
    // a rectangle that is missing or unreadable) maximises when asked to,
    // else leaves the window as laid out. A rectangle off every screen is
    // moved onto the nearest screen's work area. Geometries are the window's
    // client area.
    void RestoreWindowPlacement(const QString &name, bool maximiseWhenMissing);
    // Stores the client rectangle the window has when not maximised or
    // minimised, and its state (0 normal, 1 minimised, 2 maximised).
    void SaveWindowPlacement(const QString &name);

    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }

    // A dialog frame (DialogWindowFlags) with a size the user cannot
    // change; stays-on-top is kept.
    void SetDialogBorder(bool borderIcons);
    // Sets the client area's size (the fixed size of a dialog frame).
    virtual void SetClientSize(int width, int height);

protected:
    // `form` is the window this base form stands beside, constructed
    // already.
    explicit TfrmQVReportBase(QWidget &form);

    // The form's creation handler, after the initialisation. Errors
    // propagate to CreateForm's caller.
    virtual void FormCreate() {}
    // The form's show handler, each time the window is shown; the form is
    // positioned afterwards.
    virtual void FormShow() {}
    // Every key pressed anywhere in the window, after the hot-key check and
    // before the control with the focus. True consumes the key.
    virtual bool FormKeyDown(QKeyEvent &event);

    // Runs the show handler and the positioning; TQVForm calls it.
    void FormShowing();

private:
    friend class TKeyPreview;
    template <class TForm, class... TArgs> friend std::unique_ptr<TForm> CreateForm(TArgs &&...args);

    void InitialiseForm();
    bool PreviewKey(QKeyEvent &event);

    QWidget &m_form;
    TKeyPreview *m_keyPreview = nullptr;
    bool m_translateSelf = true;
    bool m_dialogBorder = false;
    TPosition m_position = poDesigned;
};

// The Qt window class and the base form together.
template <class TQtForm> class TQVForm : public TQtForm, public TfrmQVReportBase
{
public:
    explicit TQVForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {})
        : TQtForm(parent, flags), TfrmQVReportBase(static_cast<QWidget &>(*this))
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        TQtForm::showEvent(event);
        if (!event->spontaneous())
            FormShowing();
    }
};

// Makes a form: constructs it, then runs its initialisation (see above).
template <class TForm, class... TArgs> std::unique_ptr<TForm> CreateForm(TArgs &&...args)
{
    std::unique_ptr<TForm> form(new TForm(std::forward<TArgs>(args)...));
    static_cast<TfrmQVReportBase &>(*form).InitialiseForm();
    return form;
}

// Gives a control its component name, by which code and tests find it, and
// returns it.
template <class T> T *Named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// The window flags of a dialog frame: title bar, a close button only when
// borderIcons, no minimise or maximise buttons.
Qt::WindowFlags DialogWindowFlags(bool borderIcons);

// The main window, once it has registered itself; the active window until
// then. Forms that centre on the main window centre on it.
using TMainWindowSlot = std::function<QWidget *()>;
// Installs the slot and returns the one it replaces.
TMainWindowSlot SetMainWindowSlot(TMainWindowSlot slot);
QWidget *MainWindow();

// Puts the window's centre on the target's centre, or on the primary
// screen's work area without a target, but keeps it inside the work area
// of that screen.
void CentreWindowOn(QWidget &window, const QWidget *target);

// The same rectangle moved onto the work area of the screen nearest to it
// when it lies off every screen; unchanged otherwise.
QRect RectOnScreen(const QRect &rect);

} // namespace qv
